#include "headfoot/header_footer.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "controls/check_box.h"
#include "engine/insert_document.h"
#include "engine/link_address.h"
#include "engine/page_numbers.h"
#include "engine/picture_file.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "form/settings.h"
#include "ui/standard_controls.h"
#include "word/color_split.h"
#include "word/constants.h"

namespace headfoot {

namespace {

using word::Ptr;

enum class Part { Header, Footer };
enum class Branch { Text, Picture, Clear };
// When an indexed block is worked on: its link is off; its link is off or the call's first-page
// flag of its kind is still clear; always.
enum class Gate { Unlinked, Flag, Always };

// One header or footer of the section: indexed (Headers(n) / Footers(n)), or the current one that
// the selection reaches after the seek.
struct Block {
    bool current;
    long n;
};

struct Walk {
    engine::TaskContext& c;
    Ptr<word::Document> doc;
    std::string sStr;
    std::string optTask;
    bool FirstPageHeaderDone = false;
    bool FirstPageFooterDone = false;
    long secIndex = 0;
    // The kinds of footer (1 primary, 2 first page, 3 even pages) the section's footer blocks worked
    // on: each gets its page number once the section's blocks are done, so that no later block's
    // emptying takes away a number an earlier one added.
    std::set<long> numberKinds;
    // Every header or footer the walk wrote, by the section that owns its text and its kind, in the
    // order written: each gets the panel's link.
    std::vector<std::pair<long, long>> written;

