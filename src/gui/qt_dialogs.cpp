/*
 * Runs Qt's modal dialogs on behalf of the ui::Dialogs interface. The file, colour and font
 * dialogs take their starting values from the inherited state_ and write the user's choice back
 * only after acceptance, so a cancelled dialog returns false and leaves state_ as it was. MsgBox
 * and BrowseForFolder work from their arguments and return the answer directly. The owner is held
 * in a QPointer, so if that widget is destroyed, later dialogs simply open without a parent.
 */
#include "gui/qt_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

#include "base/text.h"
#include "gui/qt_convert.h"

namespace gui {

QtDialogs::QtDialogs(QWidget* owner, std::string appTitle) : owner_(owner), appTitle_(std::move(appTitle)) {}

int QtDialogs::MsgBox(std::string_view prompt, int style, std::string_view title) {
    QMessageBox box(owner_);
    box.setWindowTitle(toQ(title.empty() ? std::string_view(appTitle_) : title));
    box.setText(toQ(prompt));
    switch (ui::MsgBoxIcon(style)) {
        case ui::vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case ui::vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case ui::vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case ui::vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    // One button to offer: its UTF-8 caption, the value MsgBox returns for it, and the role by
    // which Qt places it. Qt may order buttons differently on screen, so the code below goes by
    // position in the vector.
    struct B {
        const char* text;
        int result;
        QMessageBox::ButtonRole role;
    };
    std::vector<B> buttons;
    switch (ui::MsgBoxButtons(style)) {
        case ui::vbOKCancel:
            buttons = {{"确定", ui::vbOK, QMessageBox::AcceptRole}, {"取消", ui::vbCancel, QMessageBox::RejectRole}};
            break;
        case ui::vbAbortRetryIgnore:
            buttons = {{"中止", ui::vbAbort, QMessageBox::RejectRole},
                       {"重试", ui::vbRetry, QMessageBox::AcceptRole},
                       {"忽略", ui::vbIgnore, QMessageBox::AcceptRole}};
            break;
        case ui::vbYesNoCancel:
            buttons = {{"是", ui::vbYes, QMessageBox::YesRole},
                       {"否", ui::vbNo, QMessageBox::NoRole},
                       {"取消", ui::vbCancel, QMessageBox::RejectRole}};
            break;
        case ui::vbYesNo:
            buttons = {{"是", ui::vbYes, QMessageBox::YesRole}, {"否", ui::vbNo, QMessageBox::NoRole}};
            break;
        case ui::vbRetryCancel:
            buttons = {{"重试", ui::vbRetry, QMessageBox::AcceptRole}, {"取消", ui::vbCancel, QMessageBox::RejectRole}};
            break;
        default:
            buttons = {{"确定", ui::vbOK, QMessageBox::AcceptRole}};
            break;
    }
    // Runs parallel to buttons: made[i] is the widget for buttons[i]. The default, escape and
    // result lookups all depend on the two keeping the same order.
    std::vector<QPushButton*> made;
    for (auto& b : buttons) made.push_back(box.addButton(QString::fromUtf8(b.text), b.role));
    // These two bits hold the zero-based default button: 0x100 gives 1, the second button. An
    // index past the end, such as 2 with only two buttons, is ignored and Qt picks the default.
    int def = (style & 0x300) >> 8;
    if (def < static_cast<int>(made.size())) box.setDefaultButton(made[def]);
    // Escape answers Cancel where there is one, else the only button.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].result == ui::vbCancel || buttons.size() == 1) box.setEscapeButton(made[i]);
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i].result;
    // Closed without a button (no escape button): the answer of the last button, as a close does.
    return buttons.back().result;
}

QString QtDialogs::qtFilter(std::string_view filter) {
    auto parts = base::Split(filter, "|");
    QStringList out;
    // Parts are taken in pairs of description and patterns; a last part without a partner is
    // dropped. Testing i + 1 against the size avoids an unsigned wrap when there are no parts.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        // Qt separates patterns with spaces, so "Images|*.png;*.jpg" becomes "Images (*.png
        // *.jpg)".
        QString patterns = toQ(parts[i + 1]).replace(';', ' ');
        out << toQ(parts[i]) + " (" + patterns + ")";
    }
    return out.join(";;");
}

