#pragma once
// Helpers that write control rows with pixel geometry (stored as twips) and widths measured with a
// nominal metric of the window's 9-point font, so captions get room without hand-counted widths.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "form/window_rows.h"
#include "ui/window_table.h"

namespace form {

// Nominal width in pixels of a caption in the 9-point window font: a CJK or full-width character
// 12, an ASCII character 7, a space inside a run of two or more 6 (half an em, as the captions'
// runs of spaces were laid out). Lines of a multi-line caption: the widest.
int NominalTextWidth(std::string_view text);

// Colours 0x00BBGGRR.
inline constexpr unsigned kRed = 0x0000FF;
inline constexpr unsigned kBlue = 0xFF0000;
inline constexpr unsigned kMagenta = 0xFF00FF;
inline constexpr unsigned kBlack = 0x000000;

class TableWriter {
public:
    class Row {
    public:
        Row(FormTable* w, size_t i) : w_(w), i_(i) {}
        ui::ControlRow& row() const { return w_->table.rows[i_]; }
        // Any other property by its name, applied after the row's fields.
        Row& p(std::string_view key, std::string_view value);
        Row& caption(std::string_view c);  // caption, or the text of a text or combo box
        Row& tip(std::string_view t);
        Row& off();
        Row& hidden();
        Row& font(std::string_view name, double size, bool bold = false, bool italic = false);
        Row& fore(unsigned c);
        Row& back(unsigned c);
        Row& value(int v);
        Row& locked() { return p("Locked", "True"); }
        Row& tag(std::string_view t);
        Row& items(std::initializer_list<std::string_view> list);
        Row& items(const std::vector<std::string>& list);
        Row& itemData(const std::vector<int>& data);
        Row& listIndex(int i);
        Row& wrap() { return p("WordWrap", "True"); }
        Row& password() { return p("PasswordChar", "*"); }
        int x() const;
        int y() const;
        int w() const;
        int h() const;
        int right() const { return x() + w(); }
        int bottom() const { return y() + h(); }

    private:
        FormTable* w_;
        size_t i_;
    };

    explicit TableWriter(FormTable& w) : w_(&w) {}
    // Container for the rows that follow ("" = the window).
    void in(std::string_view container) { container_ = container; }

    Row add(ui::Kind kind, std::string_view name, int index, int x, int y, int w, int h);
    // w = 0: the nominal width of the caption plus room for the control's own parts.
    // h = 0: a one-line label on a row of 22-pixel controls; it starts 3 pixels lower, since a
    // label draws its text from its top while the other controls centre theirs.
    Row label(std::string_view name, int index, std::string_view caption, int x, int y, int w = 0, int h = 0);
    Row text(std::string_view name, int index, std::string_view text, int x, int y, int w, int h = 22);
    Row button(std::string_view name, int index, std::string_view caption, int x, int y, int w = 0, int h = 26);
    Row check(std::string_view name, int index, std::string_view caption, int x, int y, int w = 0, int h = 22);
    Row option(std::string_view name, int index, std::string_view caption, int x, int y, int w = 0, int h = 22);
    // Style 2: a drop-down list; 0: an editable combo box.
    Row combo(std::string_view name, int index, std::initializer_list<std::string_view> items, int x, int y, int w,
              int style = 2);
    Row list(std::string_view name, int index, int x, int y, int w, int h);
    Row picture(std::string_view name, int index, int x, int y, int w, int h);
    // A text box standing in the run of spaces of `caption`'s caption; its geometry follows the
    // caption's (the GUI places it again with the real font metrics).
    Row gapBox(std::string_view name, int index, std::string_view text, const Row& caption);

private:
    FormTable* w_;
    std::string container_;
};

// Extra nominal width a control kind adds around its caption.
inline constexpr int kIndicatorWidth = 20;  // check box / option button mark and its gap
inline constexpr int kLabelDrop = 3;        // see label()

}  // namespace form