    word::ErrorModes& E() { return c.E; }
    form::MainWindow& mw() { return c.mw; }
    word::Application& app() { return c.app; }
};

int Check(const form::MainWindow& mw, const char* name, int index) {
    return mw.get<controls::CheckBox>(name, index).Value();
}
const std::string& BoxText(const form::MainWindow& mw, const char* name, int index) {
    return mw.get<ui::TextBox>(name, index).Text();
}
int ListIndexOf(const form::MainWindow& mw, const char* name, int index) {
    return mw.get<ui::ComboBox>(name, index).ListIndex();
}

std::string SelectedEntry(const form::MainWindow& mw) {
    const auto& queue = mw.get<ui::ListBox>("lstPatchOpt", 1);
    return queue.List(queue.ListIndex());
}
bool Holds(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

Ptr<word::HeaderFooter> Hf(const Ptr<word::Section>& sec, Part part, long n) {
    return (part == Part::Header ? sec->Headers() : sec->Footers())->Item(n);
}

void Seek(Walk& w, long view) {
    w.E().step([&] { w.doc->ActiveWindow()->ActivePane()->View()->SeekView(view); });
}
long SeekOf(Part part) {
    return part == Part::Header ? word::seek::CurrentPageHeader : word::seek::CurrentPageFooter;
}

// Name, size, bold, italic and colour of a text box onto a font; the colour is one step, skipped
// whole when the box holds a colour that cannot be split (a system colour).
template <class GetFont>
void ApplyFont(word::ErrorModes& E, GetFont font, const ui::TextBox& box) {
    const ui::Font& f = box.font();
    E.step([&] { font()->Name(f.Name); });
    E.step([&] { font()->Size(static_cast<float>(f.Size)); });
    E.step([&] { font()->Bold(f.Bold ? word::True : word::False); });
    E.step([&] { font()->Italic(f.Italic ? word::True : word::False); });
    E.step([&] {
        const int32_t colour = static_cast<int32_t>(box.ForeColor());
        const int16_t r = 1, g = 2, b = 3;
        font()->Color(word::RGB(static_cast<int16_t>(word::ColorRGB(colour, r)),
                                static_cast<int16_t>(word::ColorRGB(colour, g)),
                                static_cast<int16_t>(word::ColorRGB(colour, b))));
    });
}

// Page numbers at the end of a footer block: the block's kind is noted, and the section's noted kinds
// are numbered after its last footer block (NumberSection below).
void PageNumberStep(Walk& w, Block b) {
    w.numberKinds.insert(b.current ? word::headerfooter::Primary : b.n);
}

// The page numbers of one section, as the footer panel's position list says: into the header or footer
// of each kind the section's footer blocks worked on, so that every kind of page the section shows is
// numbered (engine/page_numbers.h gives none to one that has a number or shows the previous section's).
void NumberSection(Walk& w, const Ptr<word::Section>& sec, bool picture) {
    auto& mw = w.mw();
    std::set<long> kinds;
    kinds.swap(w.numberKinds);
    if (kinds.empty() || Check(mw, "chkTitle", picture ? 11 : 9) != 1) return;
    const int position = ListIndexOf(mw, "cmbSet", picture ? 6 : 4);
    const long alignment = ListIndexOf(mw, "cmbSet", picture ? 7 : 5);
    for (long kind : kinds) engine::NumberHeaderFooter(w.E(), sec, position, kind, alignment);
}

void TextBlock(Walk& w, const Ptr<word::Section>& sec, Part part, Block b) {
    auto& E = w.E();
    auto& mw = w.mw();
    auto& app = w.app();
    const bool footer = part == Part::Footer;
    auto range = [&] { return Hf(sec, part, b.n)->Range(); };
    const int clearValue = Check(mw, "chkPage", footer ? 4 : 2);
    if (footer ? clearValue != 0 : clearValue == 1) {
        if (!b.current) {
            E.step([&] { range()->Text(""); });
        } else {
            Seek(w, SeekOf(part));
            E.step([&] { app.Selection()->WholeStory(); });
            E.step([&] { app.Selection()->Text(""); });
        }
    }
    if (Check(mw, "chkInsertHeaderOrFooter", footer ? 1 : 0) == 1) {
        word::InsertFileArgs a;
        a.FileName = BoxText(mw, "txtInsertHeaderOrFooter", footer ? 1 : 0);
        a.Range = "";
        a.ConfirmConversions = word::False;
        a.Link = word::False;
        a.Attachment = word::False;
        E.step([&] { app.Selection()->InsertFile(a); });
    } else {
        const auto& box = mw.get<ui::TextBox>("txtPage", footer ? 2 : 0);
        if (!b.current) {
            E.step([&] { range()->InsertAfter(box.Text()); });
            ApplyFont(
                E, [&] { return range()->Font(); }, box);
        } else {
            E.step([&] { app.Selection()->HeaderFooter()->Range()->Select(); });
            E.step([&] { app.Selection()->MoveRight(); });
            E.step([&] { app.Selection()->TypeText(box.Text()); });
            E.step([&] { app.Selection()->WholeStory(); });
            ApplyFont(
                E, [&] { return app.Selection()->Font(); }, box);
        }
    }
    const long alignment = ListIndexOf(mw, "cmbAlign", footer ? 1 : 0);
    if (alignment >= 0 && alignment <= 4) {
        if (!b.current)
            E.step([&] { range()->ParagraphFormat()->Alignment(alignment); });
        else
            E.step([&] { app.Selection()->ParagraphFormat()->Alignment(alignment); });
    }
    if (footer) PageNumberStep(w, b);
}

void PictureHeaderBlock(Walk& w, const Ptr<word::Section>& sec, Block b) {
    auto& E = w.E();
    auto& mw = w.mw();
    auto& app = w.app();
    // The current block empties the header the selection is in, but its picture goes to the primary one.
    const long n = b.current ? word::headerfooter::Primary : b.n;
    if (Check(mw, "chkPage", 1) == 1) {
        if (!b.current) {
            E.step([&] { Hf(sec, Part::Header, n)->Range()->Text(""); });
        } else {
            Seek(w, word::seek::CurrentPageHeader);
            E.step([&] { app.Selection()->WholeStory(); });
            E.step([&] { app.Selection()->Text(""); });
        }
    }
    if (Check(mw, "chkTitle", 23) == 1) {
        PictureOwner header, range;
        E.step([&] { header.header = Hf(sec, Part::Header, n); });
        E.step([&] { YMPicReplace(w.c, w.doc, header); });
        E.step([&] { range.range = Hf(sec, Part::Header, n)->Range(); });
        E.step([&] { YMPicReplace(w.c, w.doc, range); });
        return;
    }
    const std::string file = BoxText(mw, "txtPage", 1);
    E.step([&] { Hf(sec, Part::Header, n)->Range()->InlineShapes()->AddPicture(file, word::False, word::True); });
}

void PictureFooterBlock(Walk& w, const Ptr<word::Section>& sec, Block b) {
    auto& E = w.E();
    auto& mw = w.mw();
    auto& app = w.app();
    auto range = [&] { return Hf(sec, Part::Footer, b.n)->Range(); };
    if (Check(mw, "chkPage", 3) == 1) {
        if (!b.current) {
            E.step([&] { range()->Text(""); });
        } else {
            Seek(w, word::seek::CurrentPageFooter);
            E.step([&] { app.Selection()->WholeStory(); });
            E.step([&] { app.Selection()->Text(""); });
        }
    }
    const std::string file = BoxText(mw, "txtPage", 3);
    if (!b.current) {
        E.step([&] { range()->InlineShapes()->AddPicture(file, word::False, word::True); });
        E.step([&] { range()->ParagraphFormat()->Alignment(word::align::Center); });
    } else {
        E.step([&] { app.Selection()->InlineShapes()->AddPicture(file, word::False, word::True); });
        E.step([&] { app.Selection()->ParagraphFormat()->Alignment(word::align::Center); });
    }
    PageNumberStep(w, b);
}

void ClearBlock(Walk& w, const Ptr<word::Section>& sec, Part part, Block b) {
    auto& E = w.E();
    auto& app = w.app();
    if (!b.current) {
        // The block's range was selected before the block.
        E.step([&] { Hf(sec, part, b.n)->Range()->Delete(); });
        return;
    }
    Seek(w, SeekOf(part));
    E.step([&] { app.Selection()->WholeStory(); });
    E.step([&] { app.Selection()->Delete(); });
}

// The section whose header (footer) of kind n the walk's section shows: itself, or the one its links
// lead back to. A link that cannot be read ends the way back there.
long OwnerOf(Walk& w, Part part, long n) {
    long k = w.secIndex;
    while (k > 1 && w.E().value(false, [&] {
        return Hf(w.doc->Range()->Sections()->Item(k), part, n)->LinkToPrevious() != word::False;
    }))
        --k;
    return k;
}

// A call works on headers or on footers, never both: the section and the kind name the one written.
void Wrote(Walk& w, long owner, long n) {
    const std::pair<long, long> key{owner, n};
    if (std::find(w.written.begin(), w.written.end(), key) == w.written.end()) w.written.push_back(key);
}

// One branch on one section: the seek, then the blocks of the section's layout.
void RunBranch(Walk& w, const Ptr<word::Section>& sec, Part part, Branch branch) {
    auto& E = w.E();
    Seek(w, SeekOf(part));
    auto block = [&](Block b) {
        switch (branch) {
            case Branch::Text:
                TextBlock(w, sec, part, b);
                break;
            case Branch::Picture:
                if (part == Part::Header)
                    PictureHeaderBlock(w, sec, b);
                else
                    PictureFooterBlock(w, sec, b);
                break;
            case Branch::Clear:
                ClearBlock(w, sec, part, b);
                break;
        }
    };
    // A link that cannot be read is no leave to write: the header may show another section's text.
    auto unlinked = [&](long n) {
        return E.value(false, [&] { return Hf(sec, part, n)->LinkToPrevious() == word::False; });
    };
    auto indexed = [&](long n, Gate gate) {
        bool& flag = part == Part::Header ? w.FirstPageHeaderDone : w.FirstPageFooterDone;
        bool go = true;
        bool own = true;
        if (gate == Gate::Unlinked) go = unlinked(n);
        if (gate == Gate::Flag) {
            own = unlinked(n);
            go = own || !flag;
        }
        if (!go) return;
        E.step([&] { Hf(sec, part, n)->Range()->Select(); });
        if (branch != Branch::Clear) Wrote(w, own ? w.secIndex : OwnerOf(w, part, n), n);
        block(Block{false, n});
        if (gate == Gate::Flag) flag = true;
    };
    auto current = [&] {
        if (E.value(false, [&] { return w.app().Selection()->HeaderFooter()->LinkToPrevious() == word::False; })) {
            // The current header is the primary one; the picture header's goes there too.
            if (branch != Branch::Clear) Wrote(w, w.secIndex, word::headerfooter::Primary);
            block(Block{true, word::headerfooter::Primary});
        }
    };
    auto oddEven = [&] {
        return E.test([&] { return sec->PageSetup()->OddAndEvenPagesHeaderFooter() == word::True; });
    };
    auto firstPage = [&] {
        return E.test([&] { return sec->PageSetup()->DifferentFirstPageHeaderFooter() == word::True; });
    };
    const bool clear = branch == Branch::Clear;
    // The clear branches pass over the first-page flags; the header clears the first-page header of
    // both layouts unlike the footer in the one and like it in the other.
    const Gate firstOfBoth = clear ? (part == Part::Header ? Gate::Always : Gate::Unlinked) : Gate::Flag;
    const Gate firstOnly = clear ? (part == Part::Header ? Gate::Unlinked : Gate::Always) : Gate::Flag;
    using word::headerfooter::EvenPages;
    using word::headerfooter::FirstPage;
    using word::headerfooter::Primary;
    if (oddEven() && firstPage()) {
        indexed(Primary, Gate::Unlinked);
        indexed(EvenPages, Gate::Unlinked);
        indexed(FirstPage, firstOfBoth);
    } else if (oddEven()) {
        indexed(Primary, Gate::Unlinked);
        indexed(EvenPages, Gate::Unlinked);
    } else if (firstPage()) {
        current();
        indexed(FirstPage, firstOnly);
    } else {
        current();
    }
}

// A document the engine opens, without a password, as the insertion would read it. The document in
// hand is open already and counts as readable.
bool InsertableDocument(engine::TaskContext& c, const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    if (std::filesystem::equivalent(path, c.file.Path, ec) && !ec) return true;
    word::OpenArgs o;
    o.FileName = path;
    o.ConfirmConversions = word::False;
    o.ReadOnly = word::True;
    o.AddToRecentFiles = word::False;
    o.PasswordDocument = std::string(form::settings::kDummyOpenPassword);
    o.Visible = word::False;
    word::ErrorModes probe;  // ignores, whatever mode the road is in
    Ptr<word::Document> opened;
    if (!probe.step([&] { opened = c.app.Documents()->Open(o); }) || !opened) return false;
    probe.step([&] { opened->Close(word::savechanges::DoNotSave); });
    return true;
}

struct FinishRow {
    std::string_view taskWord;
    int ruleBox;  // chkTitle
    int linkBox;  // txtPage
    bool pictures;
};
constexpr FinishRow kFinishRows[] = {
    {"文字页眉", 22, 4, false},
    {"图片页眉", 21, 5, true},
    {"文字页脚", 10, 6, false},
    {"图片页脚", 12, 7, true},
};

// After the walk: the rule lines of the header style, then the panel's link.
void RulesAndLinks(Walk& w) {
    auto& E = w.E();
    auto& mw = w.mw();
    for (const FinishRow& row : kFinishRows) {
        if (w.optTask != row.taskWord) continue;
        if (Check(mw, "chkTitle", row.ruleBox) == 1) engine::ClearHeaderRule(E, w.doc);
        const engine::LinkTarget link = engine::LinkAddress(BoxText(mw, "txtPage", row.linkBox));
        if (link.kind == engine::LinkTarget::Kind::Refused) {
            engine::LogDocError(mw.paths, engine::ProblemLine(w.c.file.Path, w.c.task.taskWord, engine::kLinkRefused));
            return;
        }
        if (link.kind != engine::LinkTarget::Kind::Address) return;
        const std::string& address = link.address;
        // Every header (footer) the walk wrote gets the link: on its whole text, or on each of its inline
        // pictures.
        const Part part = row.taskWord.find("页眉") != std::string_view::npos ? Part::Header : Part::Footer;
        for (const auto& [owner, n] : w.written) {
            auto hf = [&] { return Hf(w.doc->Range()->Sections()->Item(owner), part, n); };
            if (!row.pictures) {
                E.step([&] { w.doc->Hyperlinks()->Add(hf()->Range(), address, std::string()); });
                continue;
            }
            const long count = E.value(0L, [&] { return hf()->Range()->InlineShapes()->Count(); });
            for (long i = 1; i <= count; ++i)
                E.step([&] {
                    w.doc->Hyperlinks()->Add(hf()->Range()->InlineShapes()->Item(i)->Range(), address, std::string());
                });
        }
        return;
    }
}

// What the task takes from outside the document, checked before anything of it is changed: the picture
// of a picture header or footer, the document a text header or footer inserts. One that cannot be used
// gives the document its line and leaves it as it was.
bool InputsUsable(engine::TaskContext& c, const std::string& optTask) {
    auto& mw = c.mw;
    const char* refused = nullptr;
    if (optTask == "图片页眉" && !engine::PictureUsable(BoxText(mw, "txtPage", 1))) refused = kHeaderPictureUnusable;
    if (optTask == "图片页脚" && !engine::PictureUsable(BoxText(mw, "txtPage", 3))) refused = kFooterPictureUnusable;
    const bool footer = optTask == "文字页脚";
    if ((optTask == "文字页眉" || footer) && Check(mw, "chkInsertHeaderOrFooter", footer ? 1 : 0) == 1 &&
        !InsertableDocument(c, BoxText(mw, "txtInsertHeaderOrFooter", footer ? 1 : 0)))
        refused = engine::msg::kInsertUnreadable;
    if (!refused) return true;
    engine::LogDocError(mw.paths, engine::ProblemLine(c.file.Path, c.task.taskWord, refused));
    c.failed = true;
    return false;
}

}  // namespace

void YMAndYJAndSY(engine::TaskContext& c, const word::Ptr<word::Document>& doc, const std::string& sStr,
                  const std::string& optTask) {
    word::ErrorModes& E = c.E;
    if (!InputsUsable(c, optTask)) return;
    const word::ErrorMode kept = E.mode();
    E.set(word::ErrorMode::Ignore);
    Walk w{c, doc, sStr, optTask};
    E.step([&] { doc->Activate(); });
    if (E.test([&] { return doc->ActiveWindow()->View()->Type() != word::view::Print; }))
        E.step([&] { doc->ActiveWindow()->View()->Type(word::view::Print); });
    Ptr<word::Sections> sections;
    E.step([&] { sections = doc->Range()->Sections(); });
    const long count = sections ? E.value(0L, [&] { return sections->Count(); }) : 0;
    WatermarkWalk watermarks = StartWatermarks(c, doc, optTask);
    for (long i = 1; i <= count; ++i) {
        Ptr<word::Section> sec;
        if (!E.step([&] { sec = sections->Item(i); }) || !sec) continue;
        w.secIndex = i;
        E.step([&] { sec->Range()->Select(); });
        if (Holds(SelectedEntry(c.mw), "页眉")) {
            if (optTask == "文字页眉")
                RunBranch(w, sec, Part::Header, Branch::Text);
            else if (optTask == "图片页眉")
                RunBranch(w, sec, Part::Header, Branch::Picture);
            else if (optTask == "清除页眉")
                RunBranch(w, sec, Part::Header, Branch::Clear);
        }
        if (Holds(SelectedEntry(c.mw), "页脚")) {
            if (optTask == "文字页脚")
                RunBranch(w, sec, Part::Footer, Branch::Text);
            else if (optTask == "图片页脚")
                RunBranch(w, sec, Part::Footer, Branch::Picture);
            else if (optTask == "清除页脚")
                RunBranch(w, sec, Part::Footer, Branch::Clear);
            NumberSection(w, sec, optTask == "图片页脚");
        }
        E.step([&] { tSY(c, doc, sStr, optTask, sec, watermarks); });
    }
    EndWatermarks(c, watermarks);
    RulesAndLinks(w);
    E.step([&] { doc->ActiveWindow()->ActivePane()->View()->SeekView(word::seek::MainDocument); });
    E.step([&] { doc->ActiveWindow()->View()->Type(word::view::Print); });
    E.set(kept);
}

void HeaderFooterTask(engine::TaskContext& c) {
    c.mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
    YMAndYJAndSY(c, c.doc, c.file.Path, std::string(c.task.taskWord));
}

void AddOperations(engine::OperationTable& table) {
    for (form::TaskKind kind : {form::TaskKind::TextHeader, form::TaskKind::PictureHeader, form::TaskKind::ClearHeader,
                                form::TaskKind::TextFooter, form::TaskKind::PictureFooter, form::TaskKind::ClearFooter,
                                form::TaskKind::TextWatermark, form::TaskKind::PictureWatermark,
                                form::TaskKind::ClearWatermark})
        table[kind] = HeaderFooterTask;
}

}  // namespace headfoot
