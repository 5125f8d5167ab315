#pragma once
// What the window logic needs of the system and of the windowing front end, behind two small
// interfaces: the real ones call platform/ and gui/, tests use a scripted fake that records the
// order of the calls.
#include <filesystem>
#include <string>
#include <vector>

#include "ui/types.h"

namespace form {

struct PrinterCatalogue {
    std::vector<std::string> names;  // in the system's order
    std::string defaultName;         // "" when there is no default
};

class PlatformSeams {
public:
    virtual ~PlatformSeams() = default;
    // Takes the per-user single-instance lock; true when another copy already holds it.
    virtual bool AnotherInstanceRunning() = 0;
    // The screen font names in the order the system lists them.
    virtual std::vector<std::string> ScreenFontNames() = 0;
    virtual PrinterCatalogue Printers() = 0;
    // Opens a file or a web address with its default program (never through a shell string).
    virtual void ShellOpen(const std::string& target) = 0;
    // Moves a file to the desktop trash; false with a reason when it could not.
    virtual bool MoveToTrash(const std::filesystem::path& file, std::string* error) = 0;
};

// The windows the start-up shows and closes; the GUI implements them.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual void ShowSplash() = 0;
    virtual void CloseSplash() = 0;  // nothing when already closed
    virtual void ShowMainWindow() = 0;
    virtual void ShowAboutModal() = 0;
    // The main window is minimised (the run shows its percentage in the caption then).
    virtual bool MainWindowMinimised() { return false; }
    // Closes the main window without asking again (the question has been answered).
    virtual void CloseMainWindow() {}
    // The width in pixels of one line of text in a font, as the front end draws it. Without a
    // front end: an estimate (full-width characters an em, others half of one).
    virtual int TextWidth(const std::string& text, const ui::Font& font);
};

}  // namespace form
