#pragma once
// The main window as its handlers and the task engines see it: the form's controls and state, the
// dialogs, the pump, the status line, the minimised state, the platform seams and the program's
// folders. Every logic folder reaches the window through this one context; one object per program
// run (tests make their own).
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "form/add_checks.h"
#include "form/main_form.h"
#include "form/platform_seams.h"
#include "form/program_paths.h"
#include "ui/dialogs.h"
#include "ui/pump.h"
#include "ui/window.h"

namespace form {

// What a layer above the engines keeps with the window (the run control): held here, known there.
class Attachment {
public:
    virtual ~Attachment() = default;
};

struct MainWindow {
    ui::Window& w;
    MainState& state;
    ui::Dialogs& dialogs;
    ui::Pump& pump;
    PlatformSeams& platform;
    WindowHost& host;
    ProgramPaths paths;
    // The add checks of every panel, by add-button index of cmdTxtTihuan.
    AddCheckTable addChecks;
    // Folder branches of cmdTxtTihuan (0, 28, 30, 31), installed by their panels.
    std::map<int, std::function<void()>> folderButtons;
    // The document list differs from its list file (the run asks before rewriting the file).
    bool ListChanged = false;
    // The task bar's run control (run/run_control.h), installed with the handlers.
    std::shared_ptr<Attachment> runControl;
    // Local time for the proposed record name; unset: the system clock.
    std::function<std::tm()> recordClock;

    template <class T>
    T& get(std::string_view name, int index = -1) const {
        return w.get<T>(name, index);
    }
    int MsgBox(std::string_view prompt, int style, std::string_view title) {
        return dialogs.MsgBox(prompt, style, title);
    }
    // The status line: the text of the progress bar pBar.
    void Status(const std::string& text);
    // The main window is minimised (the run shows its percentage in the caption then).
    bool Minimised() const { return w.WindowState == 1 || host.MainWindowMinimised(); }
    // Moves the focus to a control that can take it (a hidden or disabled one cannot).
    static void Focus(ui::Control& c) {
        if (c.acceptsInput()) c.SetFocus();
    }
    // Sets a family's handler; a name the window lacks is passed over.
    void on(std::string_view name, ui::Event e, ui::Handler h) {
        if (w.family(name)) w.on(name, e, std::move(h));
    }
};

}  // namespace form
