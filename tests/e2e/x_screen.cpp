/*
 * Copies the root window of a named X display pixel by pixel into a Qt image and saves it, and
 * probes whether a display answers. Each call opens and closes a connection of its own, so no
 * state passes between calls.
 */
#include "e2e/x_screen.h"

#include <QImage>

// After Qt: Xlib defines macros (Status, None …) that Qt's headers would trip over.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

bool Screenshot(const std::string& display, const std::filesystem::path& file) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    XGetWindowAttributes(d, root, &a);
    XImage* img =
        XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    bool ok = false;
    if (img) {
        QImage q(a.width, a.height, QImage::Format_RGB32);
        // Format_RGB32 expects 0xFF in the top byte, so it is set here whatever XGetPixel leaves
        // there.
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) q.setPixel(x, y, static_cast<QRgb>(XGetPixel(img, x, y)) | 0xFF000000u);
        XDestroyImage(img);
        ok = q.save(QString::fromStdString(file.string()));
    }
    XCloseDisplay(d);
    return ok;
}

bool Accepts(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

}  // namespace testing_support
