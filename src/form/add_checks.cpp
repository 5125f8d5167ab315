#include "form/add_checks.h"

#include "base/text.h"
#include "ui/standard_controls.h"

namespace form {

AddReaction Message(std::string text, int icon, std::string title) {
    AddReaction r;
    r.kind = AddReaction::Kind::Message;
    r.text = std::move(text);
    r.icon = icon;
    r.title = std::move(title);
    return r;
}

namespace {
AddReaction OnControl(AddReaction::Kind kind, std::string control, int index) {
    AddReaction r;
    r.kind = kind;
    r.control = std::move(control);
    r.index = index;
    return r;
}
}  // namespace

AddReaction Focus(std::string control, int index) {
    return OnControl(AddReaction::Kind::Focus, std::move(control), index);
}
AddReaction Chooser(std::string control, int index) {
    return OnControl(AddReaction::Kind::Chooser, std::move(control), index);
}
AddReaction ClearText(std::string control, int index) {
    return OnControl(AddReaction::Kind::ClearText, std::move(control), index);
}
AddReaction Enable(std::string control, int index) {
    return OnControl(AddReaction::Kind::Enable, std::move(control), index);
}

std::string TextOf(const ui::Window& w, std::string_view control, int index) {
    ui::Control& c = w.get(control, index);
    if (auto* t = dynamic_cast<ui::TextBox*>(&c)) return t->Text();
    if (auto* cb = dynamic_cast<ui::ComboBox*>(&c)) return cb->Text();
    if (auto* l = dynamic_cast<ui::Label*>(&c)) return l->Caption();
    if (auto* lb = dynamic_cast<ui::ListBox*>(&c)) return lb->Text();
    return c.property("Text").value_or(c.property("Caption").value_or(""));
}

std::function<bool(const ui::Window&)> Blank(std::string control, int index) {
    return [control = std::move(control), index](const ui::Window& w) {
        return base::Trim(TextOf(w, control, index)).empty();
    };
}

std::function<bool(const ui::Window&)> Empty(std::string control, int index) {
    return [control = std::move(control), index](const ui::Window& w) { return TextOf(w, control, index).empty(); };
}

std::function<bool(const ui::Window&)> CheckValue(std::string control, int index, int v) {
    return [control = std::move(control), index, v](const ui::Window& w) {
        auto value = w.get(control, index).property("Value");
        return value && std::stoi(*value) == v;
    };
}

std::function<bool(const ui::Window&)> Selected(std::string control, int index) {
    return [control = std::move(control), index](const ui::Window& w) {
        auto value = w.get(control, index).property("Value");
        return value && ui::PropertyBool(*value);
    };
}

const std::vector<AddCheck>& AddCheckTable::checks(int button) const {
    static const std::vector<AddCheck> none;
    auto it = rows_.find(button);
    return it == rows_.end() ? none : it->second;
}

namespace {

void React(const AddReaction& r, ui::Window& w, ui::Dialogs& dialogs) {
    switch (r.kind) {
        case AddReaction::Kind::Message:
            dialogs.MsgBox(r.text, ui::vbOKOnly | r.icon, r.title);
            break;
        case AddReaction::Kind::Focus: {
            ui::Control& c = w.get(r.control, r.index);
            // A field a loaded task-settings file left disabled cannot take the focus.
            if (c.acceptsInput()) c.SetFocus();
            break;
        }
        case AddReaction::Kind::Chooser:
            w.get(r.control, r.index).raise(ui::Event::Click);
            break;
        case AddReaction::Kind::ClearText: {
            ui::Control& c = w.get(r.control, r.index);
            if (auto* t = dynamic_cast<ui::TextBox*>(&c))
                t->setText("");
            else if (auto* cb = dynamic_cast<ui::ComboBox*>(&c))
                cb->setText("");
            else
                c.setProperty("Text", "");
            break;
        }
        case AddReaction::Kind::Enable:
            w.get(r.control, r.index).setEnabled(true);
            break;
    }
}

}  // namespace

bool RunAddChecks(const std::vector<AddCheck>& checks, ui::Window& w, ui::Dialogs& dialogs) {
    for (const AddCheck& check : checks) {
        if (!check.fails || !check.fails(w)) continue;
        for (const AddReaction& r : check.reactions) React(r, w, dialogs);
        return false;
    }
    return true;
}

}  // namespace form
