#pragma once
// ui::Dialogs through Qt: message box, file, colour, font and folder dialogs.
#include <QPointer>
#include <QWidget>
#include <string>

#include "ui/dialogs.h"

namespace gui {

class QtDialogs : public ui::Dialogs {
public:
    // appTitle: the title of a message box given no title.
    explicit QtDialogs(QWidget* owner = nullptr, std::string appTitle = "Orvanta");
    void setOwner(QWidget* owner) { owner_ = owner; }

    int MsgBox(std::string_view prompt, int style = ui::vbOKOnly, std::string_view title = {}) override;
    bool ShowOpen() override;
    bool ShowSave() override;
    bool ShowColor() override;
    bool ShowFont() override;
    std::string BrowseForFolder(std::string_view title, std::string_view initialFolder) override;

    // "Text (*.txt)|*.txt|All|*.*" -> "Text (*.txt) (*.txt);;All (*.*)"
    static QString qtFilter(std::string_view filter);

private:
    bool showFile(bool save);
    QPointer<QWidget> owner_;
    std::string appTitle_;
};

}  // namespace gui
