/*
 * Turns a table of control rows into a window model. BuildWindow takes the rows in order: it makes
 * a control, finds its container among those already added, hands the control to the window and
 * lets ApplyRow copy the row's fields into it. ApplyRow sets the common fields first, then the
 * ones whose order matters for the kind, then the named properties, and the enabled and visible
 * flags last. A row that cannot be applied ends the build with std::invalid_argument starting with
 * the row's name.
 */
#include "ui/window_table.h"

#include <stdexcept>

#include "base/number.h"
#include "base/text.h"
#include "ui/standard_controls.h"
#include "ui/window.h"

namespace ui {

// Gives null for a kind outside this list, which BuildWindow reports as having no maker; a table
// with other kinds needs a factory that covers them.
std::unique_ptr<Control> MakeStandardControl(Kind kind) {
    switch (kind) {
        case Kind::TextBox:
            return std::make_unique<TextBox>();
        case Kind::Label:
            return std::make_unique<Label>();
        case Kind::ListBox:
            return std::make_unique<ListBox>();
        case Kind::ComboBox:
            return std::make_unique<ComboBox>();
        case Kind::PictureBox:
            return std::make_unique<PictureBox>();
        case Kind::Timer:
            return std::make_unique<Timer>();
        case Kind::Frame:
            return std::make_unique<Frame>();
        case Kind::TabStrip:
            return std::make_unique<TabStrip>();
        case Kind::StatusBar:
            return std::make_unique<StatusBar>();
        default:
            return nullptr;
    }
}

namespace {

// Spells a row the way containers are written in the table: index 3 of txtPage gives "txtPage(3)",
// index -1 the bare name.
std::string rowName(const ControlRow& r) {
    return r.index >= 0 ? r.name + "(" + std::to_string(r.index) + ")" : r.name;
}

// Turns a refused property into an exception, so a misspelt name in a table stops the build
// instead of being dropped.
void setByName(Control& c, const ControlRow& row, std::string_view name, std::string_view value) {
    if (!c.setProperty(name, value))
        throw std::invalid_argument(rowName(row) + ": " + KindName(c.kind()) + " has no property " + std::string(name));
}

}  // namespace

void ApplyRow(Control& c, const ControlRow& row) {
    c.Move(row.geometry.Left, row.geometry.Top, row.geometry.Width, row.geometry.Height);
    // An absent font, colour, tooltip or tag leaves what the control already has; under
    // BuildWindow that font is the table's.
    if (row.font) c.setFont(*row.font);
    if (row.foreColor) c.setForeColor(*row.foreColor);
    if (row.backColor) c.setBackColor(*row.backColor);
    if (!row.toolTip.empty()) c.setToolTipText(row.toolTip);
    if (!row.tag.empty()) c.setTag(row.tag);
    // Kind-specific fields are stored as at load time: no notification reaches a handler yet,
    // because the table is applied before any handler is attached.
    switch (c.kind()) {
        case Kind::TextBox: {
            auto& t = static_cast<TextBox&>(c);
            // With caption and value both empty the text is still set, to an empty string.
            t.setText(row.caption.empty() ? row.value : row.caption);
            break;
        }
        case Kind::Label:
            static_cast<Label&>(c).setCaption(row.caption);
            break;
        case Kind::Frame:
            static_cast<Frame&>(c).setCaption(row.caption);
            break;
        case Kind::ListBox:
        case Kind::ComboBox: {
            auto& l = static_cast<ListControl&>(c);
            // Style first: it decides how Text and ListIndex behave.
            for (auto& [k, v] : row.props)
                if (k == "Style") setByName(c, row, k, v);
            // Entries go in before the index that selects among them: with items 一 and 二, value
            // "0" picks 一. An empty value makes no selection call at all, so it differs from "0".
            for (auto& item : row.items) l.AddItem(item);
            if (!row.value.empty()) l.setListIndex(base::CLng(base::Val(row.value)));
            if (c.kind() == Kind::ComboBox && !row.caption.empty()) static_cast<ComboBox&>(c).setText(row.caption);
            break;
        }
        case Kind::Timer:
            if (!row.value.empty()) static_cast<Timer&>(c).setInterval(base::CLng(base::Val(row.value)));
            break;
        case Kind::TabStrip: {
            auto& t = static_cast<TabStrip&>(c);
            // The caption "A|B" gives two tabs and wins over items, while StatusBar below prefers
            // items. The tabs must exist before the selection that refers to them.
            if (!row.caption.empty())
                t.setTabs(base::Split(row.caption, "|"));
            else if (!row.items.empty())
                t.setTabs(row.items);
            if (!row.value.empty()) t.setSelectedItem(base::CLng(base::Val(row.value)));
            break;
        }
        case Kind::StatusBar: {
            auto& s = static_cast<StatusBar&>(c);
            std::vector<std::string> texts = !row.items.empty()    ? row.items
                                             : row.caption.empty() ? std::vector<std::string>{}
                                                                   : base::Split(row.caption, "|");
            std::vector<StatusBar::Panel> panels;
            for (auto& t : texts) panels.push_back({t, 0, 0});
            // Without texts the control keeps the panels it was made with.
            if (!panels.empty()) s.setPanels(std::move(panels));
            break;
        }
        default:
            // Owner-drawn kinds read their fields by name; the bounds come before the value, as
            // a stored instance reads them, so a value outside the default range survives.
            for (auto& [k, v] : row.props)
                if (k == "Max" || k == "Min") setByName(c, row, k, v);
            if (!row.caption.empty())
                setByName(c, row, c.kind() == Kind::ProgressBar ? "Text" : "Caption", row.caption);
            // As with the caption, a value given to a kind without that property throws through
            // setByName.
            if (!row.value.empty()) setByName(c, row, "Value", row.value);
            break;
    }
    for (auto& [k, v] : row.props) {
        // Style was applied ahead of the entries; setting it again here would come after the index
        // and text that depend on it.
        if ((c.kind() == Kind::ListBox || c.kind() == Kind::ComboBox) && k == "Style") continue;
        if (c.kind() == Kind::ProgressBar && (k == "Max" || k == "Min")) continue;
        setByName(c, row, k, v);
    }
    // Coming after the props, the row's flags win over a props entry for the same property.
    c.setEnabled(row.enabled);
    c.setVisible(row.visible);
}

std::unique_ptr<Window> BuildWindow(const WindowTable& table, const ControlFactory& factory) {
    auto w = std::make_unique<Window>();
    w->Caption = table.Caption;
    w->geometry = table.geometry;
    w->font = table.font;
    w->BackColor = table.BackColor;
    int tab = 0;
    for (const ControlRow& row : table.rows) {
        // A given factory is the sole maker: when it returns null there is no fallback to the
        // standard kinds.
        std::unique_ptr<Control> c = factory ? factory(row.kind) : MakeStandardControl(row.kind);
        if (!c) throw std::invalid_argument(rowName(row) + ": no maker for kind " + KindName(row.kind));
        Control* container = nullptr;
        if (!row.container.empty()) {
            // The lookup sees just the rows added so far, so a row cannot name itself or a later
            // one.
            container = w->findByDisplayName(row.container);
            if (!container) throw std::invalid_argument(rowName(row) + ": no container " + row.container);
            if (!container->isContainer())
                throw std::invalid_argument(rowName(row) + ": " + row.container + " cannot hold controls");
        }
        // Set before ApplyRow, so that a font in the row can replace it.
        c->setFont(table.font);
        Control* raw;
        try {
            // Ownership passes to the window here; raw serves to finish the setup.
            raw = &w->add(std::move(c), row.name, row.index, container);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(rowName(row) + ": " + e.what());
        }
        // The counter advances for rows with an explicit index too, so tabIndex values -1, 7, -1
        // give 0, 7, 2.
        raw->setTabIndex(row.tabIndex >= 0 ? row.tabIndex : tab);
        ++tab;
        try {
            ApplyRow(*raw, row);
        } catch (const std::invalid_argument& e) {
            std::string m = e.what();
            // setByName has already put the row name in front; the prefix test keeps it from
            // appearing twice.
            throw std::invalid_argument(m.rfind(rowName(row) + ":", 0) == 0 ? m : rowName(row) + ": " + m);
        } catch (const std::exception& e) {
            // Other exception types are recast, so a caller has one type to catch for a row that
            // cannot be applied.
            throw std::invalid_argument(rowName(row) + ": " + e.what());
        }
    }
    return w;
}

}  // namespace ui
