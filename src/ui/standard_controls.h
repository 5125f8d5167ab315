#pragma once
// The standard control kinds of the window model. Notification rules:
//   TextBox   setText raises Change (only when the text differs); userType inserts at the caret,
//             one KeyPress + Change per character (a KeyPress handler may cancel with keyAscii 0).
//   Label     setCaption raises Change (only when it differs).
//   ListBox   setListIndex raises Click (also when set to the current index, but not for -1);
//             a check-style list (Style 1) raises ItemCheck when the user toggles an item.
//   ComboBox  setListIndex raises Click (and Change is not raised); setText raises Change in the
//             editable style (0) only; userSelect raises Click; userType raises Change.
//   TabStrip  setSelectedItem and a user's tab click raise Click (1-based tabs).
//   StatusBar userClickPanel raises PanelClick with the 1-based panel number in EventArgs::item.
//   Timer     raises Timer every Interval ms of the window's model clock while Enabled.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace ui {

class ModelClock;

class TextBox : public Control {
public:
    TextBox() : Control(Kind::TextBox) { setBackColor(0x80000005u); }
    const std::string& Text() const { return text_; }
    void setText(std::string_view t);
    bool Locked() const { return locked_; }
    void setLocked(bool v);
    bool MultiLine() const { return multiLine_; }
    void setMultiLine(bool v);
    int MaxLength() const { return maxLength_; }  // characters; 0 = no limit
    void setMaxLength(int v);
    bool PasswordChar() const { return !passwordChar_.empty(); }
    const std::string& PasswordCharText() const { return passwordChar_; }
    void setPasswordChar(std::string_view c);
    // Caret and selection in characters.
    int SelStart() const { return selStart_; }
    void setSelStart(int v);
    int SelLength() const { return selLength_; }
    void setSelLength(int v);
    std::string SelText() const;
    void setSelText(std::string_view t);  // replaces the selection; raises Change

    void userType(std::string_view text) override;
    void userKeyDown(int keyCode, int shift = 0) override;  // Delete removes a character
    void userKeyPress(int keyAscii) override;               // Backspace, printable characters
    // The user replaces the whole text at once (paste over all, GUI edit): one Change.
    void userSetText(std::string_view t);

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

private:
    bool insertTyped(std::string_view ch);
    std::string text_;
    bool locked_ = false;
    bool multiLine_ = false;
    int maxLength_ = 0;
    std::string passwordChar_;
    int selStart_ = 0;
    int selLength_ = 0;
};

class Label : public Control {
public:
    Label() : Control(Kind::Label) {}
    const std::string& Caption() const { return caption_; }
    void setCaption(std::string_view c);
    int Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centre
    void setAlignment(int v);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool v);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    int BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
    void setBackStyle(int v);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int v);

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

private:
    std::string caption_;
    int alignment_ = 0;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    int backStyle_ = 1;
    int borderStyle_ = 0;
};

// Shared list of entries of ListBox and ComboBox.
class ListControl : public Control {
public:
    using Control::Control;
    const std::vector<std::string>& items() const { return items_; }
    int ListCount() const { return static_cast<int>(items_.size()); }
    std::string List(int i) const;  // "" outside the list
    void setList(int i, std::string_view text);
    void AddItem(std::string_view text, int index = -1);
    void RemoveItem(int index);  // throws std::out_of_range
    void Clear();
    std::int32_t ItemData(int i) const;
    void setItemData(int i, std::int32_t v);
    int ListIndex() const { return listIndex_; }
    // Raises Click for an index >= 0 (also when it is the current one); -1 raises nothing.
    // Throws std::out_of_range for an index outside -1..ListCount-1.
    virtual void setListIndex(int i);
    bool Sorted() const { return sorted_; }
    void setSorted(bool v);

    // What the last "List" change was, so a view can follow one entry instead of the whole list.
    struct ListChange {
        enum Kind { Reset, Insert, Remove, Set } kind = Reset;
        int index = -1;
    };
    const ListChange& lastListChange() const { return lastChange_; }

protected:
    void listChanged(ListChange::Kind kind, int index);
    void storeListIndex(int i);
    std::vector<std::string> items_;
    std::vector<std::int32_t> itemData_;
    int listIndex_ = -1;
    bool sorted_ = false;
    ListChange lastChange_;
};

class ListBox : public ListControl {
public:
    ListBox() : ListControl(Kind::ListBox) { setBackColor(0x80000005u); }
    // The selected entry's text ("" when none).
    std::string Text() const { return List(listIndex_); }
    int Style() const { return style_; }  // 0 standard, 1 check boxes
    void setStyle(int v);
    int MultiSelect() const { return multiSelect_; }  // 0 none, 1 simple, 2 extended
    void setMultiSelect(int v);
    bool Selected(int i) const;  // also "checked" in the check style
    void setSelected(int i, bool v);
    int SelCount() const;
    int TopIndex() const { return topIndex_; }
    void setTopIndex(int v);
    void setListIndex(int i) override;
    // Pixels the entries can be scrolled across (0: no horizontal scrolling); the view shows a
    // horizontal scroll bar when the list is narrower.
    int HorizontalExtent() const { return horizontalExtent_; }
    void setHorizontalExtent(int pixels);

