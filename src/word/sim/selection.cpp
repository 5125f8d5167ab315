// The selection of the in-memory engine.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Besides blank and tab, this takes the ideographic space (0x3000) and the no-break space (0xA0)
// as gaps between words.
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == 0x3000 || c == 0xA0;
}
// A paragraph mark ends a line for any unit. Manual line breaks and page breaks count just for
// unit::Line, so Home by paragraph runs past them.
bool LineEnd(char16_t c, long u) {
    return c == u'\r' || (u == unit::Line && (c == u'\v' || c == u'\f'));
}

// The selection holds the application, not a document. Members fetch the active document through
// doc(), so one object follows whichever document is active at the time of the call.
class SimSelection : public Selection {
public:
    explicit SimSelection(std::shared_ptr<AppState> a) : a_(std::move(a)) {}

    word::Text Text() override {
        auto d = doc("Selection.Text");
        return U8(d->selStory->text.substr(d->sel->start, d->sel->end - d->sel->start));
    }
    void Text(const word::Text& v) override {
        auto d = doc("Selection.Text=", {Q(v)});
        const long s = d->sel->start;
        const std::u16string t = U16(v);
        d->edit(*d->selStory, s, d->sel->end, t);
        // The selection ends up covering the new text, with its end held within the story.
        d->select(d->selStory, s, std::min(s + static_cast<long>(t.size()), d->selStory->length()));
    }
    long Start() override { return doc("Selection.Start")->sel->start; }
    void Start(long v) override {
        auto d = doc("Selection.Start=", {N(v)});
        d->sel->start = std::clamp(v, 0L, d->selStory->length());
        // Moving one edge past the other drags the other along, so start <= end holds. With 5..8
        // selected, Start = 12 gives 12..12 and End = 3 gives 3..3, provided the story is long
        // enough.
        if (d->sel->end < d->sel->start) d->sel->end = d->sel->start;
    }
    long End() override { return doc("Selection.End")->sel->end; }
    void End(long v) override {
        auto d = doc("Selection.End=", {N(v)});
        d->sel->end = std::clamp(v, 0L, d->selStory->length());
        if (d->sel->start > d->sel->end) d->sel->start = d->sel->end;
    }
    Ptr<word::Range> Range() override {
        auto d = doc("Selection.Range");
        return MakeRange(d, d->selStory, d->sel->start, d->sel->end);
    }
    Ptr<word::Font> Font() override { return MakeFont(Where{doc("Selection.Font"), nullptr, nullptr}); }
    Ptr<word::ParagraphFormat> ParagraphFormat() override {
        return MakeParagraphFormat(Where{doc("Selection.ParagraphFormat"), nullptr, nullptr});
    }
    Ptr<word::Find> Find() override {
        // Called for its logging and its lookup of the active document; the result is not needed,
        // since MakeFind receives the application.
        doc("Selection.Find");
        return MakeFind(a_, nullptr, nullptr, nullptr, nullptr);
    }
    Ptr<word::Fields> Fields() override {
        auto d = doc("Selection.Fields");
        return MakeFields(d, d->selStory, d->sel->start, d->sel->end);
    }
    Ptr<word::HeaderFooter> HeaderFooter() override {
        auto d = doc("Selection.HeaderFooter");
        long k;
        int slot;
        // k and slot are filled by hfOwner and may be used only after it has returned true.
        if (!d->hfOwner(k, slot)) throw Error(4605, "此命令无效：所选内容不在页眉或页脚中");
        return MakeHeaderFooter(d, k, slot);
    }
    Ptr<word::InlineShapes> InlineShapes() override {
        auto d = doc("Selection.InlineShapes");
        return MakeInlineShapes(d, d->selStory, d->sel->start, d->sel->end);
    }
    // Replaces the selection with the text and formats of another file. The checks all come before
    // the edit, so a refused file leaves the document unchanged.
    void InsertFile(const InsertFileArgs& a) override {
        auto d = doc("Selection.InsertFile",
                     {Q(a.FileName), O(a.Range), O(a.ConfirmConversions), O(a.Link), O(a.Attachment)});
        if (a.Range && !a.Range->empty()) throw Error(errnum::NotAvailable, "不支持按书签插入文件");
        auto src = LoadFile(a.FileName);
        if (!src) throw Error(errnum::FileError, "无法打开文件：" + a.FileName);
        if (!src->openPasswordHash.empty()) throw Error(errnum::BadPassword, "密码不正确，无法打开文档");
        Story& from = *src->main;
        const long n = from.length() - 1;  // without its final paragraph mark
        Story& to = *d->selStory;
        const long s = d->sel->start;
        d->edit(to, s, d->sel->end, from.text.substr(0, n));
        // The edit brings in plain text; the character and paragraph formats, both indexed by
        // character, are then copied over it. With 11 characters in the file and the selection
        // starting at 4, n is 10 and positions 4 to 13 are written.
        for (long i = 0; i < n; ++i) {
            to.cf[s + i] = from.cf[i];
            // No SectionRec is created for inserted text, so its characters must not be flagged as
            // section breaks.
            to.cf[s + i].sectionBreak = false;
            to.pf[s + i] = from.pf[i];
        }
        d->select(d->selStory, s + n, s + n);
    }
    // Page and line breaks are plain characters. A section break is a form feed too, but its
    // character format carries a flag and a SectionRec tracks it.
    void InsertBreak(OptLong Type) override {
        auto d = doc("Selection.InsertBreak", {O(Type)});
        const long type = Type.value_or(brk::Page);
        Story& st = *d->selStory;
        const long s = d->sel->start;
        if (type == brk::Page || type == brk::Line) {
            d->edit(st, s, d->sel->end, type == brk::Page ? u"\f" : u"\v");
            d->select(d->selStory, s + 1, s + 1);
            return;
        }
        if (type < brk::SectionNextPage || type > brk::SectionOddPage)
            throw Error(errnum::InvalidArgument, "无效的分隔符类型");
        if (d->selStory != d->m.main) throw Error(errnum::NotAvailable, "只能在正文中插入分节符");
        // The format is copied before the edit changes the story. The selection may sit at the
        // very end, where no character exists, hence the min.
        CharFmt f = st.cf[std::min(s, st.length() - 1)];
        f.sectionBreak = true;
        d->edit(st, s, d->sel->end, u"\f", &f);
        const long k = d->m.sectionAt(s);  // after the edit: it may have removed breaks
        if (d->m.sections[k].brk && d->m.sections[k].brk->start == s) {
            // The new break took the place of a break it replaced: that section goes on.
            d->select(d->selStory, s + 1, s + 1);
            return;
        }
        // Splits section k in two. The part before the break gets a new record with the old page
        // setup, headers and footers; the existing record stays for the part after it and keeps
        // its own closing break.
        SectionRec first;
        first.brk = st.track(s, s + 1);
        first.ps = d->m.sections[k].ps;
        first.hf = d->m.sections[k].hf;
        SectionRec& rest = d->m.sections[k];
        // The headers must have been copied to first before this loop empties them in the later
        // section.
        for (int i = 0; i < 6; ++i) {
            rest.hf[i] = HfRec{};
            rest.hf[i].story->pf[0].style = i < 3 ? "页眉" : "页脚";
        }
        // This comes last because inserting can move the records, after which the reference rest
        // may no longer be used.
        d->m.sections.insert(d->m.sections.begin() + k, std::move(first));
        d->select(d->selStory, s + 1, s + 1);
    }
    // The inserted text joins the selection: 2..5 plus three characters becomes 2..8.
    void InsertAfter(const word::Text& v) override {
        auto d = doc("Selection.InsertAfter", {Q(v)});
        const long s = d->sel->start, e = d->sel->end;
        const std::u16string t = U16(v);
        d->edit(*d->selStory, e, e, t);
        d->select(d->selStory, s, e + static_cast<long>(t.size()));
    }
    void TypeText(const word::Text& v) override {
        auto d = doc("Selection.TypeText", {Q(v)});
        type(*d, U16(v));
    }
    void TypeParagraph() override {
        auto d = doc("Selection.TypeParagraph");
        type(*d, u"\r");
    }
    void TypeBackspace() override {
        auto d = doc("Selection.TypeBackspace");
        const long s = d->sel->start, e = d->sel->end;
        if (e > s) {
            d->edit(*d->selStory, s, e, u"");
            d->select(d->selStory, s, s);
        } else if (s > 0) {
            // With nothing selected, the character before the caret goes; at position 0 there is
            // none and nothing happens.
            d->edit(*d->selStory, s - 1, s, u"");
            d->select(d->selStory, s - 1, s - 1);
        }
    }
    long MoveLeft(OptLong Unit, OptLong Count, OptLong Extend) override {
        auto d = doc("Selection.MoveLeft", {O(Unit), O(Count), O(Extend)});
        return move(*d, -1, Unit.value_or(unit::Character), Count.value_or(1), Extend.value_or(movement::Move) != 0);
    }
    long MoveRight(OptLong Unit, OptLong Count, OptLong Extend) override {
        auto d = doc("Selection.MoveRight", {O(Unit), O(Count), O(Extend)});
        return move(*d, +1, Unit.value_or(unit::Character), Count.value_or(1), Extend.value_or(movement::Move) != 0);
    }
    Moved HomeKey(OptLong Unit, OptLong Extend) override {
        auto d = doc("Selection.HomeKey", {O(Unit), O(Extend)});
        const long u = Unit.value_or(unit::Line);
        Story& st = *d->selStory;
        long target = 0;
        if (u == unit::Line || u == unit::Paragraph) {
            // A line ends at a paragraph mark, a manual line break or a page break: a paragraph is one line.
            target = std::min(d->sel->start, st.length() - 1);
            while (target > 0 && !LineEnd(st.text[target - 1], u)) --target;
        } else if (u != unit::Story) {
            throw Error(errnum::InvalidArgument, "无效的单位");
        }
        const long old = d->sel->start;
        if (Extend.value_or(movement::Move) != 0)
            d->select(d->selStory, target, d->sel->end);
        else
            d->select(d->selStory, target, target);
        return old != target ? 1 : 0;
    }
    Moved EndKey(OptLong Unit, OptLong Extend) override {
        auto d = doc("Selection.EndKey", {O(Unit), O(Extend)});
        const long u = Unit.value_or(unit::Line);
        Story& st = *d->selStory;
        long target = st.length() - 1;
        if (u == unit::Line || u == unit::Paragraph) {
            // A selection's end is exclusive, so the scan starts from its last character. In
            // "ab\rcd\r" with 0..3 selected it starts at 2, on the mark, and stays in the first
            // line instead of running to the end of the second.
            target = std::min(d->sel->end > d->sel->start ? d->sel->end - 1 : d->sel->end, st.length() - 1);
            while (target < st.length() - 1 && !LineEnd(st.text[target], u)) ++target;
        } else if (u != unit::Story) {
            throw Error(errnum::InvalidArgument, "无效的单位");
        }
        const long old = d->sel->end;
        if (Extend.value_or(movement::Move) != 0)
            d->select(d->selStory, d->sel->start, std::max(target, d->sel->start));
        else
            d->select(d->selStory, target, target);
        return old != target ? 1 : 0;
    }
    void WholeStory() override {
        auto d = doc("Selection.WholeStory");
        d->select(d->selStory, 0, d->selStory->length());
    }
    long Delete(OptLong Unit, OptLong Count) override {
        auto d = doc("Selection.Delete", {O(Unit), O(Count)});
        const long s = d->sel->start, e = d->sel->end;
        if (e > s) {
            d->edit(*d->selStory, s, e, u"");
            d->select(d->selStory, s, s);
            return 1;
        }
        // The final paragraph mark is kept: in a story of length 8 with the caret at 5, a Count of
        // 10 deletes 2 characters. A zero or negative Count deletes nothing.
        const long n = std::min(Count.value_or(1), d->selStory->length() - 1 - s);
        if (n <= 0) return 0;
        d->edit(*d->selStory, s, s + n, u"");
        return n;
    }

private:
    // Logs the call before asking for the active document, so the call is entered even when that
    // lookup fails.
    std::shared_ptr<DocState> doc(const std::string& m, std::vector<std::string> args = {}) {
        Enter(*a_, nullptr, m, std::move(args));
        return a_->activeDoc();
    }
    // Typing replaces the selection and leaves a caret after the new text, but not beyond the
    // final paragraph mark.
    void type(DocState& d, const std::u16string& t) {
        const long s = d.sel->start;
        d.edit(*d.selStory, s, d.sel->end, t);
        const long p = std::min(s + static_cast<long>(t.size()), d.selStory->length() - 1);
        d.select(d.selStory, p, p);
    }
    // Returns the position one unit away from p. Returning p itself tells move() that there is
    // nowhere further to go.
    long step(const Story& st, long p, int dir, long u) {
        const long last = st.length() - 1;
        // Character steps may reach the story's length, so that an extended selection can include
        // the final mark; move() holds a plain caret back.
        if (u == unit::Character) return std::clamp(p + dir, 0L, st.length());
        if (u == unit::Word) {
            if (dir < 0) {
                while (p > 0 && IsSpace(st.text[p - 1])) --p;
                while (p > 0 && !IsSpace(st.text[p - 1]) && st.text[p - 1] != u'\r') --p;
            } else {
                while (p < last && !IsSpace(st.text[p]) && st.text[p] != u'\r') ++p;
                while (p < last && IsSpace(st.text[p])) ++p;
                // A word step forward also crosses a paragraph mark it meets: in "ab\rcd\r" it
                // goes from 0 to 3, and in "ab cd\r" from 0 over the space to 3.
                if (p < last && st.text[p] == u'\r') ++p;
            }
            return p;
        }
        if (u == unit::Paragraph || u == unit::Line) {
            long a, b;
            if (dir < 0) {
                st.paragraphAt(p, a, b);
                // Going back first reaches the start of the current paragraph, and from there the
                // start of the previous one. In "ab\rcd\r" that is 4 to 3, then 3 to 0.
                if (a < p) return a;
                if (p == 0) return 0;
                st.paragraphAt(p - 1, a, b);
                return a;
            }
            st.paragraphAt(p, a, b);
            return std::min(b, last);
        }
        if (u == unit::Story) return dir < 0 ? 0 : last;
        throw Error(errnum::InvalidArgument, "无效的单位");
    }
    // Takes up to count steps and returns how many were made. Extending shifts the start when
    // going left and the end when going right, leaving the opposite edge in place.
    long move(DocState& d, int dir, long u, long count, bool extend) {
        Story& st = *d.selStory;
        long moved = 0;
        if (extend) {
            long p = dir < 0 ? d.sel->start : d.sel->end;
            for (long i = 0; i < count; ++i) {
                const long q = step(st, p, dir, u);
                if (q == p) break;
                p = q;
                ++moved;
            }
            if (dir < 0)
                d.select(d.selStory, p, d.sel->end);
            else
                d.select(d.selStory, d.sel->start, p);
            return moved;
        }
        long p;
        if (d.sel->end > d.sel->start) {  // a selection first collapses to its side
            p = dir < 0 ? d.sel->start : d.sel->end;
            // Collapsing uses up one step. With 3..7 selected, moving right by 2 characters goes
            // to 7 and then 8, and returns 2.
            ++moved;
            --count;
        } else {
            p = d.sel->start;
        }
        for (long i = 0; i < count; ++i) {
            // The cap belongs before the comparison: at the final mark a character step would
            // otherwise give a new position and be counted as a move.
            const long q = std::min(step(st, p, dir, u), st.length() - 1);
            if (q == p) break;
            p = q;
            ++moved;
        }
        // Needed even when no step was taken, as collapsing a selection that includes the final
        // mark puts p past it.
        p = std::min(p, st.length() - 1);
        d.select(d.selStory, p, p);
        return moved;
    }

    std::shared_ptr<AppState> a_;
};

}  // namespace

Ptr<Selection> MakeSelection(const std::shared_ptr<AppState>& a) {
    return std::make_shared<SimSelection>(a);
}

}  // namespace word::sim
