// The selection on Writer: a model cursor in one story of the document.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include <filesystem>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XSentenceCursor.hpp>
#include <com/sun/star/text/XWordCursor.hpp>

#include "word/office/office_model.h"
#include "word/office/office_package.h"
#include "word/office/office_paragraph_format.h"
#include "word/office/office_sections.h"
#include "word/office/office_text_encoding.h"

namespace word::office {

using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The paragraph marks Writer's import adds around a document it inserts, by the filter the file's first bytes
// choose: a Word package gets one before and one after, a Word 97 file one before, an RTF file one after, plain
// text none. A compound file may also be an encrypted package.
struct ImportMarks {
    bool before = false, after = false, compound = false;
};
ImportMarks MarksOfImport(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    const std::string_view h(head, static_cast<std::size_t>(in.gcount()));
    if (h.starts_with(std::string_view("PK\x03\x04", 4))) return {true, true, false};
    if (h.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return {true, false, true};
    if (h.starts_with("{\\rtf")) return {false, true, false};
    // A Word 2 file comes in as a Word 97 file does.
    if (h.starts_with(std::string_view("\xDB\xA5\x2D\x00", 4))) return {true, false, false};
    return {};
}

class OfficeSelection : public word::Selection, public std::enable_shared_from_this<OfficeSelection> {
public:
    explicit OfficeSelection(DocPtr doc) : doc_(std::move(doc)) {}

    word::Text Text() override {
        if (doc_->SelectionSpans()) return Range()->Text();
        return ReadR<std::string>(doc_, "Selection.Text", [&] { return StoryText(Cur()); });
    }
    void Text(const word::Text& t) override {
        WholeOnly("Selection.Text");
        Read(doc_, "Selection.Text", [&] {
            const bool headerText = IsHeaderFooterText(doc_, doc_->selText);
            ChangeScope changes{*doc_, !headerText};
            Reference<XTextCursor> c = Cur();
            if ((headerText || !IsMainText(doc_, doc_->selText)) &&
                ((headerText && doc_->selWholeStory) || SpansWholeStory(doc_->selText, c))) {
                // The whole story replaced: the new text is all of it, and no position needs counting. A
                // document without tables has none here to take away: the cursor spans all of it already.
                if (TablesIn(doc_) != 0) c = doc_->selCursor = WithoutTables(doc_->selText);
                SetStoryText(doc_->selText, c, t);
                // Emptied, the cursor that spanned it stands collapsed at its start.
                if (t.empty() && TablesIn(doc_) == 0) return;
                // A new cursor stands at the story's start: the story holds no table now.
                Reference<XTextCursor> s = doc_->selText->createTextCursor();
                if (!t.empty()) s->gotoEnd(true);
                doc_->selCursor = s;
                return;
            }
            const long start = OffsetOf(doc_->selText, c->getStart());
            SetStoryText(doc_->selText, c, t);
            Reference<XTextCursor> s = CursorAt(doc_->selText, start);
            s->gotoRange(CursorAt(doc_->selText, start + StepsOf(t))->getStart(), true);
            doc_->selCursor = s;
        });
    }
    long Start() override {
        return InvokeR<long>(doc_, "Selection.Start", [&] {
            if (const auto* k = KnownOffsets()) return k->start;
            Reference<XTextCursor> c = Cur();
            const long start = Offset(doc_->selText, c->getStart());
            // A caret counted once is known until something moves it or changes the text.
            if (!doc_->SelectionSpans() && doc_->selText.get() == Body(doc_).get() && TablesIn(doc_) == 0 &&
                c->isCollapsed())
                doc_->selOffsets = DocState::SelectionOffsets{start, start, doc_->edits, doc_->selMoves, c, {}};
            return start;
        });
    }
    void Start(long v) override { SetSpan("Selection.Start", v, -1); }
    long End() override {
        return InvokeR<long>(doc_, "Selection.End", [&] {
            if (doc_->SelectionSpans()) return Offset(doc_->selSpans.back().text, doc_->selSpans.back().cursor->getEnd());
            if (const auto* k = KnownOffsets()) return k->end;
            return Offset(doc_->selText, Cur()->getEnd());
        });
    }
    void End(long v) override { SetSpan("Selection.End", -1, v); }
    Ptr<word::Range> Range() override {
        Ptr<word::Range> r;
        Invoke(doc_, "Selection.Range", [&] {
            r = doc_->SelectionSpans() ? MakeRange(doc_, doc_->selSpans) : MakeRange(doc_, doc_->selText, Rg(Cur()));
        });
        return r;
    }
    Ptr<word::Find> Find() override;
    Ptr<word::Font> Font() override {
        if (doc_->SelectionSpans()) return MakeFont(doc_, SpansAsOne(doc_->selSpans));
        return MakeFont(doc_, Rg(Cur()));
    }
    Ptr<word::Fields> Fields() override { return MakeFields(doc_); }
    Ptr<word::ParagraphFormat> ParagraphFormat() override {
        Reference<XTextCursor> c = Cur();
        Ptr<word::ParagraphFormat> pf;
        Invoke(doc_, "Selection.ParagraphFormat", [&] {
            // A selection of a whole header or footer covers whole paragraphs already: a copy of it is their span.
            if (doc_->selWholeStory && !doc_->SelectionSpans() && IsHeaderFooterText(doc_, doc_->selText))
                pf = MakeParagraphFormat(doc_, Rg(doc_->selText->createTextCursorByRange(Rg(c))));
            else
                pf = MakeParagraphFormat(doc_, doc_->SelectionSpans() ? SpansAsOne(doc_->selSpans) : Rg(Paragraphs(c)));
        });
        return pf;
    }
    Ptr<word::HeaderFooter> HeaderFooter() override {
        Cur();
        return MakeSelectionHeaderFooter(doc_);
    }
    Ptr<word::InlineShapes> InlineShapes() override {
        WholeOnly("Selection.InlineShapes");
        Reference<XTextCursor> c = Cur();
        return MakeInlineShapes(doc_, doc_->selText, c);
    }
    void InsertFile(const InsertFileArgs& a) override {
        WholeOnly("Selection.InsertFile");
        const std::optional<long> from = KnownStart();
        long inserted = -1;
        if (a.Range && !a.Range->empty()) Fail(errnum::NotAvailable, "Selection.InsertFile：此引擎不支持按书签插入");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(a.FileName, ec) || ::access(a.FileName.c_str(), R_OK) != 0)
            Fail(errnum::FileError, "Selection.InsertFile：找不到文件或无法读取：" + a.FileName);
        const ImportMarks marks = MarksOfImport(a.FileName);
        // A package the engine would read only in part, or not at all, is refused as Documents.Open refuses it:
        // the document would otherwise be missing from the result without a word.
        if (marks.before && marks.after && !EngineMayReadPackage(a.FileName))
            Fail(errnum::FileError, "Selection.InsertFile：文档已损坏或无法安全读取：" + a.FileName);
        // A text file is read here in whatever encoding it has (GBK too), as Documents.Open reads it, and the
        // engine inserts a UTF-8 copy of it.
        std::string textCopy;
        if (!marks.before && !marks.after && !marks.compound) textCopy = DecodedTextCopy(a.FileName);
        struct RemoveCopy {
            const std::string& path;
            ~RemoveCopy() {
                std::error_code ignored;
                if (!path.empty()) std::filesystem::remove(path, ignored);
            }
        } removeCopy{textCopy};
        Invoke(doc_, "Selection.InsertFile", [&] {
            const OUString url = FromUtf8(FileUrlOf(textCopy.empty() ? a.FileName : textCopy));
            if (marks.compound) RefuseEncrypted(url, a.FileName);
            Reference<XTextCursor> c = Cur();
            const Reference<XText> text = doc_->selText;
            if (!c->isCollapsed()) c->setString(OUString());  // a selection is replaced
            // The places around the insertion are kept by cursors in text the insertion does not touch, never by
            // counting: a cursor before a stand-in character put at the insertion point (an insertion goes after
            // it), and one at the start of the text behind the insertion point.
            static const OUString kStandIn(u'\xE000');
            // The cursor is collapsed here: it is the insertion point itself.
            text->insertString(Rg(c), kStandIn, false);
            Reference<XTextCursor> before = text->createTextCursorByRange(c->getStart());
            before->goLeft(1, true);
            if (before->getString() != kStandIn) {
                before = text->createTextCursorByRange(c->getStart());
                before->goRight(1, true);
                if (before->getString() != kStandIn) Fail(errnum::NotAvailable, "Selection.InsertFile：无法定位插入点");
            }
            before->collapseToStart();
            // Cursors collapsed from here on (before, tail) stand for their place themselves: no call for their start.
            auto afterStandIn = [&] {
                Reference<XTextCursor> m = text->createTextCursorByRange(Rg(before));
                m->goRight(1, false);
                return m;
            };
            // Writer glues the text behind the insertion point to the inserted document's first paragraph, so the
            // paragraph is split first; the document comes in between the two halves, with the marks its import
            // adds, and those go again: its first paragraph joins the text before the insertion point and its
            // last one ends with the mark of the split, as the word processor inserts a document.
            text->insertControlCharacter(Rg(afterStandIn()), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
            Reference<XTextCursor> tail = afterStandIn();
            tail->goRight(1, false);
            Reference<css::document::XDocumentInsertable> ins(afterStandIn(), UNO_QUERY_THROW);
            if (textCopy.empty())
                ins->insertDocumentFromURL(url, Props({{"Hidden", Any(true)}}));
            else
                ins->insertDocumentFromURL(url, Props({{"Hidden", Any(true)},
                                                       {"FilterName", Any(OUString("Text (encoded)"))},
                                                       {"FilterOptions", Any(OUString("UTF8,LF"))}}));
            auto dropMark = [&](const Reference<XTextCursor>& m) {
                if (StoryText(m) == "\r") m->setString(OUString());
            };
            if (marks.after) {
                Reference<XTextCursor> m = text->createTextCursorByRange(Rg(tail));
                m->goLeft(1, true);
                dropMark(m);
            }
            if (marks.before) {
                Reference<XTextCursor> m = afterStandIn();
                m->goRight(1, true);
                dropMark(m);
            }
            Reference<XTextCursor> standIn = text->createTextCursorByRange(Rg(before));
            standIn->goRight(1, true);
            if (standIn->getString() == kStandIn) standIn->setString(OUString());
            // The caret stands where the inserted text ends: before the text that stood behind it (the collapsed
            // cursor kept there is the caret).
            doc_->selCursor = tail;
            if (from) inserted = StepsAcross(text, before, tail);
        });
        if (inserted >= 0) CaretKnownAt(*from + inserted);
    }
    void InsertBreak(OptLong Type) override {
        const long type = Type.value_or(brk::Page);
        WholeOnly("Selection.InsertBreak");
        const std::optional<long> from = KnownStart();
        bool mark = false;
        std::string before;
        Invoke(doc_, "Selection.InsertBreak", [&] {
            Reference<XTextCursor> c = Cur();
            c->setString(OUString());
            if (type == brk::Line) {
                doc_->selText->insertControlCharacter(Rg(c), css::text::ControlCharacter::LINE_BREAK, false);
            } else if (type == brk::Page) {
                doc_->selText->insertControlCharacter(Rg(c), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
                Reference<css::beans::XPropertySet> p(c, UNO_QUERY_THROW);
                p->setPropertyValue("BreakType", Any(css::style::BreakType_PAGE_BEFORE));
                mark = true;
            } else if (type == brk::SectionNextPage && doc_->selText == Body(doc_)) {
                InsertSectionBreak(doc_, doc_->selText, c);
            } else if (type == brk::SectionContinuous && doc_->selText == Body(doc_)) {
                // Writer's sections here are page styles, and a section that goes on on the same page with the
                // same page style is none: what shows of it is the new paragraph it starts.
                doc_->selText->insertControlCharacter(Rg(c), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
                mark = true;
            } else {
                Fail(errnum::NotAvailable, "Selection.InsertBreak：此引擎不支持分节符");
            }
            c->collapseToEnd();
            // The mark reads as a paragraph's end unless the paragraph behind it begins a section.
            if (from && mark && doc_->selText == Body(doc_)) {
                OUString desc;
                Reference<css::beans::XPropertySet>(c, UNO_QUERY_THROW)->getPropertyValue("PageDescName") >>= desc;
                if (desc.isEmpty()) before = "\r";
            }
        });
        // One paragraph mark put where the selection started, and the caret behind it.
        if (from && mark) CaretKnownAt(*from + 1, before);
    }
    void InsertAfter(const word::Text& t) override {
        WholeOnly("Selection.InsertAfter");
        Invoke(doc_, "Selection.InsertAfter", [&] {
            Reference<XTextCursor> c = Cur();
            const long start = OffsetOf(doc_->selText, c->getStart());
            Reference<XTextCursor> at = doc_->selText->createTextCursorByRange(c->getEnd());
            SetStoryText(doc_->selText, at, t);
            Reference<XTextCursor> s = CursorAt(doc_->selText, start);
            s->gotoRange(at->getEnd(), true);
            doc_->selCursor = s;
        });
    }
    void TypeText(const word::Text& t) override {
        WholeOnly("Selection.TypeText");
        const std::optional<long> from = KnownStart();
        Read(doc_, "Selection.TypeText", [&] {
            ChangeScope changes{*doc_, !IsHeaderFooterText(doc_, doc_->selText)};
            Reference<XTextCursor> c = Cur();
            SetStoryText(doc_->selText, c, t);
            c->collapseToEnd();
        });
        // The text put in steps as it is counted (see Selection.Text); other control characters may not.
        const bool plain = std::none_of(t.begin(), t.end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x20 && ch != '\r' && ch != '\t';
        });
        if (from && plain) CaretKnownAt(*from + StepsOf(t));
    }
    void TypeParagraph() override { TypeText("\r"); }
    void TypeBackspace() override {
        WholeOnly("Selection.TypeBackspace");
        Invoke(doc_, "Selection.TypeBackspace", [&] {
            Reference<XTextCursor> c = Cur();
            if (c->isCollapsed()) c->goLeft(1, true);
            c->setString(OUString());
        });
    }
    long MoveLeft(OptLong Unit, OptLong Count, OptLong Extend) override {
        const long u = Unit.value_or(unit::Character);
        // A selection not made yet is collapsed at the start of the main text: nothing lies to its left.
        if (!doc_->selCursor.is() && KnownUnit(u)) {
            Alive("Selection.MoveLeft");
            return 0;
        }
        return Move("Selection.MoveLeft", false, u, Count.value_or(1),
                    Extend.value_or(movement::Move) != movement::Move);
    }
    long MoveRight(OptLong Unit, OptLong Count, OptLong Extend) override {
        return Move("Selection.MoveRight", true, Unit.value_or(unit::Character), Count.value_or(1),
                    Extend.value_or(movement::Move) != movement::Move);
    }
    Moved HomeKey(OptLong Unit, OptLong Extend) override {
        const long u = Unit.value_or(unit::Line);
        // A selection not made yet is already at the start of its line, paragraph and story.
        if (!doc_->selCursor.is() && (u == unit::Story || u == unit::Line || u == unit::Paragraph)) {
            Alive("Selection.HomeKey");
            return 0;
        }
        return Key("Selection.HomeKey", false, u, Extend.value_or(movement::Move) != 0);
    }
    Moved EndKey(OptLong Unit, OptLong Extend) override {
        return Key("Selection.EndKey", true, Unit.value_or(unit::Line), Extend.value_or(movement::Move) != 0);
    }
    void WholeStory() override {
        doc_->selSpans.clear();
        Invoke(doc_, "Selection.WholeStory", [&] {
            Reference<XTextCursor> c = Cur();
            if (InMainTextCell()) {
                doc_->selText = Body(doc_);
                c = doc_->selCursor = doc_->selText->createTextCursor();
            }
            // A cursor made over a header's or footer's text spans all of it, in one call; a text that begins
            // with a table would leave that table out of it.
            if (IsHeaderFooterText(doc_, doc_->selText) && TablesIn(doc_) == 0) {
                doc_->selCursor = doc_->selText->createTextCursorByRange(Reference<XTextRange>(doc_->selText.get()));
            } else {
                c->gotoStart(false);
                c->gotoEnd(true);
            }
            doc_->selWholeStory = true;
        });
    }
    long Delete(OptLong Unit, OptLong Count) override {
        WholeOnly("Selection.Delete");
        return InvokeR<long>(doc_, "Selection.Delete", [&] {
            Reference<XTextCursor> c = Cur();
            if (c->isCollapsed()) {
                const long n = Count.value_or(1);
                if (n <= 0 || !c->goRight(static_cast<sal_Int16>(std::min<long>(n, 32000)), true)) return 0L;
            } else if (!IsMainText(doc_, doc_->selText) && SpansWholeStory(doc_->selText, c)) {
                c = doc_->selCursor = WithoutTables(doc_, doc_->selText);
            }
            c->setString(OUString());
            return 1L;
        });
    }

    DocPtr doc_;
    // A member carried out in one text only fails on a selection across a table's edge rather than act on its
    // first stretch alone.
    void WholeOnly(const char* member) {
        if (doc_->SelectionSpans())
            Fail(errnum::NotAvailable, std::string(member) + "：所选内容跨越表格的边界，此引擎不能对其整体执行此操作");
    }
    Reference<XTextCursor> Cur() {
        if (!doc_->selCursor.is()) {
            doc_->selText = Body(doc_);
            Reference<XText> text;
            if (Reference<XTextCursor> first = MainTextStart(false, text); first.is()) {
                doc_->selText = text;
                doc_->selCursor = first;
            } else {
                doc_->selCursor = doc_->selText->createTextCursor();
                if (TablesIn(doc_) != 0) doc_->selCursor->gotoStart(false);
            }
        }
        return doc_->selCursor;
    }
    // Where the main text begins when it holds a table: the engine's own start of the text passes over a table
    // it begins with, the object model's is in its first cell. Null where the two agree, or when `fromSelection`
    // and the selection stands outside the main text.
    Reference<XTextCursor> MainTextStart(bool fromSelection, Reference<XText>& text) {
        if (!MainHoldsTables(doc_)) return {};
        const std::shared_ptr<MainLayout> l = MainTextLayout(doc_);
        if (l->paras.empty()) return {};
        if (fromSelection && doc_->selText != Body(doc_) && !InMainTextCell()) return {};
        return MainCursorAt(*l, 0, text);
    }
    // The selection stands in a cell of a table of the main text, whose story is the main text.
    bool InMainTextCell() {
        if (!doc_->selCursor.is() || doc_->selText == Body(doc_) || !CountedOnLayout(doc_, doc_->selText)) return false;
        return MainOffsetOf(*MainTextLayout(doc_), doc_->selText, doc_->selCursor->getStart()) >= 0;
    }

private:
    // A UTF-8 copy of a text file in the engine's temporary folder; word::Error when its bytes cannot be read
    // without loss.
    std::string DecodedTextCopy(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TextForm form;
        const std::optional<std::string> text = DecodeTextFile(bytes, form);
        if (!text) Fail(errnum::TextNotLossless, "Selection.InsertFile：无法无损读取此文本文件的编码：" + path);
        static unsigned serial = 0;
        const std::filesystem::path copy =
            doc_->app->engine().process().tempDir() / ("insert-" + std::to_string(++serial) + ".txt");
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(text->data(), static_cast<std::streamsize>(text->size()));
        out.close();
        if (!out) Fail(errnum::FileError, "Selection.InsertFile：无法读取文本文件：" + path);
        return copy.string();
    }
    // An encrypted document inserts nothing, without an error: a compound file is loaded on its own first, and
    // one that does not load without a password is refused.
    void RefuseEncrypted(const OUString& url, const std::string& path) {
        Reference<css::frame::XComponentLoader> loader(doc_->app->engine().desktop().get());
        Reference<css::lang::XComponent> probe;
        try {
            if (loader.is())
                probe = loader->loadComponentFromURL(
                    url, "_blank", 0,
                    Props({{"Hidden", Any(true)}, {"ReadOnly", Any(true)}, {"MacroExecutionMode", Any(sal_Int16(0))},
                           {"UpdateDocMode", Any(sal_Int16(0))}}));
        } catch (const css::uno::RuntimeException&) {
            throw;
        } catch (const css::uno::Exception&) {
        }
        if (!probe.is()) Fail(errnum::BadPassword, "Selection.InsertFile：文档设置了打开密码或者已损坏：" + path);
        Reference<css::util::XCloseable> closeable(probe, UNO_QUERY);
        if (closeable.is()) closeable->close(true);
    }
    static bool KnownUnit(long u) {
        return u == unit::Character || u == unit::Word || u == unit::Sentence || u == unit::Paragraph;
    }
    void Alive(const char* member) {
        if (doc_->closed) Fail(errnum::NotAvailable, std::string(member) + "：文档已关闭");
        if (doc_->generation != doc_->app->engine().generation() || !doc_->app->engine().Connected())
            throw word::EngineLost("文档处理引擎已停止响应，本文档未处理完，未保存");
    }
    // The selection's start while it is known; taken before a member that moves the selection runs.
    std::optional<long> KnownStart() {
        if (const auto* k = KnownOffsets()) return k->start;
        return std::nullopt;
    }
    // The caret, collapsed in the main text by the member that just ended, stands at `at`.
    void CaretKnownAt(long at, const std::string& before = "") {
        if (doc_->selText.get() != Body(doc_).get() || !doc_->selCursor.is()) return;
        doc_->selOffsets = DocState::SelectionOffsets{at, at, doc_->edits, doc_->selMoves, doc_->selCursor, before};
    }
    // Cursor steps from `from` to `to` in the main text, or -1 where its steps are not the offsets counted (a
    // table in the document counts them on the layout). The text between, read in one call, tells how far to
    // move; one comparison proves it, and pictures in line, which show no text, take a step each after it.
    long StepsAcross(const Reference<XText>& text, const Reference<XTextCursor>& from, const Reference<XTextCursor>& to) {
        Reference<css::text::XTextTablesSupplier> ts(doc_->component, UNO_QUERY);
        if (!ts.is() || ts->getTextTables()->hasElements()) return -1;
        if (!doc_->bodyCompare.is()) doc_->bodyCompare.set(Body(doc_), UNO_QUERY_THROW);
        const Reference<css::text::XTextRangeCompare>& cmp = doc_->bodyCompare;
        Reference<XTextCursor> m = text->createTextCursorByRange(Rg(from));
        m->gotoRange(Rg(to), true);
        long steps = StepsOf(StoryText(m));
        m->collapseToStart();
        bool moved = true;
        for (long left = steps; left > 0 && moved;) {
            const sal_Int16 step = static_cast<sal_Int16>(std::min<long>(left, 32000));
            moved = m->goRight(step, false);
            left -= step;
        }
        for (int extra = 0; moved && extra <= 8; ++extra) {
            const sal_Int16 r = cmp->compareRegionStarts(Rg(m), Rg(to));
            if (r == 0) return steps;
            if (r < 0) break;  // past it
            moved = m->goRight(1, false);
            ++steps;
        }
        return OffsetOf(text, Rg(to), Rg(from));
    }
    const DocState::SelectionOffsets* KnownOffsets() { return KnownSelectionOffsets(doc_); }
    // The paragraphs the selection touches; taken again only when the text or the selection moved since.
    Reference<XTextCursor> Paragraphs(const Reference<XTextCursor>& c) {
        auto& kept = doc_->selParagraphs;
        if (kept && kept->at == doc_->edits && kept->text.get() == doc_->selText.get() && kept->cmp.is()) {
            // The same cursor, not moved since: no need to compare where it stands.
            if (kept->cursor.get() == c.get() && kept->moves == doc_->selMoves) return kept->span;
            try {
                if (kept->cmp->compareRegionStarts(kept->start, Rg(c)) == 0 &&
                    kept->cmp->compareRegionEnds(kept->end, Rg(c)) == 0)
                    return kept->span;
            } catch (const css::lang::IllegalArgumentException&) {
                // Not of one text any more: taken again.
            }
        }
        kept.reset();
        Reference<XTextCursor> span = ParagraphSpan(doc_->selText, Rg(c));
        const std::uint64_t now = doc_->edits;
        DocState::SelectionParagraphs p;
        p.at = now;
        p.text = doc_->selText;
        p.cmp.set(doc_->selText, UNO_QUERY);
        p.start = c->getStart();
        p.end = c->getEnd();
        p.span = span;
        p.cursor = c;
        p.moves = doc_->selMoves;
        // Only in the main text: a change of a header's or footer's text is not counted.
        if (p.cmp.is() && doc_->selText.get() == Body(doc_).get()) kept = std::move(p);
        return span;
    }
    // Offsets of the main text and its cells are counted on the layout where the main text holds tables.
    long Offset(const Reference<XText>& text, const Reference<XTextRange>& pos) {
        if (CountedOnLayout(doc_, text)) {
            const long o = MainOffsetOf(MapMainText(doc_), text, pos);
            if (o >= 0) return o;
        }
        return OffsetOf(text, pos);
    }
    void SetSpan(const char* member, long start, long end) {
        Invoke(doc_, member, [&] {
            Reference<XTextCursor> c = Cur();
            if (doc_->SelectionSpans() || CountedOnLayout(doc_, doc_->selText)) {
                // The selection may reach over a table's edge.
                const MainLayout l = MapMainText(doc_);
                auto offset = [&](const Reference<XText>& text, const Reference<XTextRange>& pos) {
                    const long o = MainOffsetOf(l, text, pos);
                    return o >= 0 ? o : OffsetOf(text, pos);
                };
                const bool spans = doc_->SelectionSpans();
                long s = start >= 0 ? start : offset(doc_->selText, c->getStart());
                long e = end >= 0 ? end
                         : spans ? offset(doc_->selSpans.back().text, doc_->selSpans.back().cursor->getEnd())
                                 : offset(doc_->selText, c->getEnd());
                // A start set past the end takes the end with it, and an end set before the start the start.
                if (start >= 0 && e < s) e = s;
                if (end >= 0 && s > e) s = e;
                std::vector<TextSpan> parts = MainSpans(l, std::min(s, e), std::max(s, e));
                if (!parts.empty()) {
                    doc_->selText = parts.front().text;
                    doc_->selCursor = parts.front().cursor;
                    doc_->selSpans = parts.size() > 1 ? parts : std::vector<TextSpan>();
                    doc_->selSpansCursor = doc_->selCursor;
                    return;
                }
            }
            const auto* k = KnownOffsets();
            const long s = start >= 0 ? start : k ? k->start : OffsetOf(doc_->selText, c->getStart());
            const long e = end >= 0 ? end : k ? k->end : OffsetOf(doc_->selText, c->getEnd());
            Reference<XTextCursor> n = CursorAt(doc_->selText, std::min(s, e));
            n->goRight(static_cast<sal_Int16>(std::min<long>(std::abs(e - s), 32000)), true);
            doc_->selCursor = n;
            doc_->selOffsets.reset();
            // Offsets inside the main text as the layout kept at this count has it: the cursor reached them.
            if (doc_->selText.get() == Body(doc_).get() && TablesIn(doc_) == 0)
                if (const MainLayout* l = KeptLayout(doc_, false))
                    if (std::max(s, e) < LayoutEnd(*l) && std::abs(e - s) <= 32000)
                        doc_->selOffsets = DocState::SelectionOffsets{std::min(s, e), std::max(s, e), doc_->edits,
                                                                      doc_->selMoves, n, {}};
        });
    }
    // A moved selection stands in the text of its cursor, across no table's edge.
    long Move(const char* member, bool right, long unitValue, long count, bool extend) {
        doc_->selSpans.clear();
        return InvokeR<long>(doc_, member, [&]() -> long {
            // A cursor made here stands collapsed at the start of the main text.
            const bool fresh = !doc_->selCursor.is();
            Reference<XTextCursor> c = Cur();
            long moved = 0;
            if (!extend && !fresh && !c->isCollapsed()) {
                // A selection collapses to its edge: that counts as the first move.
                if (right)
                    c->collapseToEnd();
                else
                    c->collapseToStart();
                ++moved;
                --count;
            }
            for (long i = 0; i < count; ++i) {
                bool ok = false;
                switch (unitValue) {
                    case unit::Character:
                        ok = right ? c->goRight(1, extend) : c->goLeft(1, extend);
                        break;
                    case unit::Word: {
                        Reference<css::text::XWordCursor> w(c, UNO_QUERY_THROW);
                        ok = right ? w->gotoNextWord(extend) : w->gotoPreviousWord(extend);
                        break;
                    }
                    case unit::Sentence: {
                        Reference<css::text::XSentenceCursor> s(c, UNO_QUERY_THROW);
                        ok = right ? s->gotoNextSentence(extend) : s->gotoPreviousSentence(extend);
                        break;
                    }
                    case unit::Paragraph: {
                        Reference<css::text::XParagraphCursor> p(c, UNO_QUERY_THROW);
                        ok = right ? p->gotoNextParagraph(extend) : p->gotoPreviousParagraph(extend);
                        break;
                    }
                    default:
                        Fail(errnum::InvalidArgument, std::string(member) + "：不支持的单位");
                }
                if (!ok) break;
                ++moved;
            }
            return moved;
        });
    }
    // The distance moved is worked out only when the caller reads it, from the positions kept here.
    Moved Key(const char* member, bool end, long unitValue, bool extend) {
        doc_->selSpans.clear();
        Reference<XText> story;
        Reference<XTextRange> before, after;
        long fromCell = -1;  // where a move out of a table of the main text began, in the main text
        Invoke(doc_, member, [&] {
            Reference<XTextCursor> c = Cur();
            story = doc_->selText;
            before = end ? c->getEnd() : c->getStart();
            if (unitValue == unit::Story) {
                if (!end && !extend) {
                    Reference<XText> text;
                    if (Reference<XTextCursor> first = MainTextStart(true, text); first.is()) {
                        doc_->selText = text;
                        doc_->selCursor = first;
                        return;
                    }
                }
                if (end && !extend && InMainTextCell()) {
                    // The end of the main text, out of the table.
                    fromCell = MainOffsetOf(*MainTextLayout(doc_), doc_->selText, before);
                    story = doc_->selText = Body(doc_);
                    c = doc_->selCursor = story->createTextCursor();
                }
                // Moving (not extending) collapses the selection at the story's edge.
                end ? c->gotoEnd(extend) : c->gotoStart(extend);
                if (!end && !extend) return;  // moved as far as its start was from the story's start
            } else if (unitValue == unit::Line || unitValue == unit::Paragraph) {
                // The engine lays out no lines here: a line key goes to the edge of the paragraph.
                Reference<css::text::XParagraphCursor> p(c, UNO_QUERY_THROW);
                end ? p->gotoEndOfParagraph(extend) : p->gotoStartOfParagraph(extend);
            } else {
                Fail(errnum::InvalidArgument, std::string(member) + "：不支持的单位");
            }
            after = end ? c->getEnd() : c->getStart();
        });
        DocPtr doc = doc_;
        return Moved([doc, member, story, before, after, fromCell]() -> long {
            return InvokeR<long>(doc, member, [&]() -> long {
                if (fromCell >= 0) return MainOffsetOf(*MainTextLayout(doc), story, after) - fromCell;
                const long from = OffsetOf(story, before);
                return after.is() ? std::abs(OffsetOf(story, after) - from) : from;
            });
        });
    }
};

class SelectionOwner : public FindOwner {
public:
    explicit SelectionOwner(std::shared_ptr<OfficeSelection> s) : s_(std::move(s)) {}
    DocPtr doc() override { return s_->doc_; }
    Reference<XText> story() override {
        // A selection not made yet stands in the main text.
        if (!s_->doc_->selCursor.is()) s_->doc_->selText = Body(s_->doc_);
        // From an insertion point in a table of the main text, the search is over the main text.
        if (s_->InMainTextCell() && s_->doc_->selCursor->isCollapsed()) return Body(s_->doc_);
        return s_->doc_->selText;
    }
    Reference<XTextCursor> span() override { return s_->doc_->selText->createTextCursorByRange(Rg(s_->Cur())); }
    void MoveTo(const Reference<XTextRange>& hit) override {
        s_->doc_->selCursor = s_->doc_->selText->createTextCursorByRange(hit);
    }

private:
    std::shared_ptr<OfficeSelection> s_;
};

Ptr<word::Find> OfficeSelection::Find() {
    // One find for the selection of every document, as the object model keeps it.
    return MakeFind(std::make_shared<SelectionOwner>(shared_from_this()), doc_->app->selectionFind);
}

}  // namespace

const DocState::SelectionOffsets* KnownSelectionOffsets(const DocPtr& doc) {
    const auto& k = doc->selOffsets;
    if (!k || k->at != doc->edits || k->moves != doc->selMoves || k->cursor.get() != doc->selCursor.get() ||
        !k->cursor.is() || doc->SelectionSpans() || doc->selText.get() != Body(doc).get())
        return nullptr;
    return &*k;
}

Ptr<word::Selection> MakeSelection(const DocPtr& doc) {
    return std::make_shared<OfficeSelection>(doc);
}

}  // namespace word::office
