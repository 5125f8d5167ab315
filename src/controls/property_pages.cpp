/*
 * Models two property pages that hold edits locally and push them to controls. The picture page
 * loads a chosen file, draws it on a preview canvas and gives the saved bytes to the first
 * selected button. The captions page copies its target's captions into a list; clicks and typing
 * change only that list until ApplyChanges writes it back. A loading flag keeps text filled in by
 * code from counting as an edit.
 */
#include "controls/property_pages.h"

#include <algorithm>

namespace controls {

// The canvas is sized in pixels: 2775 x 2295 twips at 15 twips a pixel gives 185 x 153.
ButtonPicturePage::ButtonPicturePage(ui::Dialogs& dialogs, std::vector<CommandButton*> selected)
    : dialogs_(dialogs), selected_(std::move(selected)), preview_(185, 153, base::TranslateColour(base::ButtonFace)) {}

void ButtonPicturePage::cmdImportar_Click() {
    auto& d = dialogs_.cmnDlg();
    d.Flags = 0x81000;
    d.Filter = std::string("Images|*.bmp;*.gif;*.jpg;*.ico;*.png;*.wmf;*.emf;*.cur;*.jpeg|") +
               "Bitmaps|*.bmp|GIF|*.gif|Icon|*.ico;*.cur|JPG|*.jpg;*.jpeg|" + "Metafile|*.wmf;*emf|PNG|*.png|";
    d.CancelError = true;
    if (!dialogs_.ShowOpen()) return;  // cancelled: the import ends
    if (d.FileName.empty()) return;
    if (!image_) image_ = std::make_unique<imaging::cImage32>();
    image_->LoadPicture_File(d.FileName, 0, 0, false);
    image_->Render(&preview_.dc(), 0, 0, 0, 0, 100);
    Bytes bytes;
    image_->SaveToStream(bytes);
    if (!selected_.empty() && selected_.front()) selected_.front()->setImagen(bytes);
}

void ButtonPicturePage::Paint() {
    if (!image_) image_ = std::make_unique<imaging::cImage32>();
    image_->Render(&preview_.dc(), 0, 0, 0, 0, 100);
}

void TabCaptionsPage::SelectionChanged() {
    loading_ = true;
    list_.clear();
    int n = static_cast<std::int16_t>(target_.getTabs());
    for (int i = 1; i <= n; ++i) list_.push_back(target_.getCaption(i));
    selected_ = list_.empty() ? -1 : 0;
    cmbCaptions_Click();
    loading_ = false;
}

void TabCaptionsPage::ApplyChanges() {
    // The count is set first and read back, so a target that settles on fewer tabs gets captions
    // only for those.
    target_.setTabs(static_cast<int>(list_.size()));
    int n = target_.getTabs();
    for (int i = 1; i <= n && i <= static_cast<int>(list_.size()); ++i) target_.setCaption(i, list_[i - 1]);
}

void TabCaptionsPage::cmbCaptions_Click() {
    // The earlier flag is put back, not cleared, because SelectionChanged calls this while its own
    // loading is still under way.
    bool was = loading_;
    loading_ = true;
    text_ = selected_ >= 0 && selected_ < static_cast<int>(list_.size()) ? list_[selected_] : std::string();
    loading_ = was;
}

void TabCaptionsPage::selectItem(int i) {
    selected_ = i;
    cmbCaptions_Click();
}

void TabCaptionsPage::txtCaption_Change(std::string_view text) {
    text_ = text;
    if (loading_) return;
    // Nothing selected: there is no caption to rename.
    if (selected_ < 0 || selected_ >= static_cast<int>(list_.size())) return;
    list_[selected_] = text_;
    changed_ = true;
}

void TabCaptionsPage::cmd_Click(int index) {
    int s = selected_, c = static_cast<int>(list_.size());
    bool sel = s >= 0 && s < c;
    switch (index) {
        case 0:
            if (!sel || s >= c - 1) return;
            std::swap(list_[s], list_[s + 1]);
            selectItem(s + 1);
            break;
        case 1:
            if (!sel || s <= 0) return;
            std::swap(list_[s], list_[s - 1]);
            selectItem(s - 1);
            break;
        case 2: {
            // With index 1 of 3 selected the blank caption goes in at 2; with nothing selected it
            // goes in at 0.
            int at = sel ? s + 1 : 0;
            list_.insert(list_.begin() + at, std::string());
            selectItem(at);
            break;
        }
        case 3:
            if (!sel || c < 2) return;
            list_.erase(list_.begin() + s);
            // c is the count before the erase: deleting index 2 of 3 selects 1, while deleting 0
            // keeps 0, now the former second caption.
            selectItem(s == c - 1 ? c - 2 : s);
            break;
        default:
            return;
    }
    changed_ = true;
}

}  // namespace controls
