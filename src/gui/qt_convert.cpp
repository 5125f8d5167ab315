/*
 * Translates values between the ui model and Qt: colours, fonts, lengths, text, images and input
 * codes. The functions share no state, so they can be called in any order. Font names and captions
 * pass through toQ and fromQ, and rectangles through the scalar toPixels. A button or key without
 * a counterpart in the model becomes 0.
 */
#include "gui/qt_convert.h"

#include "base/colour.h"

namespace gui {

QColor toQColor(ui::Colour c) {
    ui::Colour t = base::TranslateColour(c);
    return QColor(base::Red(t), base::Green(t), base::Blue(t));
}

QFont toQFont(const ui::Font& f) {
    QFont q;
    // The named font first; CJK fonts stand in where it is missing (宋体 is not on Linux).
    q.setFamilies({toQ(f.Name), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    // Qt needs a point size above zero, so an unset or negative size becomes 9.
    q.setPointSizeF(f.Size > 0 ? f.Size : 9);
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.Strikethrough);
    return q;
}

ui::Font fromQFont(const QFont& q) {
    ui::Font f;
    f.Name = fromQ(q.family());
    // A QFont sized in pixels reports -1 here; toQFont turns that into 9 on the way back.
    f.Size = q.pointSizeF();
    f.Bold = q.bold();
    f.Italic = q.italic();
    f.Underline = q.underline();
    f.Strikethrough = q.strikeOut();
    return f;
}

// The negative branch rounds the magnitude and then restores the sign, because integer division
// truncates toward zero. So -n always gives the mirror image of n.
int toPixels(int twips) {
    // Rounded to the nearest pixel.
    return twips >= 0 ? (twips + ui::kTwipsPerPixel / 2) / ui::kTwipsPerPixel
                      : -((-twips + ui::kTwipsPerPixel / 2) / ui::kTwipsPerPixel);
}
int toTwips(int pixels) {
    return pixels * ui::kTwipsPerPixel;
}

// Each of the four values is rounded on its own, so Left + Width in pixels can differ by one from
// the rounded sum.
QRect toPixels(const ui::Geometry& g) {
    return QRect(toPixels(g.Left), toPixels(g.Top), toPixels(g.Width), toPixels(g.Height));
}

// The length is passed along, so the view needs no terminating NUL.
QString toQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
QString toQCaption(std::string_view s) {
    QString q = toQ(s);
    for (qsizetype i = 0; i < q.size();) {
        if (q[i] != u' ') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < q.size() && q[j] == u' ') ++j;
        // In "a  b" the run is i = 1 to j = 3 and both spaces are replaced; in "a b" the length is
        // 1 and the space stays. The character count never changes.
        if (j - i >= 2)
            for (qsizetype k = i; k < j; ++k) q[k] = QChar(0x2002);  // EN SPACE
        i = j;
    }
    return q;
}

std::string fromQ(const QString& s) {
    return s.toStdString();
}

QImage toQImage(const ui::Image& img) {
    QImage q(img.width, img.height, QImage::Format_ARGB32);
    // Pixels are stored row by row without padding. The cast widens y before the multiplication,
    // so the index isn't computed in int.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) q.setPixel(x, y, img.pixels[static_cast<std::size_t>(y) * img.width + x]);
    return q;
}

int modelButton(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return ui::vbLeftButton;
        case Qt::RightButton:
            return ui::vbRightButton;
        case Qt::MiddleButton:
            return ui::vbMiddleButton;
        default:
            return 0;
    }
}

int modelShift(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= ui::vbShiftMask;
    if (m & Qt::ControlModifier) s |= ui::vbCtrlMask;
    if (m & Qt::AltModifier) s |= ui::vbAltMask;
    return s;
}

int modelKeyCode(int k) {
    // Qt numbers these keys by their ASCII codes, capitals for letters, so they pass unchanged.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    // F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Space:
            return ui::vbKeySpace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return ui::vbKeyReturn;
        case Qt::Key_Escape:
            return ui::vbKeyEscape;
        case Qt::Key_Backspace:
            return ui::vbKeyBack;
        case Qt::Key_Tab:
            return ui::vbKeyTab;
        case Qt::Key_Delete:
            return ui::vbKeyDelete;
        case Qt::Key_Left:
            return ui::vbKeyLeft;
        case Qt::Key_Up:
            return ui::vbKeyUp;
        case Qt::Key_Right:
            return ui::vbKeyRight;
        case Qt::Key_Down:
            return ui::vbKeyDown;
        case Qt::Key_Home:
            return ui::vbKeyHome;
        case Qt::Key_End:
            return ui::vbKeyEnd;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_Insert:
            return 45;
        default:
            return 0;
    }
}

}  // namespace gui
