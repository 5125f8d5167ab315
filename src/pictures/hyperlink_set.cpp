/*
 * Reads the panel into one Settings value, then passes the links of the document and of its
 * text-holding shapes to Handler::Handle, which filters a link first and changes it only if it
 * passes. Word calls run through the error modes' step and value, so the walk goes on past a link
 * or shape that cannot be read. The caller's error mode is kept before the walk and put back after
 * it.
 */
#include "pictures/hyperlink_set.h"

#include <string>

#include "base/text.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "engine/link_address.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "pictures/picture_set.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace pictures {

using word::Ptr;

namespace {

struct Settings {
    bool pictures = false, text = false, byAddress = false;
    int layout = 8;
    std::string address;  // txtMatch(9), trimmed
    enum class Action { None, Replace, Clear } action = Action::None;
    bool withText = false;  // chkBtn(9)
    engine::LinkTarget target;
};

Settings Read(const form::MainWindow& mw) {
    // Only the value 1 counts as ticked.
    auto tick = [&](int i) { return mw.get<controls::CheckBox>("chkBtn", i).Value() == 1; };
    auto opt = [&](int i) { return mw.get<controls::OptionButton>("optBtn", i).Value(); };
    Settings s;
    s.pictures = tick(6);
    s.text = tick(7);
    s.byAddress = tick(8);
    s.layout = mw.get<ui::ComboBox>("cmbPicType").ListIndex();
    s.address = base::Trim(mw.get<ui::TextBox>("txtMatch", 9).Text());
    // With neither option chosen the action stays None, and Handle then leaves the links as they
    // are.
    if (opt(6))
        s.action = Settings::Action::Replace;
    else if (opt(7))
        s.action = Settings::Action::Clear;
    s.withText = tick(9);
    s.target = engine::LinkAddress(mw.get<ui::TextBox>("txtMatch", 10).Text());
    // A blank new address clears the links, keeping their text.
    if (s.action == Settings::Action::Replace && s.target.kind == engine::LinkTarget::Kind::Blank) {
        s.action = Settings::Action::Clear;
        // Without this a ticked chkBtn(9) would make the blank address delete the linked text as
        // well.
        s.withText = false;
    }
    return s;
}

// Holds references only, so the error modes and settings must outlive it.
struct Handler {
    word::ErrorModes& E;
    const Settings& s;

    // textBox: a link in a text box's text, whose text always stays.
    void Handle(const Ptr<word::Hyperlink>& link, const Ptr<word::Hyperlinks>& from, bool textBox) {
        long type = word::hyperlinktype::Range;
        if (!E.step([&] { type = link->Type(); })) return;
        const bool picture = type == word::hyperlinktype::Shape || type == word::hyperlinktype::InlineShape;
        if (picture) {
            if (!s.pictures) return;
            long wrap = -1;
            // The wrap type is read only for items 1 to 6. Item 7, item 8 and negative items are
            // decided without it, and item 0 passes on -1.
            if (type == word::hyperlinktype::Shape && s.layout >= 1 && s.layout <= 6 &&
                !E.step([&] { wrap = link->Shape()->WrapFormat()->Type(); }))
                return;
            if (!PictureLinkPasses(s.layout, type == word::hyperlinktype::InlineShape, wrap)) return;
        } else if (!s.text) {
            return;
        }
        if (s.byAddress) {
            std::string address;
            // The comparison is exact, including case. A blank filter address selects the links
            // whose own address is empty.
            if (!E.step([&] { address = link->Address(); }) || address != s.address) return;
        }
        if (s.action == Settings::Action::Replace) {
            // A floating shape gets a new link through the collection its old one came from; other
            // links have their address changed in place.
            if (type == word::hyperlinktype::Shape)
                E.step([&] { from->Add(link->Shape(), s.target.address, std::string()); });
            else
                E.step([&] { link->Address(s.target.address); });
            return;
        }
        if (s.action != Settings::Action::Clear) return;
        // Deleting the range removes the text along with its link. Pictures and text box links
        // skip this and lose only the link.
        if (!textBox && !picture && s.withText) {
            E.step([&] { link->Range()->Delete(); });
            return;
        }
        E.step([&] { link->Delete(); });
    }
};

}  // namespace

bool PictureLinkPasses(int item, bool inlinePicture, long wrapType) {
    if (item < 0 || item == 8) return true;
    // Item 7 must be tested before inline pictures are turned away below. For example, an inline
    // picture passes 7 but fails 3, while a floating one at 3 is left to FloatingPasses.
    if (item == 7) return inlinePicture;
    if (inlinePicture) return false;
    return FloatingPasses(item, wrapType);
}

void HyperlinkReplaceAndSet(engine::TaskContext& c, const Ptr<word::Document>& doc) {
    const Settings s = Read(c.mw);
    // Checked before the document is touched, and only for Replace, since clearing does not use
    // the new address.
    if (s.action == Settings::Action::Replace && s.target.kind == engine::LinkTarget::Kind::Refused) {
        engine::LogDocError(c.mw.paths, engine::ProblemLine(c.file.Path, c.task.taskWord, engine::kLinkRefused));
        c.failed = true;
        return;
    }
    word::ErrorModes& E = c.E;
    const word::ErrorMode kept = E.mode();
    E.set(word::ErrorMode::Ignore);
    Handler h{E, s};
    Ptr<word::Hyperlinks> links;
    E.step([&] { links = doc->Hyperlinks(); });
    const long count = links ? E.value(0L, [&] { return links->Count(); }) : 0;
    // Counts down because deleting a link renumbers those after it: going up through three links,
    // deleting item 1 would make the old second link item 1, and step 2 would miss it.
    for (long i = count; i >= 1; --i) {
        Ptr<word::Hyperlink> link;
        if (E.step([&] { link = links->Item(i); }) && link) h.Handle(link, links, false);
    }
    // The links in the text of text boxes and other shapes that hold text.
    Ptr<word::Shapes> shapes;
    E.step([&] { shapes = doc->Shapes(); });
    const long shapeCount = shapes ? E.value(0L, [&] { return shapes->Count(); }) : 0;
    for (long k = 1; k <= shapeCount; ++k) {
        Ptr<word::Shape> shape;
        if (!E.step([&] { shape = shapes->Item(k); }) || !shape) continue;
        const long type = E.value(0L, [&] { return shape->Type(); });
        if (type != word::shape::AutoShape && type != word::shape::Freeform && type != word::shape::TextBox) continue;
        // Compared with False rather than True, so any nonzero answer counts as text; a shape
        // whose answer cannot be read is passed over.
        if (E.value(word::False, [&] { return shape->TextFrame()->HasText(); }) == word::False) continue;
        Ptr<word::Hyperlinks> inner;
        if (!E.step([&] { inner = shape->TextFrame()->TextRange()->Hyperlinks(); }) || !inner) continue;
        const long n = E.value(0L, [&] { return inner->Count(); });
        for (long j = n; j >= 1; --j) {
            Ptr<word::Hyperlink> link;
            if (E.step([&] { link = inner->Item(j); }) && link) h.Handle(link, inner, true);
        }
    }
    // An early return added after the mode is set to Ignore would have to restore it too.
    E.set(kept);
}

void HyperlinkTask(engine::TaskContext& c) {
    c.mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
    HyperlinkReplaceAndSet(c, c.doc);
}

}  // namespace pictures
