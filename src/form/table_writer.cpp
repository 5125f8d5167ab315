/*
 * Builds form tables row by row and measures captions without a real font. Every control helper
 * ends in add, which appends one row in twips and returns a Row handle; the chained setters then
 * change that row in place. A width of 0 passed to the label, button, check and option helpers is
 * replaced by a nominal text width. The same measure places text boxes over blanks left inside
 * captions, so changing its numbers moves controls as well as resizing them.
 */
#include "form/table_writer.h"

#include <algorithm>

namespace form {

namespace {

// Decodes one UTF-8 code point starting at s[i]; advances i.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xE4 >> 4 is 14, so E4 B8 AD is read as three bytes and
    // yields 0x4E2D. The text is expected to be valid UTF-8.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    // The bound on s keeps a sequence cut off at the end from being read past it; i may still end
    // up beyond s.size(), so callers must test with < and not with !=.
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

struct Gap {
    size_t start = std::string::npos;  // byte offset of the longest run of spaces
    size_t length = 0;                 // bytes (= spaces)
};

Gap LongestSpaceRun(std::string_view s) {
    Gap best;
    for (size_t i = 0; i < s.size();) {
        // Stepping by bytes is enough here, since a space byte never occurs inside a multi-byte
        // UTF-8 character.
        if (s[i] != ' ') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && s[j] == ' ') ++j;
        // The strict comparison keeps the first of several equally long runs.
        if (j - i > best.length) best = {i, j - i};
        i = j;
    }
    return best;
}

}  // namespace

// A negative index means the control is not in an array: index -1 gives "lblTitle", index 0 gives
// "lbl(0)".
std::string DisplayName(const ui::ControlRow& row) {
    return row.index < 0 ? row.name : row.name + "(" + std::to_string(row.index) + ")";
}

// Scans the rows in order and returns the first match, or null. The pointer refers into the table,
// so do not keep it while rows are still being added.
const ui::ControlRow* FormTable::find(std::string_view displayName) const {
    for (auto& r : table.rows)
        if (DisplayName(r) == displayName) return &r;
    return nullptr;
}

// Returns the width of the widest line, counting 7 pixels for an ASCII character and 12 for any
// other: "确定" gives 24. Empty text gives 0.
int NominalTextWidth(std::string_view text) {
    int widest = 0;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t end = text.find_first_of("\r\n", lineStart);
        std::string_view line =
            text.substr(lineStart, end == std::string_view::npos ? std::string_view::npos : end - lineStart);
        int width = 0;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == ' ') {
                size_t j = i;
                while (j < line.size() && line[j] == ' ') ++j;
                // A single space counts 4 and each space of a longer run 6, so "a  b" gives 7 + 12
                // + 7 = 26.
                width += (j - i >= 2 ? 6 : 4) * static_cast<int>(j - i);
                i = j;
                continue;
            }
            char32_t cp = NextCodePoint(line, i);
            width += cp < 0x80 ? 7 : 12;
        }
        widest = std::max(widest, width);
        if (end == std::string_view::npos) break;
        lineStart = end + 1;
        // CR LF is passed as one break; the empty line otherwise found between them would measure
        // 0.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++lineStart;
    }
    return widest;
}

// Replaces the value of a key already present, so keys set through here stay unique and a caller
// can override a default, such as the ButtonType that button puts in.
TableWriter::Row& TableWriter::Row::p(std::string_view key, std::string_view value) {
    auto& props = row().props;
    for (auto& [k, v] : props)
        if (k == key) {
            v = value;
            return *this;
        }
    props.emplace_back(std::string(key), std::string(value));
    return *this;
}

TableWriter::Row& TableWriter::Row::caption(std::string_view c) {
    row().caption = c;
    return *this;
}
TableWriter::Row& TableWriter::Row::tip(std::string_view t) {
    row().toolTip = t;
    return *this;
}
TableWriter::Row& TableWriter::Row::off() {
    row().enabled = false;
    return *this;
}
TableWriter::Row& TableWriter::Row::hidden() {
    row().visible = false;
    return *this;
}
TableWriter::Row& TableWriter::Row::tag(std::string_view t) {
    row().tag = t;
    return *this;
}

// Replaces the row's whole font, so a second call keeps nothing of the first.
TableWriter::Row& TableWriter::Row::font(std::string_view name, double size, bool bold, bool italic) {
    ui::Font f;
    f.Name = name;
    f.Size = size;
    f.Bold = bold;
    f.Italic = italic;
    row().font = f;
    return *this;
}

TableWriter::Row& TableWriter::Row::fore(unsigned c) {
    row().foreColor = c;
    return *this;
}
TableWriter::Row& TableWriter::Row::back(unsigned c) {
    row().backColor = c;
    return *this;
}
TableWriter::Row& TableWriter::Row::value(int v) {
    // Option buttons store their state as a word and the other kinds as a number: value(1) gives
    // "True" for an option button and "1" for a check box.
    row().value = row().kind == ui::Kind::OptionButton ? (v ? "True" : "False") : std::to_string(v);
    return *this;
}
TableWriter::Row& TableWriter::Row::listIndex(int i) {
    // Shares the value field with value(), so the later of the two calls wins.
    row().value = std::to_string(i);
    return *this;
}

TableWriter::Row& TableWriter::Row::items(std::initializer_list<std::string_view> list) {
    row().items.assign(list.begin(), list.end());
    return *this;
}

TableWriter::Row& TableWriter::Row::items(const std::vector<std::string>& list) {
    row().items = list;
    return *this;
}

