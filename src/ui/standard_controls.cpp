/*
 * Implements the standard controls as plain state with notifications. A typical setter stores its
 * value, calls changed with the property's name, and raises an Event where a handler should run.
 * The user* methods play input, act only while acceptsInput() holds, and edit or select through
 * the same code as program calls. setProperty and property map names to these members and pass
 * other names to Control. List controls keep texts, item data and, for a ListBox, selection flags
 * in parallel arrays that must change together. A Timer queues itself on the ModelClock, which
 * calls fire back.
 */
#include "ui/standard_controls.h"

#include <algorithm>
#include <stdexcept>

#include "base/number.h"
#include "base/text.h"
#include "ui/model_clock.h"
#include "ui/window.h"

namespace ui {

namespace {
int intOf(std::string_view v) {
    return base::CLng(base::Val(v));
}
std::string str(int v) {
    return std::to_string(v);
}
}  // namespace

// ---------------- TextBox ----------------

void TextBox::setText(std::string_view t) {
    std::string nt(t);
    // A limit of 0 means none. With a limit of 5, "abcdefg" is stored as "abcde", and the
    // comparison below uses the cut text.
    if (maxLength_ > 0 && static_cast<int>(base::Len(nt)) > maxLength_) nt = base::Left(nt, maxLength_);
    bool differs = nt != text_;
    text_ = std::move(nt);
    int len = static_cast<int>(base::Len(text_));
    // The caret keeps its place unless the new text is shorter. It is corrected before changed
    // runs, so observers never see a caret past the end.
    selStart_ = std::min(selStart_, len);
    selLength_ = 0;
    changed("Text");
    // Observers hear of every assignment, but the Change handler runs only for a real difference.
    // This also ends the recursion when a Change handler sets the same text again.
    if (differs) raise(Event::Change);
}

void TextBox::setLocked(bool v) {
    locked_ = v;
    changed("Locked");
}
void TextBox::setMultiLine(bool v) {
    multiLine_ = v;
    changed("MultiLine");
}
void TextBox::setMaxLength(int v) {
    // Negative limits become 0, which means no limit.
    maxLength_ = std::max(0, v);
    changed("MaxLength");
}
void TextBox::setPasswordChar(std::string_view c) {
    // Only the first character is kept; an empty argument leaves no password character.
    passwordChar_ = base::Left(c, 1);
    changed("PasswordChar");
}

// Moving the caret drops the selection, so set SelStart first and SelLength after it. A start past
// the end is cut to the end, while a negative one throws.
void TextBox::setSelStart(int v) {
    int len = static_cast<int>(base::Len(text_));
    if (v < 0) throw std::invalid_argument("SelStart below 0");
    selStart_ = std::min(v, len);
    selLength_ = 0;
    changed("SelStart");
}
void TextBox::setSelLength(int v) {
    int len = static_cast<int>(base::Len(text_));
    if (v < 0) throw std::invalid_argument("SelLength below 0");
    // The selection cannot run past the text: with 6 characters and SelStart 4, a request for 10
    // gives 2.
    selLength_ = std::min(v, len - selStart_);
    changed("SelLength");
}
std::string TextBox::SelText() const {
    // SelStart counts from 0 and Mid from 1, hence the added 1 here and in the other Mid calls.
    return base::Mid(text_, selStart_ + 1, selLength_);
}

// Replaces the selection, or inserts at the caret when nothing is selected, and leaves the caret
// behind the new text. With "abcdef", start 2 and length 3, setting "X" joins "ab", "X" and "f"
// into "abXf" with the caret at 3. MaxLength is not applied here; insertTyped checks it for typed
// input.
void TextBox::setSelText(std::string_view t) {
    std::string before = base::Left(text_, selStart_);
    std::string after = base::Mid(text_, selStart_ + selLength_ + 1);
    int caret = selStart_ + static_cast<int>(base::Len(t));
    std::string nt = before + std::string(t) + after;
    bool differs = nt != text_;
    text_ = std::move(nt);
    selStart_ = caret;
    selLength_ = 0;
    changed("Text");
    if (differs) raise(Event::Change);
}

bool TextBox::insertTyped(std::string_view ch) {
    if (locked_) return false;
    // Selected characters are about to be replaced, so they don't count: a full box with a limit
    // of 5 still takes a character when one is selected.
    if (maxLength_ > 0 && static_cast<int>(base::Len(text_)) - selLength_ >= maxLength_) return false;
    setSelText(ch);
    return true;
}

// The KeyPress handler runs first, and what it leaves in keyAscii decides the edit. Backspace,
// Return and printable characters then take separate paths, all ending in setSelText.
void TextBox::userKeyPress(int keyAscii) {
    if (!acceptsInput()) return;
    EventArgs a;
    a.event = Event::KeyPress;
    a.keyAscii = keyAscii;
    raise(a);
    int k = a.keyAscii;  // the handler may change or cancel the character
    // Locked is tested after the event, so a locked box still reports its keys and a handler that
    // locks the box stops this very key.
    if (k == 0 || locked_) return;
    if (k == vbKeyBack) {
        // Without a selection, Backspace first selects what stands before the caret and then
        // deletes it. In "ab" followed by CR LF, with the caret at 4, both line break characters
        // go and the caret lands at 2.
        if (selLength_ == 0 && selStart_ > 0) {
            // A line break (CR LF) goes as one.
            int n = selStart_ >= 2 && base::Mid(text_, selStart_ - 1, 2) == "\r\n" ? 2 : 1;
            selStart_ -= n;
            selLength_ = n;
        }
        if (selLength_ > 0) setSelText("");
        return;
    }
    // The handler has already seen the Return, so a single-line box can act on it although no text
    // is inserted.
    if (k == vbKeyReturn && !multiLine_) return;
    if (k == vbKeyReturn) {
        insertTyped("\r\n");
        return;
    }
    // Other control codes reach the handler but are never inserted as text.
    if (k < 32) return;
    insertTyped(base::FromCodePoint(static_cast<char32_t>(k)));
}

void TextBox::userKeyDown(int keyCode, int shift) {
    if (!acceptsInput()) return;
    // Raised before the deletion, so the handler still sees the old text, and any change it makes
    // to the text or the selection is what Delete then works on.
    raiseKey(Event::KeyDown, keyCode, shift);
    if (keyCode == vbKeyDelete && !locked_) {
        // With no selection, Delete takes the character after the caret, or a CR LF pair as one.
        // At the end of the text there is nothing to take.
        if (selLength_ == 0 && selStart_ < static_cast<int>(base::Len(text_)))
            selLength_ = base::Mid(text_, selStart_ + 1, 2) == "\r\n" ? 2 : 1;
        if (selLength_ > 0) setSelText("");
    }
}

void TextBox::userType(std::string_view text) {
    // Each code point passes through userKeyPress on its own, so handlers can change or cancel
    // single characters and the limit applies to each one.
    for (char32_t c : base::ToUtf32(text)) userKeyPress(static_cast<int>(c));
}

void TextBox::userSetText(std::string_view t) {
    if (!acceptsInput() || locked_) return;
    setText(t);
    // Set after setText, which would leave the caret where it was. A Change handler therefore
    // still sees the earlier position.
    selStart_ = static_cast<int>(base::Len(text_));
}

// Values go through the public setters, so setting by name clamps, throws and notifies just as a
// direct call does. The result for an unknown name is whatever Control returns.
bool TextBox::setProperty(std::string_view name, std::string_view value) {
    if (name == "Text")
        setText(value);
    else if (name == "Locked")
        setLocked(PropertyBool(value));
    else if (name == "MultiLine")
        setMultiLine(PropertyBool(value));
    else if (name == "MaxLength")
        setMaxLength(intOf(value));
    else if (name == "PasswordChar")
        setPasswordChar(value);
    else
        return Control::setProperty(name, value);
    return true;
}
std::optional<std::string> TextBox::property(std::string_view name) const {
    if (name == "Text") return text_;
    if (name == "Locked") return PropertyText(locked_);
    if (name == "MultiLine") return PropertyText(multiLine_);
    if (name == "MaxLength") return str(maxLength_);
    if (name == "PasswordChar") return passwordChar_;
    return Control::property(name);
}

// ---------------- Label ----------------

void Label::setCaption(std::string_view c) {
    // Compared before the assignment, since Change is raised only when the caption really differs.
    bool differs = c != caption_;
    caption_ = c;
    changed("Caption");
    if (differs) raise(Event::Change);
}
void Label::setAlignment(int v) {
    alignment_ = v;
    changed("Alignment");
}
void Label::setAutoSize(bool v) {
    autoSize_ = v;
    changed("AutoSize");
}
void Label::setWordWrap(bool v) {
    wordWrap_ = v;
    changed("WordWrap");
}
void Label::setBackStyle(int v) {
    backStyle_ = v;
    changed("BackStyle");
}
void Label::setBorderStyle(int v) {
    borderStyle_ = v;
    changed("BorderStyle");
}

bool Label::setProperty(std::string_view name, std::string_view value) {
    if (name == "Caption")
        setCaption(value);
    else if (name == "Alignment")
        setAlignment(intOf(value));
    else if (name == "AutoSize")
        setAutoSize(PropertyBool(value));
    else if (name == "WordWrap")
        setWordWrap(PropertyBool(value));
    else if (name == "BackStyle")
        setBackStyle(intOf(value));
    else if (name == "BorderStyle")
        setBorderStyle(intOf(value));
    else
        return Control::setProperty(name, value);
    return true;
}
std::optional<std::string> Label::property(std::string_view name) const {
    if (name == "Caption") return caption_;
    if (name == "Alignment") return str(alignment_);
    if (name == "AutoSize") return PropertyText(autoSize_);
    if (name == "WordWrap") return PropertyText(wordWrap_);
    if (name == "BackStyle") return str(backStyle_);
    if (name == "BorderStyle") return str(borderStyle_);
    return Control::property(name);
}

// ---------------- ListControl ----------------

std::string ListControl::List(int i) const {
    // Reading outside the list gives an empty text, so List(-1) is fine when nothing is chosen.
    // The item data methods throw instead.
    if (i < 0 || i >= ListCount()) return {};
    return items_[i];
}

void ListControl::setList(int i, std::string_view text) {
    if (i < 0 || i >= ListCount()) throw std::out_of_range("list index " + str(i));
    items_[i] = text;
    listChanged(ListChange::Set, i);
}

// A negative index lets the list choose the place: by order when sorted, otherwise at the end. An
// explicit index is obeyed even in a sorted list, and one equal to ListCount appends.
void ListControl::AddItem(std::string_view text, int index) {
    if (index > ListCount()) throw std::out_of_range("list index " + str(index));
    if (index < 0) {
        if (sorted_) {
            // The order ignores case, and an entry equal to others goes after them: adding "PEAR"
            // to "apple", "Pear" gives index 2. The binary search relies on the entries already
            // being in this order.
            auto pos = std::upper_bound(
                items_.begin(), items_.end(), std::string(text),
                [](const std::string& a, const std::string& b) { return base::UCase(a) < base::UCase(b); });
            index = static_cast<int>(pos - items_.begin());
        } else {
            index = ListCount();
        }
    }
    items_.insert(items_.begin() + index, std::string(text));
    itemData_.insert(itemData_.begin() + index, 0);
    // The selection flags live in ListBox but must grow and shrink with the texts, since both are
    // read by the same index.
    if (auto* lb = dynamic_cast<ListBox*>(this)) lb->selected_.insert(lb->selected_.begin() + index, false);
    // The current entry stays current when it moves: with ListIndex 2, an insert at 1 makes it 3.
    // No Click is raised, as the choice is the same.
    if (listIndex_ >= index) ++listIndex_;
    listChanged(ListChange::Insert, index);
}

void ListControl::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) throw std::out_of_range("list index " + str(index));
    items_.erase(items_.begin() + index);
    itemData_.erase(itemData_.begin() + index);
    if (auto* lb = dynamic_cast<ListBox*>(this)) lb->selected_.erase(lb->selected_.begin() + index);
    // Removing the current entry leaves none current; removing one above it shifts the index down
    // by one, so it still names the same entry.
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    listChanged(ListChange::Remove, index);
}