    // The user clicks entry i: selects it (toggling in multi-select/check style) and raises Click.
    void userSelect(int i);
    // Check style: the user toggles the box of entry i: ItemCheck then Click.
    void userCheck(int i);
    // After KeyDown: Down and Up select the next and the previous entry, Space toggles the
    // current entry's box in the check style.
    void userKeyDown(int keyCode, int shift = 0) override;

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

private:
    int style_ = 0;
    int multiSelect_ = 0;
    std::vector<bool> selected_;
    int topIndex_ = 0;
    int horizontalExtent_ = 0;
    friend class ListControl;
};

class ComboBox : public ListControl {
public:
    ComboBox() : ListControl(Kind::ComboBox) { setBackColor(0x80000005u); }
    const std::string& Text() const { return text_; }
    // Style 0: stores the text, raises Change when it differs, and ListIndex follows an exact
    // match. Style 2 (list only): selects the matching entry (raising Click) or throws
    // std::invalid_argument when no entry matches, as the classic list-only combo does.
    void setText(std::string_view t);
    int Style() const { return style_; }  // 0 drop-down combo, 1 simple, 2 drop-down list
    void setStyle(int v);
    void setListIndex(int i) override;
    // The least width of the opened list in pixels (0: the box's own width).
    int DropDownWidth() const { return dropDownWidth_; }
    void setDropDownWidth(int pixels);

    void userSelect(int i);                         // the user picks entry i from the list: Click
    void userDropDown();                            // the list opens: DropDown
    void userType(std::string_view text) override;  // editable styles: Change per character
    void userSetText(std::string_view t);           // one Change

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

private:
    std::string text_;
    int style_ = 0;
    int dropDownWidth_ = 0;
};

class PictureBox : public Control {
public:
    PictureBox() : Control(Kind::PictureBox) {}
    const ImagePtr& Picture() const { return picture_; }
    void setPicture(ImagePtr p);
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool v);
    int BorderStyle() const { return borderStyle_; }  // 0 none, 1 fixed single
    void setBorderStyle(int v);
    bool OLEDropMode() const { return oleDrop_; }  // accepts dropped files
    void setOLEDropMode(bool v);

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

private:
    ImagePtr picture_;
    bool autoRedraw_ = false;
    int borderStyle_ = 1;
    bool oleDrop_ = false;
};

class Frame : public Control {
public:
    Frame() : Control(Kind::Frame) {}
    const std::string& Caption() const { return caption_; }
    void setCaption(std::string_view c);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int v);

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

private:
    std::string caption_;
    int borderStyle_ = 1;
};

class Timer : public Control {
public:
    Timer() : Control(Kind::Timer) {}
    ~Timer() override;
    int Interval() const { return interval_; }  // ms; 0 stops the timer
    void setInterval(int ms);                   // restarts the countdown
    void setEnabled(bool v) override;           // restarts the countdown
    // Attaches to a clock (a window's add() does this with its own clock).
    void attach(ModelClock* clock);

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

protected:
    void attachedToWindow() override;

private:
    friend class ModelClock;
    void reschedule();
    void fire();
    int interval_ = 0;
    ModelClock* clock_ = nullptr;
};

class TabStrip : public Control {
public:
    TabStrip() : Control(Kind::TabStrip) {}
    const std::vector<std::string>& Tabs() const { return tabs_; }
    void setTabs(std::vector<std::string> captions);
    void setTabCaption(int tab, std::string_view caption);  // 1-based
    int SelectedItem() const { return selected_; }          // 1-based, 0 when there are no tabs
    // Raises Click (also for the current tab). Throws std::out_of_range outside 1..count.
    void setSelectedItem(int tab);
    void userSelectTab(int tab);                            // the user clicks a tab: Click
    void userKeyDown(int keyCode, int shift = 0) override;  // after KeyDown: Left, Right select the neighbour

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

private:
    std::vector<std::string> tabs_;
    int selected_ = 0;
};

class StatusBar : public Control {
public:
    struct Panel {
        std::string Text;
        int Width = 0;  // twips
        int AutoSize = 0;
        bool operator==(const Panel&) const = default;
    };
    StatusBar() : Control(Kind::StatusBar) {}
    const std::vector<Panel>& Panels() const { return panels_; }
    void setPanels(std::vector<Panel> p);
    void setPanelText(int panel, std::string_view text);  // 1-based
    // Tooltip shown while the pointer rests on a panel (1-based; "" when it has none).
    std::string PanelToolTipText(int panel) const;
    void setPanelToolTipText(int panel, std::string_view text);
    const std::string& SimpleText() const { return simpleText_; }
    void setSimpleText(std::string_view t);
    int Style() const { return style_; }  // 0 panels, 1 simple text
    void setStyle(int v);
    void userClickPanel(int panel);  // PanelClick with item = panel (1-based)

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

private:
    std::vector<Panel> panels_;
    std::vector<std::string> panelTips_;  // by panel, may be shorter than panels_
    std::string simpleText_;
    int style_ = 0;
};

}  // namespace ui