TableWriter::Row& TableWriter::Row::itemData(const std::vector<int>& data) {
    // Item data is kept beside the rows under the control's display name, not in the row. Each
    // call appends another entry and does not replace an earlier one.
    w_->itemData.push_back({DisplayName(row()), data});
    return *this;
}

int TableWriter::Row::x() const {
    // Exact for rows made by add, which multiplied whole pixels by the same factor.
    return row().geometry.Left / kTwips;
}
int TableWriter::Row::y() const {
    return row().geometry.Top / kTwips;
}
int TableWriter::Row::w() const {
    return row().geometry.Width / kTwips;
}
int TableWriter::Row::h() const {
    return row().geometry.Height / kTwips;
}

// Takes pixels and stores twips. The row gets the writer's current container, so that must be set
// before the controls that belong in it are added.
TableWriter::Row TableWriter::add(ui::Kind kind, std::string_view name, int index, int x, int y, int w, int h) {
    ui::ControlRow r;
    r.kind = kind;
    r.name = name;
    r.index = index;
    r.container = container_;
    r.geometry = {x * kTwips, y * kTwips, w * kTwips, h * kTwips};
    w_->table.rows.push_back(std::move(r));
    return Row(w_, w_->table.rows.size() - 1);
}

TableWriter::Row TableWriter::label(std::string_view name, int index, std::string_view caption, int x, int y, int w,
                                    int h) {
    if (w == 0) w = NominalTextWidth(caption) + 6;
    if (h == 0) {
        // The top moves down and the height shrinks by the same amount, so the bottom edge stays
        // 22 pixels below the given y, level with a 22-pixel box in the same line.
        y += kLabelDrop;
        h = 22 - kLabelDrop;
    }
    return add(ui::Kind::Label, name, index, x, y, w, h).caption(caption);
}

TableWriter::Row TableWriter::text(std::string_view name, int index, std::string_view text, int x, int y, int w,
                                   int h) {
    return add(ui::Kind::TextBox, name, index, x, y, w, h).caption(text);
}

TableWriter::Row TableWriter::button(std::string_view name, int index, std::string_view caption, int x, int y, int w,
                                     int h) {
    // Leaves 24 pixels around the text: "确定" gives a button 48 wide.
    if (w == 0) w = NominalTextWidth(caption) + 24;
    // The window's buttons are the shaded type on the system colours, the face stored as it was.
    return add(ui::Kind::CommandButton, name, index, x, y, w, h)
        .caption(caption)
        .back(0x00D8E9EC)
        .p("ButtonType", "3")
        .p("MaskColor", "12632256")
        .p("MousePointer", "1");
}

TableWriter::Row TableWriter::check(std::string_view name, int index, std::string_view caption, int x, int y, int w,
                                    int h) {
    // The width has to cover the indicator as well as the text, plus 8 pixels to spare.
    if (w == 0) w = NominalTextWidth(caption) + kIndicatorWidth + 8;
    return add(ui::Kind::CheckBox, name, index, x, y, w, h).caption(caption);
}

TableWriter::Row TableWriter::option(std::string_view name, int index, std::string_view caption, int x, int y, int w,
                                     int h) {
    if (w == 0) w = NominalTextWidth(caption) + kIndicatorWidth + 8;
    return add(ui::Kind::OptionButton, name, index, x, y, w, h).caption(caption);
}

TableWriter::Row TableWriter::combo(std::string_view name, int index, std::initializer_list<std::string_view> list,
                                    int x, int y, int w, int style) {
    auto r = add(ui::Kind::ComboBox, name, index, x, y, w, 22).p("Style", std::to_string(style));
    if (list.size()) r.items(list);
    return r;
}

TableWriter::Row TableWriter::list(std::string_view name, int index, int x, int y, int w, int h) {
    return add(ui::Kind::ListBox, name, index, x, y, w, h);
}

TableWriter::Row TableWriter::picture(std::string_view name, int index, int x, int y, int w, int h) {
    return add(ui::Kind::PictureBox, name, index, x, y, w, h).p("BorderStyle", "0");
}

// Puts a text box over the longest run of spaces in a caption, 2 pixels clear of the text on
// either side. For a label at x 10 reading "第     页" with five spaces, the gap starts at 10 + 12 =
// 22 and is 30 wide, so the box gets x 24 and width 26. The caption must contain a space: without
// one gap.start stays npos and the second substr throws. A single space gives a width of 0, so
// leave at least two.
TableWriter::Row TableWriter::gapBox(std::string_view name, int index, std::string_view text, const Row& caption) {
    const ui::ControlRow& cap = caption.row();
    const std::string& capText = cap.caption;
    Gap gap = LongestSpaceRun(capText);
    // The text of a check box or option button starts to the right of its indicator, so the box
    // shifts by that width too.
    int lead = cap.kind == ui::Kind::CheckBox || cap.kind == ui::Kind::OptionButton ? kIndicatorWidth : 0;
    int x = caption.x() + lead + NominalTextWidth(capText.substr(0, gap.start)) + 2;
    int w = NominalTextWidth(capText.substr(gap.start, gap.length)) - 4;
    // Undoes the drop that label applies when its height is 0, bringing the box back to the line's
    // y. A label given its own height was not dropped, and its box would sit higher than the label
    // by kLabelDrop.
    int y = cap.kind == ui::Kind::Label ? caption.y() - kLabelDrop : caption.y();
    auto r = add(ui::Kind::TextBox, name, index, x, y, w, 22).caption(text);
    w_->gaps.push_back({DisplayName(r.row()), DisplayName(cap)});
    return r;
}

}  // namespace form
