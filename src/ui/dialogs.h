#pragma once
// ui::Dialogs: message box, the common dialog (open, save, colour, font) and the folder chooser.
// Like the window's one common-dialog control, the common-dialog state (title, filter, flags,
// colour, font, file name, initial folder) is kept between uses: each caller sets only what it
// needs. The GUI implements it with Qt (gui/qt_dialogs.h); tests use ScriptedDialogs.
#include <string>
#include <string_view>

#include "ui/types.h"

namespace ui {

// Message box buttons, icons and results (the classic numbers; combine buttons + icon + default).
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

inline int MsgBoxButtons(int style) {
    return style & 7;
}
inline int MsgBoxIcon(int style) {
    return style & 0x70;
}

struct CommonDialogState {
    std::string DialogTitle;
    std::string Filter;  // "List Files (*.lst)|*.lst|All (*.*)|*.*"
    int FilterIndex = 1;
    int Flags = 0;
    std::string InitDir;
    std::string FileName;      // in: proposed name; out: chosen path (with Flags 0x200, several files:
                               // the folder, then each name, a NUL character before each name)
    std::string FileTitle;     // out: chosen file name without folder
    bool CancelError = false;  // callers that set it treat a false result as their cancel error
    Colour Color = 0;
    std::string FontName;
    double FontSize = 9;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a message; returns the button chosen (MsgBoxResult). An empty title means the
    // program's name.
    virtual int MsgBox(std::string_view prompt, int style = vbOKOnly, std::string_view title = {}) = 0;

    // The shared common-dialog state; the Show* methods read and update it.
    CommonDialogState& cmnDlg() { return state_; }
    const CommonDialogState& cmnDlg() const { return state_; }
    // Each returns true when the user chose (state updated), false when cancelled (state kept).
    virtual bool ShowOpen() = 0;
    virtual bool ShowSave() = 0;
    virtual bool ShowColor() = 0;
    virtual bool ShowFont() = 0;

    // The folder chooser: the chosen folder's path (no trailing "/" except the root), or "" when
    // cancelled.
    virtual std::string BrowseForFolder(std::string_view title, std::string_view initialFolder) = 0;

protected:
    CommonDialogState state_;
};

}  // namespace ui