bool QtDialogs::showFile(bool save) {
    auto& s = state_;
    QFileDialog dlg(owner_, toQ(s.DialogTitle));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    constexpr int cdlOFNAllowMultiselect = 0x200;
    // The multiselect flag counts only when opening; a save always yields one name.
    const bool several = !save && (s.Flags & cdlOFNAllowMultiselect);
    dlg.setFileMode(save ? QFileDialog::AnyFile : several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QString filter = qtFilter(s.Filter);
    if (!filter.isEmpty()) {
        QStringList filters = filter.split(";;");
        dlg.setNameFilters(filters);
        // FilterIndex counts from 1, so 1 selects filters[0]. A value outside the list leaves the
        // dialog's own choice in place.
        if (s.FilterIndex >= 1 && s.FilterIndex <= filters.size()) dlg.selectNameFilter(filters[s.FilterIndex - 1]);
    }
    if (!s.InitDir.empty()) dlg.setDirectory(toQ(s.InitDir));
    if (!s.FileName.empty()) dlg.selectFile(toQ(s.FileName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    QString f = dlg.selectedFiles().first();
    s.FileName = fromQ(f);
    // With a single file picked, FileName stays the full path even if several were allowed.
    if (several && dlg.selectedFiles().size() > 1) {
        // As the classic multi-select dialog gives them: the folder, then each name, NUL between.
        s.FileName = fromQ(QFileInfo(f).absolutePath());
        // Picking /data/a.txt and /data/b.txt gives "/data", NUL, "a.txt", NUL, "b.txt". Readers
        // must go by the string's length, since a C string would end after the folder.
        for (const QString& one : dlg.selectedFiles()) {
            s.FileName += '\0';
            s.FileName += fromQ(QFileInfo(one).fileName());
        }
    }
    // Taken from f rather than s.FileName, which may now hold the folder and list; for several
    // files this is the first one's name.
    s.FileTitle = fromQ(QFileInfo(f).fileName());
    // Back to counting from 1; a filter that isn't found gives -1 + 1 = 0.
    s.FilterIndex = static_cast<int>(dlg.nameFilters().indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

bool QtDialogs::ShowOpen() {
    return showFile(false);
}
bool QtDialogs::ShowSave() {
    return showFile(true);
}

bool QtDialogs::ShowColor() {
    QColorDialog dlg(toQColor(state_.Color), owner_);
    if (!state_.DialogTitle.empty()) dlg.setWindowTitle(toQ(state_.DialogTitle));
    if (dlg.exec() != QDialog::Accepted) return false;
    QColor c = dlg.selectedColor();
    // The result is built from the chosen red, green and blue, so a system colour that came in is
    // replaced by a plain one on acceptance.
    state_.Color = base::RGB(c.red(), c.green(), c.blue());
    return true;
}

bool QtDialogs::ShowFont() {
    ui::Font f;
    // An empty FontName keeps the name a new ui::Font starts with.
    f.Name = state_.FontName.empty() ? f.Name : state_.FontName;
    f.Size = state_.FontSize;
    f.Bold = state_.FontBold;
    f.Italic = state_.FontItalic;
    QFontDialog dlg(toQFont(f), owner_);
    dlg.setOption(QFontDialog::DontUseNativeDialog, false);
    if (dlg.exec() != QDialog::Accepted) return false;
    ui::Font r = fromQFont(dlg.selectedFont());
    state_.FontName = r.Name;
    state_.FontSize = r.Size;
    state_.FontBold = r.Bold;
    state_.FontItalic = r.Italic;
    state_.FontUnderline = r.Underline;
    state_.FontStrikethru = r.Strikethrough;
    return true;
}

std::string QtDialogs::BrowseForFolder(std::string_view title, std::string_view initialFolder) {
    QString d = QFileDialog::getExistingDirectory(owner_, toQ(title), toQ(initialFolder));
    if (d.isEmpty()) return {};
    // Trailing slashes are cut, so "/data/" becomes "/data", but the size check keeps the root "/"
    // whole. An empty result therefore only ever means that no folder was chosen.
    std::string r = fromQ(d);
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    return r;
}

}  // namespace gui