void ListControl::Clear() {
    items_.clear();
    itemData_.clear();
    if (auto* lb = dynamic_cast<ListBox*>(this)) lb->selected_.clear();
    listIndex_ = -1;
    // Reset concerns the whole list, so the index is -1.
    listChanged(ListChange::Reset, -1);
}

std::int32_t ListControl::ItemData(int i) const {
    if (i < 0 || i >= ListCount()) throw std::out_of_range("list index " + str(i));
    return itemData_[i];
}
void ListControl::setItemData(int i, std::int32_t v) {
    if (i < 0 || i >= ListCount()) throw std::out_of_range("list index " + str(i));
    itemData_[i] = v;
}

void ListControl::listChanged(ListChange::Kind kind, int index) {
    // Stored before the notification, so an observer of "List" can tell which entry changed and
    // how.
    lastChange_ = {kind, index};
    changed("List");
}

// Stores and announces the index without a Click, for callers that must first bring other state in
// line. Here -1 means no entry, and anything else outside the list throws before the state is
// touched.
void ListControl::storeListIndex(int i) {
    if (i < -1 || i >= ListCount()) throw std::out_of_range("ListIndex " + str(i));
    listIndex_ = i;
    changed("ListIndex");
}

void ListControl::setListIndex(int i) {
    storeListIndex(i);
    // Click is raised for program calls too, even when the same entry is chosen again, but not
    // when the choice is cleared with -1.
    if (i >= 0) raise(Event::Click);
}

