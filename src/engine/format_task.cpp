#include "engine/format_task.h"

#include <cmath>
#include <functional>
#include <optional>

#include "base/number.h"
#include "controls/check_box.h"
#include "engine/page_numbers.h"
#include "form/main_form.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"
#include "word/color_split.h"
#include "word/constants.h"
#include "word/numbered_paragraphs.h"

namespace engine {

using word::Ptr;

float AppliedFontSize(double labelSize) {
    const double s = std::round(labelSize * 10000.0) / 10000.0;
    if (s > 12) return static_cast<float>(base::RoundHalfEven(s));
    static constexpr struct {
        double read, applied;
    } kScreenSizes[] = {{10.8, 10.5}, {7.8, 7.5}, {6.6, 6.5}, {5.4, 5.5}, {4.8, 5.0}};
    for (const auto& k : kScreenSizes)
        if (s == k.read) return static_cast<float>(k.applied);
    return static_cast<float>(s);
}

bool IsEmptyParagraphText(const std::string& text) {
    // U+3000 is E3 80 80 in UTF-8.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') continue;
        if (text.compare(i, 3, "\xE3\x80\x80") == 0) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

namespace {

// How many characters at the end of a text are blanks of the search's "^w": spaces, tabs, no-break and
// ideographic spaces.
long TrailingBlanks(const std::string& text) {
    long n = 0;
    std::size_t end = text.size();
    while (end > 0) {
        if (text[end - 1] == ' ' || text[end - 1] == '\t') {
            --end;
        } else if (end >= 2 && text.compare(end - 2, 2, "\xC2\xA0") == 0) {
            end -= 2;
        } else if (end >= 3 && text.compare(end - 3, 3, "\xE3\x80\x80") == 0) {
            end -= 3;
        } else {
            break;
        }
        ++n;
    }
    return n;
}

long CharacterCount(const std::string& text) {
    long n = 0;
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

// The panel as the steps read it, live.
struct Panel {
    const form::MainWindow& mw;
    bool ticked(int box) const { return mw.get<controls::CheckBox>("chkTitle", box).Value() == 1; }
    const ui::ComboBox& list(int i) const { return mw.get<ui::ComboBox>("cmbSet", i); }
    int index(int i) const { return list(i).ListIndex(); }
    // A list on the leave-unchanged entry (wherever a sorted list puts it); no entry applies.
    bool keeps(int i) const {
        const auto& l = list(i);
        return l.ListIndex() >= 0 && l.List(l.ListIndex()) == form::kKeepUnchanged;
    }
    const std::string& text(int box) const { return mw.get<ui::TextBox>("txtSet", box).Text(); }
    double value(int box) const { return base::Val(text(box)); }
    std::optional<double> valueOrBlank(int box) const { return base::ValOrBlank(text(box)); }
    const ui::Label& sample(int i) const { return mw.get<ui::Label>("lblExp", i); }
};

struct Task {
    TaskContext& c;
    Panel p;
    word::ErrorModes& E;
    word::Application& app;
    const Ptr<word::Document>& doc;

    explicit Task(TaskContext& ctx) : c(ctx), p{ctx.mw}, E(ctx.E), app(ctx.app), doc(ctx.doc) {}

    Ptr<word::Range> paragraph(long n) { return doc->Paragraphs()->Item(n)->Range(); }
    Ptr<word::ParagraphFormat> body() { return app.Selection()->ParagraphFormat(); }

    // ---- clean-up ----

    // One replace-all over the main text through the selection's Find. The find carries only this
    // step's criteria: formatting that an earlier step or task left on the shared object is cleared
    // first, and the no-underline criterion is cleared again after its step.
    void ReplaceAll(const char* find, const char* replacement, bool noUnderline) {
        Ptr<word::Find> f;
        if (!E.step([&] { f = app.Selection()->Find(); }) || !f) return;
        E.step([&] { f->ClearFormatting(); });
        E.step([&] { f->Replacement()->ClearFormatting(); });
        if (noUnderline) E.step([&] { f->Font()->Underline(word::underline::None); });
        E.step([&] { f->Text(find); });
        E.step([&] { f->Replacement()->Text(replacement); });
        E.step([&] { f->Forward(word::True); });
        E.step([&] { f->Wrap(word::wrap::Continue); });
        E.step([&] { f->Format(noUnderline ? word::True : word::False); });
        E.step([&] { f->MatchCase(word::False); });
        E.step([&] { f->MatchWholeWord(word::False); });
        E.step([&] { f->MatchByte(word::True); });
        E.step([&] { f->MatchWildcards(word::False); });
        E.step([&] { f->MatchSoundsLike(word::False); });
        E.step([&] { f->MatchAllWordForms(word::False); });
        word::FindExecuteArgs a;
        a.Replace = word::replace::All;
        E.step([&] { f->Execute(a); });
        if (noUnderline) E.step([&] { f->ClearFormatting(); });
    }

    void Spaces() {
        if (!p.ticked(2)) return;
        switch (p.index(9)) {
            case 0:
                ReplaceAll(" ", "", false);
                break;
            case 1:
                ReplaceAll(" ", "", true);
                break;
            case 2:
                ReplaceAll("^p^w", "^p", false);
                ReplaceAll("^w^p", "^p", false);
                LastParagraphTrailingSpace();
                break;
            case 3:
                ReplaceAll("^p^w", "^p", false);
                break;
            case 4:
                ReplaceAll("^w^p", "^p", false);
                LastParagraphTrailingSpace();
                break;
            default:
                break;
        }
    }

    // The blanks before the last paragraph's mark go like those before every other mark; an engine whose
    // search does not see the document's last mark leaves them, so they are looked at here. Only what
    // reads back as blanks is deleted.
    void LastParagraphTrailingSpace() {
        const long n = E.value(0L, [&] { return doc->Paragraphs()->Count(); });
        if (n < 1) return;
        Ptr<word::Range> last;
        std::string text;
        if (!E.step([&] { last = paragraph(n); }) || !last || !E.step([&] { text = last->Text(); })) return;
        const long mark = !text.empty() && text.back() == '\r' ? 1 : 0;
        const long blanks = TrailingBlanks(text.substr(0, text.size() - static_cast<std::size_t>(mark)));
        if (blanks == 0) return;
        const long end = E.value(-1L, [&] { return last->End(); });
        if (end - mark - blanks < 0) return;
        Ptr<word::Range> tail;
        if (!E.step([&] { tail = doc->Range(end - mark - blanks, end - mark); }) || !tail) return;
        std::string seen;
        if (!E.step([&] { seen = tail->Text(); })) return;
        if (!seen.empty() && TrailingBlanks(seen) == blanks && CharacterCount(seen) == blanks)
            E.step([&] { tail->Delete(); });
    }

    void LineBreaks() {
        if (!p.ticked(5)) return;
        // A manual line break becoming a paragraph mark changes the main text's characters.
        c.allowed.Allow(word::StoryKind::Main, static_cast<word::ContentSet>(word::Content::MainText));
        ReplaceAll("^l", "^p", false);
        c.mw.pump.DoEvents();
    }

    // From the last paragraph to the first, so a deletion never moves a paragraph not yet looked at:
    // a run of empty lines goes whole. A paragraph whose text cannot be read stays.
    void EmptyParagraphs() {
        if (!p.ticked(3)) return;
        Ptr<word::Paragraphs> paras;
        if (E.step([&] { paras = doc->Paragraphs(); }) && paras) {
            const long n = E.value(0L, [&] { return paras->Count(); });
            for (long i = n; i >= 1; --i) {
                Ptr<word::Range> r;
                if (!E.step([&] { r = paras->Item(i)->Range(); }) || !r) continue;
                std::string text;
                if (!E.step([&] { text = r->Text(); })) continue;
                if (IsEmptyParagraphText(text)) E.step([&] { r->Delete(); });
            }
        }
        c.mw.pump.DoEvents();
    }

    void Fields() {
        if (!p.ticked(4)) return;
        // Fields and links become their text, brought up to date first.
        c.allowed.Allow(word::StoryKind::Main, word::kAllFields | word::Content::MainText | word::Content::Hyperlinks);
        if (E.test([&] { return doc->Range()->Fields()->Count() > 0; }))
            E.step([&] { doc->Range()->Fields()->Unlink(); });
        Ptr<word::Shapes> shapes;
        if (!E.step([&] { shapes = doc->Shapes(); }) || !shapes) return;
        const long n = E.value(0L, [&] { return shapes->Count(); });
        for (long i = 1; i <= n; ++i) {
            Ptr<word::Shape> s;
            if (!E.step([&] { s = shapes->Item(i); }) || !s) continue;
            const long type = E.value(0L, [&] { return s->Type(); });
            if (type != word::shape::AutoShape && type != word::shape::Freeform && type != word::shape::TextBox)
                continue;
            if (E.value(word::False, [&] { return s->TextFrame()->HasText(); }) == word::False) continue;
            if (E.test([&] { return s->TextFrame()->TextRange()->Fields()->Count() > 0; }))
                E.step([&] { s->TextFrame()->TextRange()->Fields()->Unlink(); });
        }
    }

    // ---- title, subtitle and body fonts ----

    // Name, style and size of a sample label onto a font, each unless its list keeps it.
    void FontStep(const std::function<Ptr<word::Font>()>& target, int sample, int firstList) {
        const ui::Font& f = p.sample(sample).font();
        const float size = AppliedFontSize(f.Size);
        Ptr<word::Font> font;
        if (!E.step([&] { font = target(); }) || !font) return;
        if (!p.keeps(firstList)) E.step([&] { font->Name(f.Name); });
        if (!p.keeps(firstList + 1)) {
            E.step([&] { font->Bold(f.Bold ? word::True : word::False); });
            E.step([&] { font->Italic(f.Italic ? word::True : word::False); });
        }
        if (!p.keeps(firstList + 2)) E.step([&] { font->Size(size); });
    }

    // The sample's text colour, split and put together again (a system colour fails the step).
    void ColourStep(const std::function<Ptr<word::Font>()>& target, int sample) {
        E.step([&] {
            const auto c = static_cast<int32_t>(p.sample(sample).ForeColor());
            const int16_t r = 1, g = 2, b = 3;
            const long colour = word::RGB(static_cast<int16_t>(word::ColorRGB(c, r)),
                                          static_cast<int16_t>(word::ColorRGB(c, g)),
                                          static_cast<int16_t>(word::ColorRGB(c, b)));
            target()->Color(colour);
        });
    }

    // A heading paragraph: centred (unless it is the subtitle that had to be centred already), its
    // font and colour.
    void Heading(long n, int sample, int fontBox, int colourBox, int firstList, bool centre) {
        if (centre) E.step([&] { paragraph(n)->ParagraphFormat()->Alignment(word::align::Center); });
        auto font = [&] { return paragraph(n)->Font(); };
        if (p.ticked(fontBox)) FontStep(font, sample, firstList);
        if (p.ticked(colourBox)) ColourStep(font, sample);
    }

    // Title and subtitle; returns the last paragraph treated as one, after which the body starts (0: none,
    // the body is the whole text; -1: the headings take the whole document and there is no body).
    long Headings() {
        const bool title = p.ticked(0), subtitle = p.ticked(1);
        if (!title && !subtitle) return 0;
        const long count = E.value(0L, [&] { return doc->Paragraphs()->Count(); });
        long last = 0;
        if (title && count >= 1) {
            E.step([&] { paragraph(1)->Select(); });
            Heading(1, 0, 15, 16, 10, true);
            last = 1;
        }
        if (subtitle && count >= 2) {
            E.step([&] { paragraph(2)->Select(); });
            const bool onlyCentred = p.ticked(19);
            if (!onlyCentred ||
                E.test([&] { return paragraph(2)->ParagraphFormat()->Alignment() == word::align::Center; })) {
                Heading(2, 1, 17, 18, 13, !onlyCentred);
                last = 2;
            }
        }
        if (last > 0) {
            // The space between the headings and the body goes after the last heading.
            E.step([&] { paragraph(last)->ParagraphFormat()->LineUnitBefore(0.2f); });
            E.step([&] { paragraph(last)->ParagraphFormat()->LineUnitAfter(static_cast<float>(p.value(4))); });
        }
        // The body has nothing left when the last heading is the last paragraph.
        if (last > 0 && last >= count) return -1;
        return last;
    }

    void SelectBody(long last) {
        // Without headings the whole main text, wherever an earlier task left the selection.
        if (last == 0) {
            E.step([&] { doc->Range()->Select(); });
            return;
        }
        E.step([&] { app.Selection()->Start(paragraph(last)->End()); });
        E.step([&] { app.Selection()->End(doc->Range()->End()); });
    }

    void BodyFont() {
        if (p.index(0) == 5) return;
        auto font = [&] { return app.Selection()->Font(); };
        if (p.ticked(13)) FontStep(font, 2, 16);
        if (p.ticked(14)) ColourStep(font, 2);
    }

    // ---- body paragraphs ----

    void LineSpacing() {
        const int rule = p.index(8);
        if (rule >= 0 && rule <= 2) {
            E.step([&] { body()->LineSpacingRule(rule); });
        } else if (rule == 3 || rule == 4) {
            E.step([&] { body()->LineSpacing(static_cast<float>(p.value(3))); });
            E.step([&] { body()->LineSpacingRule(rule); });
            E.step([&] { body()->LineSpacing(static_cast<float>(p.value(3))); });
        } else if (rule == 5) {
            E.step([&] { body()->LineSpacing(app.LinesToPoints(static_cast<float>(p.value(3)))); });
            E.step([&] { body()->LineSpacingRule(rule); });
            E.step([&] { body()->LineSpacing(app.LinesToPoints(static_cast<float>(p.value(3)))); });
        }
    }

    void Alignment() {
        const int a = p.index(0);
        if (a >= 0 && a <= 4) E.step([&] { body()->Alignment(a); });
    }

    // The body's indents in points, read from this document: an indent that could not be read, or
    // that differs between the body's paragraphs, is not written back.
    struct Indents {
        std::optional<float> left, right;
    };
    Indents ReadIndents() {
        Indents in;
        float v = 0;
        if (E.step([&] { v = body()->LeftIndent(); }) && v != static_cast<float>(word::Undefined)) in.left = v;
        if (E.step([&] { v = body()->RightIndent(); }) && v != static_cast<float>(word::Undefined)) in.right = v;
        return in;
    }
    void WriteIndents(const Indents& in) {
        if (in.left) E.step([&] { body()->LeftIndent(*in.left); });
        if (in.right) E.step([&] { body()->RightIndent(*in.right); });
    }

    void SideIndent(int box, bool left) {
        const auto v = p.valueOrBlank(box);
        if (!v) return;
        auto chars = [&](float n) {
            if (left)
                body()->CharacterUnitLeftIndent(n);
            else
                body()->CharacterUnitRightIndent(n);
        };
        if (*v != 0) {
            E.step([&] { chars(static_cast<float>(*v)); });
            return;
        }
        if (!c.mode.formatZeroIndentKeepsPoints) {
            auto points = [&] {
                if (left)
                    body()->LeftIndent(0);
                else
                    body()->RightIndent(0);
            };
            for (int twice = 0; twice < 2; ++twice) {
                E.step(points);
                E.step([&] { chars(0); });
            }
            return;
        }
        const Indents in = ReadIndents();
        for (int twice = 0; twice < 2; ++twice) {
            WriteIndents(in);
            E.step([&] { chars(0); });
        }
    }

    void SpecialIndent() {
        const int kind = p.index(1);
        if (kind == 3) return;
        if (kind == 1 || kind == 2) {
            const float n = static_cast<float>(kind == 1 ? p.value(0) : -p.value(0));
            E.step([&] { body()->CharacterUnitFirstLineIndent(n); });
            return;
        }
        auto range = [&] { return app.Selection()->Range()->ParagraphFormat(); };
        for (int twice = 0; twice < 2; ++twice) {
            E.step([&] { range()->FirstLineIndent(0); });
            E.step([&] { range()->CharacterUnitFirstLineIndent(0); });
        }
    }

    void Spacing(int box, bool before) {
        const auto v = p.valueOrBlank(box);
        if (!v) return;
        auto lines = [&](float n) {
            if (before)
                body()->LineUnitBefore(n);
            else
                body()->LineUnitAfter(n);
        };
        if (*v != 0) {
            E.step([&] { lines(static_cast<float>(*v)); });
            return;
        }
        const Indents in = ReadIndents();
        for (int twice = 0; twice < 2; ++twice) {
            E.step([&] {
                if (before)
                    body()->SpaceBefore(0);
                else
                    body()->SpaceAfter(0);
            });
            E.step([&] { lines(0); });
        }
        WriteIndents(in);
    }

    void BodyParagraphs() {
        LineSpacing();
        Alignment();
        SideIndent(5, true);
        SideIndent(6, false);
        SpecialIndent();
        E.step([&] { body()->SpaceBeforeAuto(word::False); });
        E.step([&] { body()->SpaceAfterAuto(word::False); });
        Spacing(1, true);
        Spacing(2, false);
    }

    // ---- numbered paragraphs, page numbers, header rule ----

    void NumberedParagraphs() {
        if (!p.ticked(20)) return;
        E.step([&] { word::BoldNumberedParagraphs(doc, [&] { c.mw.pump.DoEvents(); }); });
    }

    // One number per section at most; the first-page branches number a document's first section
    // that has a first page of its own even when its first-page footer follows the previous one.
    void PageNumbers() {
        if (!p.ticked(7)) return;
        Ptr<word::Sections> sections;
        if (!E.step([&] { sections = doc->Range()->Sections(); }) || !sections) return;
        const long count = E.value(0L, [&] { return sections->Count(); });
        bool firstPageNumbered = false;
        for (long i = 1; i <= count; ++i) {
            Ptr<word::Section> sec;
            if (!E.step([&] { sec = sections->Item(i); }) || !sec) continue;
            bool numbered = false;
            auto number = [&] {
                if (!numbered) numbered = NumberSection(E, sec, p.index(2), p.index(3));
            };
            auto unlinked = [&](long n) {
                return E.test([&] { return sec->Footers()->Item(n)->LinkToPrevious() == word::False; });
            };
            const bool oddEven =
                E.test([&] { return sec->PageSetup()->OddAndEvenPagesHeaderFooter() == word::True; });
            const bool firstPage =
                E.test([&] { return sec->PageSetup()->DifferentFirstPageHeaderFooter() == word::True; });
            if (unlinked(word::headerfooter::Primary)) number();
            if (oddEven && !firstPage && unlinked(word::headerfooter::EvenPages)) number();
            if (firstPage && (unlinked(word::headerfooter::FirstPage) || !firstPageNumbered)) {
                number();
                firstPageNumbered = true;
            }
        }
    }

    void HeaderRule() {
        if (p.ticked(8)) ClearHeaderRule(E, doc);
    }

    void Run() {
        c.mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
        E.step([&] { doc->Activate(); });
        E.step([&] { app.ScreenUpdating(word::False); });
        if (c.mode.formatScreenUpdatingBack) E.step([&] { app.ScreenUpdating(word::True); });
        Spaces();
        LineBreaks();
        EmptyParagraphs();
        Fields();
        const long last = Headings();
        if (last >= 0) {
            SelectBody(last);
            BodyFont();
            BodyParagraphs();
        }
        NumberedParagraphs();
        PageNumbers();
        HeaderRule();
        if (c.mode.formatCollapseSelection) E.step([&] { app.Selection()->MoveRight(); });
    }
};

}  // namespace

void FormatTask(TaskContext& c) {
    Task(c).Run();
}

}  // namespace engine
