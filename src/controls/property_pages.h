#pragma once
// The two design-time property pages as small models: the button picture page ("真彩图片"),
// which imports an image file into the first selected button, and the tab-captions page ("Tab
// Captions"), which edits a list of captions and applies it to a control by property name.
#include <functional>
#include <string>
#include <vector>

#include "controls/command_button.h"
#include "gfx/canvas.h"
#include "imaging/image32.h"
#include "ui/dialogs.h"

namespace controls {

class ButtonPicturePage {
public:
    static constexpr const char* kCaption = "真彩图片";
    static constexpr const char* kImportCaption = "图片(&I)";
    ButtonPicturePage(ui::Dialogs& dialogs, std::vector<CommandButton*> selected);
    // Click of cmdImportar: pick a file, preview it, hand its bytes to the first button.
    void cmdImportar_Click();
    // The page's paint notification: the preview drawn again.
    void Paint();
    const gfx::Canvas& preview() const { return preview_; }

private:
    ui::Dialogs& dialogs_;
    std::vector<CommandButton*> selected_;
    std::unique_ptr<imaging::cImage32> image_;
    gfx::Canvas preview_;  // Picture1: 2775 x 2295 twips
};

// What the tab-captions page needs of the edited control, by property name.
struct TabCaptionsTarget {
    std::function<int()> getTabs;
    std::function<void(int)> setTabs;
    std::function<std::string(int)> getCaption;  // 1-based
    std::function<void(int, const std::string&)> setCaption;
};

class TabCaptionsPage {
public:
    static constexpr const char* kTitle = "Tab Captions";
    explicit TabCaptionsPage(TabCaptionsTarget target) : target_(std::move(target)) {}
    void SelectionChanged();
    void ApplyChanges();
    void cmbCaptions_Click();
    // The user typed in txtCaption.
    void txtCaption_Change(std::string_view text);
    // 0 Down, 1 Up, 2 Add, 3 Delete.
    void cmd_Click(int index);
    // The page's own selection of a list item (as a click on it).
    void selectItem(int i);

    const std::vector<std::string>& captions() const { return list_; }
    int ListIndex() const { return selected_; }
    const std::string& txtCaption() const { return text_; }
    bool Changed() const { return changed_; }

private:
    TabCaptionsTarget target_;
    std::vector<std::string> list_;
    int selected_ = -1;
    std::string text_;
    bool loading_ = false;
    bool changed_ = false;
};

}  // namespace controls