void ListControl::setSorted(bool v) {
    // Entries already in the list stay where they are; the flag is consulted by later AddItem
    // calls without an index.
    sorted_ = v;
    changed("Sorted");
}

// ---------------- ListBox ----------------

void ListBox::setStyle(int v) {
    style_ = v;
    changed("Style");
}
void ListBox::setMultiSelect(int v) {
    multiSelect_ = v;
    changed("MultiSelect");
}

bool ListBox::Selected(int i) const {
    if (i < 0 || i >= ListCount()) throw std::out_of_range("list index " + str(i));
    return selected_[i];
}

void ListBox::setSelected(int i, bool v) {
    if (i < 0 || i >= ListCount()) throw std::out_of_range("list index " + str(i));
    // With MultiSelect and Style both 0 the choice is ListIndex itself. Otherwise each entry has
    // its own flag, and setting it here neither moves ListIndex nor raises an event.
    if (multiSelect_ == 0 && style_ == 0) {
        // A single-selection list: selecting an entry is setting ListIndex.
        if (v)
            setListIndex(i);
        else if (listIndex_ == i)
            storeListIndex(-1);
        return;
    }
    selected_[i] = v;
    changed("Selected");
}

int ListBox::SelCount() const {
    // A single-selection list has at most one chosen entry, so the answer follows from ListIndex;
    // the other modes count the flags.
    if (multiSelect_ == 0 && style_ == 0) return listIndex_ >= 0 ? 1 : 0;
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void ListBox::setTopIndex(int v) {
    // The inner max keeps the upper bound at 0 for an empty list, as clamp needs bounds in order.
    // With 5 entries, a request for 9 gives 4.
    topIndex_ = std::clamp(v, 0, std::max(0, ListCount() - 1));
    changed("TopIndex");
}

void ListBox::setListIndex(int i) {
    storeListIndex(i);
    // Only a single-selection list ties its flags to ListIndex. In the multi-select and check
    // styles, moving the index must leave the user's marks alone.
    if (i >= 0 && multiSelect_ == 0 && style_ == 0) {
        std::fill(selected_.begin(), selected_.end(), false);
        selected_[i] = true;
        changed("Selected");  // observers saw ListIndex before the selection followed it
    }
    // Raised last, so a Click handler finds both ListIndex and the selection flags up to date.
    if (i >= 0) raise(Event::Click);
}

void ListBox::userSelect(int i) {
    if (!acceptsInput()) return;
    if (i < 0 || i >= ListCount()) return;
    // In a multi-select list a click flips the entry's mark before it becomes current; choosing
    // the same entry twice restores the mark but raises Click both times.
    if (multiSelect_ != 0) {
        selected_[i] = !selected_[i];
        changed("Selected");
    }
    setListIndex(i);
}

// Flips the check mark, then raises ItemCheck, then makes the entry current, which raises Click.
// An ItemCheck handler thus sees the new mark but still the old ListIndex.
void ListBox::userCheck(int i) {
    if (!acceptsInput() || style_ != 1) return;
    if (i < 0 || i >= ListCount()) return;
    selected_[i] = !selected_[i];
    changed("Selected");
    EventArgs a;
    a.event = Event::ItemCheck;
    a.item = i;
    raise(a);
    setListIndex(i);
}

void ListBox::userKeyDown(int keyCode, int shift) {
    if (!acceptsInput()) return;
    raiseKey(Event::KeyDown, keyCode, shift);
    // Read after the KeyDown handler, so the arrow moves on from any entry the handler chose. With
    // no current entry the index is -1, and Down selects entry 0.
    const int i = ListIndex();
    if (keyCode == vbKeyDown && i + 1 < ListCount())
        userSelect(i + 1);
    else if (keyCode == vbKeyUp && i > 0)
        userSelect(i - 1);
    else if (keyCode == vbKeySpace && style_ == 1 && i >= 0)
        userCheck(i);
}

void ListBox::setHorizontalExtent(int pixels) {
    horizontalExtent_ = std::max(0, pixels);
    changed("HorizontalExtent");
}

bool ListBox::setProperty(std::string_view name, std::string_view value) {
    if (name == "Style")
        setStyle(intOf(value));
    else if (name == "HorizontalExtent")
        setHorizontalExtent(intOf(value));
    else if (name == "MultiSelect")
        setMultiSelect(intOf(value));
    else if (name == "Sorted")
        setSorted(PropertyBool(value));
    else if (name == "ListIndex")
        setListIndex(intOf(value));
    else
        return Control::setProperty(name, value);
    return true;
}
// Text and ListCount are derived from the list: they can be read by name here, but setProperty
// above has no branch for them.
std::optional<std::string> ListBox::property(std::string_view name) const {
    if (name == "Text") return Text();
    if (name == "ListIndex") return str(listIndex_);
    if (name == "ListCount") return str(ListCount());
    if (name == "Style") return str(style_);
    if (name == "MultiSelect") return str(multiSelect_);
    if (name == "Sorted") return PropertyText(sorted_);
    if (name == "HorizontalExtent") return str(horizontalExtent_);
    return Control::property(name);
}

// ---------------- ComboBox ----------------

void ComboBox::setDropDownWidth(int pixels) {
    dropDownWidth_ = std::max(0, pixels);
    changed("DropDownWidth");
}

void ComboBox::setStyle(int v) {
    style_ = v;
    changed("Style");
}

// The edit text follows the chosen entry and is updated before Click, so the handler reads the new
// text. Change is not raised on this path.
void ComboBox::setListIndex(int i) {
    storeListIndex(i);
    if (i >= 0) {
        text_ = items_[i];
        changed("Text");
        raise(Event::Click);
    } else {
        text_.clear();  // no entry chosen: the edit part empties too
        changed("Text");
    }
}

void ComboBox::setText(std::string_view t) {
    // Style 2 accepts only texts from the list, matched exactly including case. A match counts as
    // choosing the entry and raises Click, an empty text without a match clears the choice, and
    // any other text throws.
    if (style_ == 2) {
        auto it = std::find(items_.begin(), items_.end(), t);
        if (it == items_.end()) {
            if (t.empty()) {
                storeListIndex(-1);
                text_.clear();
                changed("Text");
                return;
            }
            throw std::invalid_argument("text is not in the list: " + std::string(t));
        }
        setListIndex(static_cast<int>(it - items_.begin()));
        return;
    }
    bool differs = t != text_;
    text_ = t;
    auto it = std::find(items_.begin(), items_.end(), t);
    // In the other styles any text is allowed and ListIndex follows it: the first equal entry, or
    // -1 when there is none. This raises Change for a new text, but no Click.
    listIndex_ = it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    changed("Text");
    if (differs) raise(Event::Change);
}

void ComboBox::userSelect(int i) {
    if (!acceptsInput() || i < 0 || i >= ListCount()) return;
    setListIndex(i);
}

void ComboBox::userDropDown() {
    if (!acceptsInput()) return;
    raise(Event::DropDown);
}

// Runs KeyPress for each code point and then edits at the end of the text, as this model keeps no
// caret for a combo box.
void ComboBox::userType(std::string_view text) {
    if (!acceptsInput()) return;
    for (char32_t c : base::ToUtf32(text)) {
        EventArgs a;
        a.event = Event::KeyPress;
        a.keyAscii = static_cast<int>(c);
        raise(a);
        // Style 2 has no free text, so its handlers see the keys but the characters change
        // nothing.
        if (a.keyAscii == 0 || style_ == 2) continue;
        if (a.keyAscii == vbKeyBack) {
            // Going through setText looks the shortened text up in the list again and raises
            // Change.
            if (!text_.empty()) setText(base::Left(text_, base::Len(text_) - 1));
            continue;
        }
        if (a.keyAscii < 32) continue;
        setText(text_ + base::FromCodePoint(static_cast<char32_t>(a.keyAscii)));
    }
}

void ComboBox::userSetText(std::string_view t) {
    // Ignored for style 2, where setText would throw for a text that is not in the list.
    if (!acceptsInput() || style_ == 2) return;
    setText(t);
}

bool ComboBox::setProperty(std::string_view name, std::string_view value) {
    if (name == "Style")
        setStyle(intOf(value));
    else if (name == "Text")
        setText(value);
    else if (name == "Sorted")
        setSorted(PropertyBool(value));
    else if (name == "ListIndex")
        setListIndex(intOf(value));
    else if (name == "DropDownWidth")
        setDropDownWidth(intOf(value));
    else
        return Control::setProperty(name, value);
    return true;
}
std::optional<std::string> ComboBox::property(std::string_view name) const {
    if (name == "Text") return text_;
    if (name == "DropDownWidth") return str(dropDownWidth_);
    if (name == "ListIndex") return str(listIndex_);
    if (name == "ListCount") return str(ListCount());
    if (name == "Style") return str(style_);
    return Control::property(name);
}

// ---------------- PictureBox ----------------

void PictureBox::setPicture(ImagePtr p) {
    picture_ = std::move(p);
    // Announced even when the same picture is set again, so observers can redraw it.
    changed("Picture");
}
void PictureBox::setAutoRedraw(bool v) {
    autoRedraw_ = v;
    changed("AutoRedraw");
}
void PictureBox::setBorderStyle(int v) {
    borderStyle_ = v;
    changed("BorderStyle");
}
void PictureBox::setOLEDropMode(bool v) {
    oleDrop_ = v;
    changed("OLEDropMode");
}

bool PictureBox::setProperty(std::string_view name, std::string_view value) {
    if (name == "AutoRedraw")
        setAutoRedraw(PropertyBool(value));
    else if (name == "BorderStyle")
        setBorderStyle(intOf(value));
    else if (name == "OLEDropMode")
        setOLEDropMode(PropertyBool(value));
    else
        return Control::setProperty(name, value);
    return true;
}
std::optional<std::string> PictureBox::property(std::string_view name) const {
    if (name == "AutoRedraw") return PropertyText(autoRedraw_);
    if (name == "BorderStyle") return str(borderStyle_);
    if (name == "OLEDropMode") return PropertyText(oleDrop_);
    return Control::property(name);
}

// ---------------- Frame ----------------

void Frame::setCaption(std::string_view c) {
    // Unlike a Label, a Frame raises no Change event for a new caption; only observers are told.
    caption_ = c;
    changed("Caption");
}
void Frame::setBorderStyle(int v) {
    borderStyle_ = v;
    changed("BorderStyle");
}
bool Frame::setProperty(std::string_view name, std::string_view value) {
    if (name == "Caption")
        setCaption(value);
    else if (name == "BorderStyle")
        setBorderStyle(intOf(value));
    else
        return Control::setProperty(name, value);
    return true;
}
std::optional<std::string> Frame::property(std::string_view name) const {
    if (name == "Caption") return caption_;
    if (name == "BorderStyle") return str(borderStyle_);
    return Control::property(name);
}

// ---------------- Timer ----------------

Timer::~Timer() {
    // The clock's queue holds plain pointers, so a timer must take itself out before it goes away.
    // The clock has to outlive the timers attached to it.
    if (clock_) clock_->cancel(this);
}

void Timer::attach(ModelClock* clock) {
    // Leaves the old clock first, or that clock would go on firing this timer. A null clock
    // detaches the timer, since reschedule then does nothing.
    if (clock_) clock_->cancel(this);
    clock_ = clock;
    reschedule();
}

void Timer::attachedToWindow() {
    // A timer joins its window's clock, so the window's timers fire in one common time order.
    attach(&window()->clock());
}

void Timer::setInterval(int ms) {
    if (ms < 0 || ms > 65535) throw std::invalid_argument("timer interval " + str(ms));
    interval_ = ms;
    changed("Interval");
    // A new interval restarts the wait from now: setting 500 at time 300 makes the timer due at
    // 800, however long it had already waited.
    reschedule();
}

void Timer::setEnabled(bool v) {
    // The base call comes first because reschedule reads Enabled(). Enabling a timer that already
    // runs also restarts its wait.
    Control::setEnabled(v);
    reschedule();
}

// Brings the queue in line with the current settings. An interval of 0 stops the timer even while
// it is enabled.
void Timer::reschedule() {
    if (!clock_) return;
    if (Enabled() && interval_ > 0)
        clock_->schedule(this, clock_->now() + interval_);
    else
        clock_->cancel(this);
}

// Called by the clock, which has already removed this entry and set now() to the due time, so
// repeats are spaced from that time and do not drift.
void Timer::fire() {
    // Scheduled before the handler runs, so a handler that stops the timer wins.
    if (clock_ && Enabled() && interval_ > 0) clock_->schedule(this, clock_->now() + interval_);
    raise(Event::Timer);
}

bool Timer::setProperty(std::string_view name, std::string_view value) {
    if (name == "Interval")
        setInterval(intOf(value));
    else
        return Control::setProperty(name, value);
    return true;
}
std::optional<std::string> Timer::property(std::string_view name) const {
    if (name == "Interval") return str(interval_);
    return Control::property(name);
}

// ---------------- TabStrip ----------------

void TabStrip::setTabs(std::vector<std::string> captions) {
    tabs_ = std::move(captions);
    // Tabs count from 1, and 0 means there are none. With tab 5 selected, a new set of 3 selects
    // tab 3, and a first set after none selects tab 1. No Click is raised.
    selected_ = tabs_.empty() ? 0 : std::clamp(selected_, 1, static_cast<int>(tabs_.size()));
    changed("Tabs");
}
void TabStrip::setTabCaption(int tab, std::string_view caption) {
    if (tab < 1 || tab > static_cast<int>(tabs_.size())) throw std::out_of_range("tab " + str(tab));
    tabs_[tab - 1] = caption;
    changed("Tabs");
}
void TabStrip::setSelectedItem(int tab) {
    if (tab < 1 || tab > static_cast<int>(tabs_.size())) throw std::out_of_range("tab " + str(tab));
    selected_ = tab;
    changed("SelectedItem");
    // Raised for program calls as well, and also when the tab was already selected.
    raise(Event::Click);
}
void TabStrip::userSelectTab(int tab) {
    // Input outside the tabs is ignored where setSelectedItem would throw, which lets userKeyDown
    // step past either end without a check of its own.
    if (!acceptsInput() || tab < 1 || tab > static_cast<int>(tabs_.size())) return;
    setSelectedItem(tab);
}
void TabStrip::userKeyDown(int keyCode, int shift) {
    if (!acceptsInput()) return;
    raiseKey(Event::KeyDown, keyCode, shift);
    // The selected tab is read after the KeyDown handler, so the step starts from any tab the
    // handler chose.
    if (keyCode == vbKeyLeft)
        userSelectTab(selected_ - 1);
    else if (keyCode == vbKeyRight)
        userSelectTab(selected_ + 1);
}
bool TabStrip::setProperty(std::string_view name, std::string_view value) {
    if (name == "SelectedItem")
        setSelectedItem(intOf(value));
    else
        return Control::setProperty(name, value);
    return true;
}
std::optional<std::string> TabStrip::property(std::string_view name) const {
    if (name == "SelectedItem") return str(selected_);
    return Control::property(name);
}

// ---------------- StatusBar ----------------

void StatusBar::setPanels(std::vector<Panel> p) {
    panels_ = std::move(p);
    changed("Panels");
}
void StatusBar::setPanelText(int panel, std::string_view text) {
    if (panel < 1 || panel > static_cast<int>(panels_.size())) throw std::out_of_range("panel " + str(panel));
    panels_[panel - 1].Text = text;
    changed("Panels");
}
std::string StatusBar::PanelToolTipText(int panel) const {
    // Tips are stored apart from the panels and may be fewer, so a panel without one reads as an
    // empty text.
    return panel >= 1 && panel <= static_cast<int>(panelTips_.size()) ? panelTips_[panel - 1] : std::string();
}
void StatusBar::setPanelToolTipText(int panel, std::string_view text) {
    if (panel < 1 || panel > static_cast<int>(panels_.size())) throw std::out_of_range("panel " + str(panel));
    // Grows only as far as this panel: a first tip for panel 3 creates empty ones for panels 1 and
    // 2.
    if (static_cast<int>(panelTips_.size()) < panel) panelTips_.resize(panel);
    panelTips_[panel - 1] = text;
    changed("Panels");
}
void StatusBar::setSimpleText(std::string_view t) {
    simpleText_ = t;
    changed("SimpleText");
}
void StatusBar::setStyle(int v) {
    style_ = v;
    changed("Style");
}
void StatusBar::userClickPanel(int panel) {
    // Panels count from 1, and a click outside them is ignored, so a handler gets only numbers of
    // existing panels.
    if (!acceptsInput() || panel < 1 || panel > static_cast<int>(panels_.size())) return;
    EventArgs a;
    a.event = Event::PanelClick;
    a.item = panel;
    raise(a);
}
bool StatusBar::setProperty(std::string_view name, std::string_view value) {
    if (name == "SimpleText")
        setSimpleText(value);
    else if (name == "Style")
        setStyle(intOf(value));
    else
        return Control::setProperty(name, value);
    return true;
}
std::optional<std::string> StatusBar::property(std::string_view name) const {
    if (name == "SimpleText") return simpleText_;
    if (name == "Style") return str(style_);
    return Control::property(name);
}

}  // namespace ui
