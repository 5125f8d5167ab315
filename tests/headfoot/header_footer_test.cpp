// The header and footer engine on the in-memory word processor, through the list run: the section
// walk over the four section layouts and the links to the previous section, the six operations, page
// numbers, the header style's rules and the links, and header picture replacement.
#include "headfoot/header_footer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "section_fixture.h"
#include "controls/option_button.h"
#include "engine/folder_walk.h"
#include "engine/insert_document.h"
#include "test_png.h"
#include "word/constants.h"

namespace {

using namespace headfoot_testing;
using namespace word;

// The strings are the list entries that select a task when passed to Run or Queue. They are
// matched as whole text, so the number and punctuation belong to the entry and must stay in step
// with the list.
constexpr const char* kTextHeader = "8、页眉--设置文字页眉";
constexpr const char* kPictureHeader = "9、页眉--设置图片页眉";
constexpr const char* kClearHeader = "10、页眉--清除页眉";
constexpr const char* kTextFooter = "11、页脚--设置文字页脚";
constexpr const char* kPictureFooter = "12、页脚--设置图片页脚";
constexpr const char* kClearFooter = "13、页脚--清除页脚";

// One reading taken after the document is saved and reopened. The item follows Word's own
// numbering: 1 is the primary header or footer, 2 the first page's, 3 the even pages'. A linked
// section shows the text of the section before it, so a reading in section 2 may really test a
// write made in section 1.
struct Expect {
    long section;
    bool header;
    long item;
    std::string text;
};

// The clear rows hold a deliberate asymmetry. A linked first-page header is left in layout 3 but
// deleted in layout 1, while for footers it is the other way round. Deleting through a link also
// empties the section before, as the layout 3 footer row shows for section 1. Folding the header
// and footer rules into one would break half of these rows.
struct WalkCase {
    const char* name;
    std::vector<Sec> secs;
    const char* entry;
    std::vector<Expect> expected;
};

// The text tasks run with their clear box unticked, so a header worked on twice shows its text twice.
TEST(HeaderFooterWalk, HeaderSetRuleOverLayoutsAndLinks) {
    // Headers and footers start out as 旧 and the text tasks append 新. So 旧新 means written exactly
    // once, 旧新新 would mean a linked section was worked on again, and a plain 旧 means not touched.
    // After a clear task an emptied one reads as an empty string.
    const std::vector<WalkCase> cases = {
        {"layout 4, later sections linked: only the first section's header",
         {L4(), L4(true, true), L4(true, true)},
         kTextHeader,
         {{1, true, 1, "旧新"}, {2, true, 1, "旧新"}, {3, true, 1, "旧新"}, {1, false, 1, "旧"}, {1, true, 2, "旧"}}},
        {"layout 2, later sections linked: primary and even pages of the first only",
         {L2(), L2(true), L2(true)},
         kTextHeader,
         {{1, true, 1, "旧新"}, {1, true, 3, "旧新"}, {3, true, 3, "旧新"}, {1, true, 2, "旧"}}},
        {"layout 1, linked first pages later: the first first-page header once",
         {L1(), L1(false, true), L1(false, true)},
         kTextHeader,
         {{1, true, 2, "旧新"},
          {2, true, 2, "旧新"},
          {3, true, 2, "旧新"},
          {2, true, 1, "旧新"},
          {3, true, 3, "旧新"}}},
        {"the first first-page block of the call runs even when linked, a later linked one not",
         {L4(), L3(false, true), L3(false, true)},
         kTextFooter,
         {{1, false, 2, "旧新"},
          {2, false, 2, "旧新"},
          {3, false, 2, "旧新"},
          {2, false, 1, "旧新"},
          {3, false, 1, "旧新"}}},
        {"clear header, layout 3: a linked first-page header is left",
         {L4(), L3(false, true)},
         kClearHeader,
         {{2, true, 2, "旧"}, {2, true, 1, ""}, {1, true, 1, ""}, {2, false, 1, "旧"}}},
        {"clear footer, layout 3: a linked first-page footer is deleted",
         {L4(), L3(false, true)},
         kClearFooter,
         {{2, false, 2, ""}, {1, false, 2, ""}, {2, false, 1, ""}, {2, true, 1, "旧"}}},
        {"clear header, layout 1: a linked first-page header is deleted",
         {L4(), L1(false, true)},
         kClearHeader,
         {{2, true, 2, ""}, {2, true, 3, ""}, {2, true, 1, ""}}},
        {"clear footer, layout 1: a linked first-page footer is left",
         {L4(), L1(false, true)},
         kClearFooter,
         {{2, false, 2, "旧"}, {2, false, 3, ""}, {2, false, 1, ""}}},
        {"clear, layout 2 all linked: nothing in that section",
         {L4(), L2(true)},
         kClearHeader,
         {{1, true, 1, ""}, {2, true, 3, "旧"}, {1, true, 3, "旧"}}},
    };
    // Each case runs once from the document list and once from a folder, because both ways of
    // feeding documents must give the same walk.
    for (const auto& c : cases)
        for (bool folderMode : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (folderMode ? " / folder" : " / list"));
            Fixture f(folderMode);
            // Box 2 governs clearing before a text header and box 4 before a text footer.
            // Unticked, they keep 旧 in place, which is what makes a repeated write visible.
            f.Tick("chkPage", 2, 0);
            f.Tick("chkPage", 4, 0);
            f.SetText("txtPage", 0, "新");
            // The footer text is filled in as well as the header text, so one setup serves both
            // text entries and a write to the wrong side would show up in the readings of the
            // other side.
            f.SetText("txtPage", 2, "新");
            const std::string path = f.Doc("walk.docx", c.secs);
            f.Run(path, c.entry);
            // A run without errors may leave the error box with no lines or with a single empty
            // one, and both count as no error.
            EXPECT_TRUE(f.ErrLines().empty() || f.ErrLines() == std::vector<std::string>{""});
            auto d = f.Reopen(path);
            ASSERT_NE(d, nullptr);
            for (const auto& e : c.expected)
                EXPECT_EQ(Fixture::Shown(d, e.section, e.header, e.item), e.text)
                    << "section " << e.section << (e.header ? " header " : " footer ") << e.item;
            // The label still names the document after the run has ended; it is not blanked when
            // the walk finishes.
            EXPECT_EQ(f.get<ui::Label>("lblCurrentFile").Caption(), path);
        }
}

// Checks the section walk by itself: views are selected, yet no header text is written or deleted.
TEST(HeaderFooterWalk, WatermarkEntryOnlySelectsEachSectionAndSetsTheViewBack) {
    Fixture f;
    const std::string path = f.Doc("w.docx", {L1(), L4()});
    // Binds the watermark kind to the header and footer task before the run, so that this entry
    // reaches the walk under test.
    f.services.operations[form::TaskKind::TextWatermark] = headfoot::HeaderFooterTask;
    f.Run(path, "14、水印--设置文字水印");
    // The header texts are not the watermark's business.
    EXPECT_TRUE(f.journal().calls("Range.Text=").empty());
    EXPECT_TRUE(f.journal().calls("Range.Delete").empty());
    // Zero is Word's main document view. The last view set must be this one, or the window would
    // be left inside a header.
    EXPECT_EQ(f.journal().calls("View.SeekView=").back(), "View.SeekView=0");
    auto d = f.Reopen(path);
    EXPECT_EQ(Fixture::Shown(d, 1, true, 1), "旧");
}

// Uses layout 1 because it has all three kinds of header, so formatting that reached only the
// primary one would fail for items 2 and 3.
TEST(HeaderFooterOperations, TextHeaderWritesTextFontColourAlignmentAndLink) {
    for (bool folderMode : {false, true}) {
        SCOPED_TRACE(folderMode ? "folder" : "list");
        Fixture f(folderMode);
        auto& box = f.get<ui::TextBox>("txtPage", 0);
        box.setText("页眉文字");
        // The font is taken out, changed and handed back with setFont, since the box takes it as a
        // whole.
        ui::Font font = box.font();
        font.Name = "黑体";
        font.Size = 10.5;
        font.Bold = true;
        box.setFont(font);
        // Word and the form both keep colours with red in the lowest byte, so 0x0000FF is red and
        // is expected back unchanged.
        box.setForeColor(0x0000FF);
        f.get<ui::ComboBox>("cmbAlign", 0).setListIndex(2);
        // The address is typed with blanks around it and without a scheme. The recorded calls must
        // show it trimmed and with the scheme put in front.
        f.SetText("txtPage", 4, "  www.example.com ");
        const std::string path = f.Doc("t.docx", {L1()});
        f.Run(path, kTextHeader);
        auto d = f.Reopen(path);
        for (long item : {1L, 2L, 3L}) {
            SCOPED_TRACE(item);
            auto r = Fixture::Hf(d, 1, true, item)->Range();
            // Four Chinese characters take three bytes each in UTF-8, so twelve bytes cover
            // exactly the typed text. Whatever follows it in the header is left out of the
            // comparison.
            EXPECT_EQ(Fixture::Shown(d, 1, true, item).substr(0, 12), "页眉文字");
            EXPECT_EQ(r->Font()->Name(), "黑体");
            EXPECT_FLOAT_EQ(r->Font()->Size(), 10.5f);
            // True and False are the Word constants here, not the C++ ones; Word stores its flags
            // as whole numbers with True as -1.
            EXPECT_EQ(r->Font()->Bold(), True);
            EXPECT_EQ(r->Font()->Italic(), False);
            EXPECT_EQ(r->Font()->Color(), 0x0000FF);
            EXPECT_EQ(r->ParagraphFormat()->Alignment(), align::Right);
        }
        // One link on each header written, after the walk.
        auto links = f.journal().calls("Hyperlinks.Add");
        ASSERT_EQ(links.size(), 3u);
        for (const auto& link : links) EXPECT_NE(link.find("\"http://www.example.com\""), std::string::npos) << link;
        // Counted in each header separately, because three calls in the journal could also be
        // three links on the same header.
        for (long item : {1L, 2L, 3L}) EXPECT_EQ(Fixture::Hf(d, 1, true, item)->Range()->Hyperlinks()->Count(), 1) << item;
    }
}

// Section 2 shows section 1's header, so the only header written is in section 1. A link placed on
// whatever section comes last would miss it or be added twice.
TEST(HeaderFooterOperations, LinkGoesOnTheHeaderWorkedOnWhenTheLastSectionFollowsTheOneBefore) {
    for (const char* entry : {kTextHeader, kPictureHeader}) {
        SCOPED_TRACE(entry);
        Fixture f;
        f.SetText("txtPage", 0, "页眉文字");
        // The text box, the picture box and two address boxes are all filled, so the same setup
        // gives either entry everything it reads.
        f.SetText("txtPage", 1, f.picture);
        f.SetText("txtPage", 4, "a.com");
        f.SetText("txtPage", 5, "a.com");
        const std::string path = f.Doc("l.docx", {L4(), L4(true, true)});
        f.Run(path, entry);
        EXPECT_EQ(f.journal().calls("Hyperlinks.Add").size(), 1u);
        auto d = f.Reopen(path);
        const std::string shown = Fixture::Shown(d, 1, true, 1);
        // The address must stay inside the link and not turn up as readable text in the header.
        EXPECT_EQ(shown.find("http://a.com"), std::string::npos) << shown;
        ASSERT_EQ(d->Hyperlinks()->Count(), 0);  // the main text holds none
    }
}

TEST(HeaderFooterOperations, SystemColourIsSkippedAndTheRestApplied) {
    Fixture f;
    f.SetText("txtPage", 0, "甲");  // the box keeps the window-text colour it starts with
    const std::string path = f.Doc("c.docx", {L4()});
    f.Run(path, kTextHeader);
    EXPECT_TRUE(f.journal().calls("Font.Color=").empty());
    // Paired with the check before it: leaving out the colour must not end the formatting step, so
    // the font name is still applied.
    EXPECT_FALSE(f.journal().calls("Font.Name=").empty());
    auto d = f.Reopen(path);
    EXPECT_EQ(Fixture::Shown(d, 1, true, 1), "甲");
}

// With the insert box ticked, the document's content takes the place of the typed footer text as
// well as of the old footer.
TEST(HeaderFooterOperations, InsertDocumentIntoFootersIgnoresTheText) {
    Fixture f;
    const std::string source = f.MakeDoc("source.docx", "插入的内容");
    // Index 1 of the insert boxes belongs to the footer and index 0 to the header.
    f.Tick("chkInsertHeaderOrFooter", 1);
    f.SetText("txtInsertHeaderOrFooter", 1, source);
    f.SetText("txtPage", 2, "不用的文字");
    const std::string path = f.Doc("i.docx", {L2()});
    f.Run(path, kTextFooter);
    auto d = f.Reopen(path);
    // Layout 2 writes the primary and the even-page footers, so the content has to arrive in both.
    for (long item : {1L, 3L}) {
        const std::string shown = Fixture::Shown(d, 1, false, item);
        // Searched for rather than compared whole, since an inserted document can bring paragraph
        // marks of its own.
        EXPECT_NE(shown.find("插入的内容"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("不用的文字"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("旧"), std::string::npos) << shown;
    }
}

TEST(HeaderFooterOperations, PictureHeaderAndFooterAddOnePictureToEachBlock) {
    for (bool folderMode : {false, true})
        for (bool footer : {false, true}) {
            SCOPED_TRACE(std::string(footer ? "footer" : "header") + (folderMode ? " / folder" : " / list"));
            Fixture f(folderMode);
            // The picture path comes from box 1 for headers and box 3 for footers; filling the
            // other one would leave the task without a picture.
            f.SetText("txtPage", footer ? 3 : 1, f.picture);
            const std::string path = f.Doc("p.docx", {L1(), L4()});
            f.Run(path, footer ? kPictureFooter : kPictureHeader);
            auto d = f.Reopen(path);
            for (long item : {1L, 2L, 3L}) {
                // The flag tells Hf which side to read and is true for headers, hence the
                // negation.
                auto hf = Fixture::Hf(d, 1, !footer, item);
                EXPECT_EQ(hf->Range()->InlineShapes()->Count(), 1) << item;
                EXPECT_EQ(Fixture::Shown(d, 1, !footer, item).find("旧"), std::string::npos) << item;
                // Centring is checked for footers only; this test makes no demand on the alignment
                // of picture headers.
                if (footer) EXPECT_EQ(hf->Range()->ParagraphFormat()->Alignment(), align::Center) << item;
            }
            // Section 2 (layout 4, unlinked): its current block.
            EXPECT_EQ(Fixture::Hf(d, 2, !footer, 1)->Range()->InlineShapes()->Count(), 1);
            // The other side is untouched.
            EXPECT_EQ(Fixture::Shown(d, 1, footer, 1), "旧");
        }
}

// A picture or an inserted document that cannot be used is found before any header is emptied: the
// document keeps every header and gets one line.
TEST(HeaderFooterOperations, AFileThatCannotBeUsedLeavesTheHeadersWithOneLine) {
    // The panel function prepares the form and any bad file for one failure. The line is what must
    // follow the document's path in the error list, and the flag picks the side whose old text
    // must survive.
    struct Case {
        const char* name;
        const char* entry;
        std::function<void(Fixture&)> panel;
        std::string line;
        bool header;
    };
    const std::vector<Case> cases = {
        {"picture header, missing file", kPictureHeader,
         [](Fixture& f) { f.SetText("txtPage", 1, (f.folder / "gone.png").string()); },
         std::string("\t图片页眉") + headfoot::kHeaderPictureUnusable, true},
        {"picture header replacing, a text file", kPictureHeader,
         [](Fixture& f) {
             // The file exists and has a picture's extension but holds plain text, so a check of
             // the path or the extension alone would let it through.
             const std::string text = (f.folder / "text.png").string();
             std::ofstream(text) << "no picture";
             f.SetText("txtPage", 1, text);
             // Box 23 switches from adding to replacing, which shows that the file check comes
             // first on that road too.
             f.Tick("chkTitle", 23);
         },
         std::string("\t图片页眉") + headfoot::kHeaderPictureUnusable, true},
        {"picture footer, empty box", kPictureFooter, [](Fixture& f) { f.SetText("txtPage", 3, ""); },
         std::string("\t图片页脚") + headfoot::kFooterPictureUnusable, false},
        {"text header inserting a missing document", kTextHeader,
         [](Fixture& f) {
             f.Tick("chkInsertHeaderOrFooter", 0);
             f.SetText("txtInsertHeaderOrFooter", 0, (f.folder / "gone.docx").string());
         },
         std::string("\t文字页眉") + engine::msg::kInsertUnreadable, true},
        {"text footer inserting a file no engine reads", kTextFooter,
         [](Fixture& f) {
             // Unlike the missing document, this one exists and can be opened as a file, but it is
             // no Word document. Both must end in the same message.
             const std::string junk = (f.folder / "junk.docx").string();
             std::ofstream(junk) << "not a document";
             f.Tick("chkInsertHeaderOrFooter", 1);
             f.SetText("txtInsertHeaderOrFooter", 1, junk);
         },
         std::string("\t文字页脚") + engine::msg::kInsertUnreadable, false},
    };
    for (const auto& c : cases)
        for (bool folderMode : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (folderMode ? " / folder" : " / list"));
            Fixture f(folderMode);
            c.panel(f);
            const std::string path = f.Doc("m.docx", {L1(), L4()});
            f.Run(path, c.entry);
            // The whole list is compared, so a second line, for example one per section, fails as
            // surely as none.
            EXPECT_EQ(f.ErrLines(), (std::vector<std::string>{path + c.line}));
            auto d = f.Reopen(path);
            for (long section : {1L, 2L})
                for (long item : {1L, 2L, 3L}) {
                    // Section 2 has layout 4, where only the primary header or footer is in use,
                    // so its other kinds are passed over.
                    if (section == 2 && item != 1) continue;
                    EXPECT_EQ(Fixture::Shown(d, section, c.header, item), "旧") << section << " " << item;
                    EXPECT_EQ(Fixture::Hf(d, section, c.header, item)->Range()->InlineShapes()->Count(), 0);
                }
            // Matching text alone could also come from emptying and restoring. The journal shows
            // that no header text was assigned at all.
            EXPECT_TRUE(f.journal().calls("Range.Text=").empty());
        }
}

// A page number in every kind of footer a section's blocks wrote (the primary one, and the even pages'
// and first page's where the layout shows them), once each, added after the section's last block so
// that no block's emptying takes it away; none through a footer that shows the previous section's.
TEST(HeaderFooterOperations, PageNumbersInEveryFooterKindWrittenAndNeverThroughALink) {
    // How many page numbers one header or footer shows, which is not the number added: with three
    // linked sections, each shows 1 although a single one was added.
    struct Count {
        long section;
        long item;
        long numbers;
    };
    struct Case {
        const char* name;
        std::vector<Sec> secs;
        // Index 0 puts the numbers in the header and 1 in the footer, even though the task itself
        // is a footer task.
        int position;  // cmbSet(4)
        int clear;     // chkPage(4)
        std::vector<Count> counts;
        // Kept beside the counts because a number added through a link would land in the section
        // before and could not be told apart by reading alone.
        std::size_t adds;  // PageNumbers.Add calls
    };
    const std::vector<Case> cases = {
        {"layout 1: the primary, even and first-page footers", {L1()}, 1, 1, {{1, 1, 1}, {1, 3, 1}, {1, 2, 1}}, 3},
        {"layout 2, footers kept: each kind once", {L2()}, 1, 0, {{1, 1, 1}, {1, 3, 1}, {1, 2, 0}}, 2},
        {"layout 2 whose footers all continue the section before: none there",
         {L4(), L2(true)},
         1,
         1,
         {{1, 1, 1}, {2, 3, 0}},
         1},
        {"sections whose footers continue the first: the first numbered once",
         {L4(), L4(true, true), L4(true, true)},
         1,
         1,
         {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}},
         1},
        {"position header: into the primary header", {L4(), L4()}, 0, 1, {{1, 1, 1}, {2, 1, 1}}, 2},
    };
    for (const auto& c : cases)
        for (bool folderMode : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (folderMode ? " / folder" : " / list"));
            Fixture f(folderMode);
            // Box 9 asks for page numbers in the text footer task; the picture footer has its own
            // box, 11.
            f.Tick("chkTitle", 9);
            f.Tick("chkPage", 4, c.clear);
            f.get<ui::ComboBox>("cmbSet", 4).setListIndex(c.position);
            // The list index is used directly as Word's alignment value, so entry 2 means
            // right-aligned.
            f.get<ui::ComboBox>("cmbSet", 5).setListIndex(2);
            f.SetText("txtPage", 2, "页脚");
            const std::string path = f.Doc("n.docx", c.secs);
            f.Run(path, kTextFooter);
            auto d = f.Reopen(path);
            for (const Count& n : c.counts) {
                // With the position set to header, the numbers are looked for on the header side.
                auto hf = Fixture::Hf(d, n.section, c.position == 0, n.item);
                EXPECT_EQ(hf->PageNumbers()->Count(), n.numbers) << "section " << n.section << " item " << n.item;
                // Item(1) is read only when a number is there. If one is missing, the count check
                // above has already reported it.
                if (n.numbers > 0 && hf->PageNumbers()->Count() > 0) {
                    EXPECT_EQ(hf->PageNumbers()->Item(1)->Alignment(), 2);
                }
            }
            EXPECT_EQ(f.journal().calls("PageNumbers.Add").size(), c.adds);
            // The arguments are the alignment, 2 for right, and Word's True as -1 for showing the
            // number on the first page.
            for (const auto& call : f.journal().calls("PageNumbers.Add")) EXPECT_EQ(call, "PageNumbers.Add(2, -1)");
        }
}

// A page number the footer held already is not lost to the blocks' emptying when the text is kept,
// and no second one is added.
TEST(HeaderFooterOperations, APageNumberAlreadyThereStays) {
    Fixture f;
    f.Tick("chkTitle", 9);
    // Box 4 unticked keeps the old footer text, and with it the page number already in the footer.
    f.Tick("chkPage", 4, 0);
    f.SetText("txtPage", 2, "页脚");
    // The callback changes the document before the run, giving only the primary footer a number.
    // The even-page footer starts without one.
    const std::string path = f.Doc("had.docx", {L2()}, [](Document& d) {
        d.Sections()->Item(1)->Footers()->Item(1)->PageNumbers()->Add(1, True);
    });
    f.Run(path, kTextFooter);
    auto d = f.Reopen(path);
    EXPECT_EQ(Fixture::Hf(d, 1, false, 1)->PageNumbers()->Count(), 1);
    EXPECT_EQ(Fixture::Hf(d, 1, false, 3)->PageNumbers()->Count(), 1);
    // The one call recorded is for the even-page footer. The primary one already had its number
    // and gets no other.
    EXPECT_EQ(f.journal().calls("PageNumbers.Add").size(), 1u);
}

TEST(HeaderFooterOperations, PageNumbersOnlyWhenTicked) {
    Fixture f;
    f.SetText("txtPage", 3, f.picture);
    const std::string path = f.Doc("u.docx", {L1()});
    f.Run(path, kPictureFooter);
    EXPECT_TRUE(f.journal().calls("PageNumbers.Add").empty());
    // The same document goes through a second time with the box ticked, so the tick is the only
    // setting that differs between the two runs.
    f.Tick("chkTitle", 11);
    f.Run(path, kPictureFooter);
    auto d = f.Reopen(path);
    EXPECT_EQ(Fixture::Hf(d, 1, false, 1)->PageNumbers()->Count(), 1);
}

TEST(HeaderFooterOperations, HeaderRuleRemovedThroughTheBuiltInStyle) {
    Fixture f;
    f.Tick("chkTitle", 10);
    f.SetText("txtPage", 2, "页脚");
    const std::string path = f.Doc("r.docx", {L4(), L4()});
    f.Run(path, kTextFooter);
    auto styles = f.journal().calls("Styles.Item");
    ASSERT_EQ(styles.size(), 4u);
    // The header style is asked for by Word's built-in number, -32, and not by name, because style
    // names differ with the language of Word.
    for (const auto& s : styles) EXPECT_EQ(s, "Styles.Item(-32)");
    auto d = f.Reopen(path);
    // All four sides are read from the saved document, since the rule may sit on any of them.
    for (long b : {border::Left, border::Right, border::Top, border::Bottom})
        EXPECT_EQ(d->Styles()->Item(style::Header)->ParagraphFormat()->Borders()->Item(b)->LineStyle(),
                  linestyle::None);
    // The rule box of another panel does nothing.
    Fixture g;
    g.Tick("chkTitle", 22);
    g.SetText("txtPage", 2, "页脚");
    g.Run(g.Doc("r2.docx", {L4()}), kTextFooter);
    EXPECT_TRUE(g.journal().calls("Styles.Item").empty());
}

TEST(HeaderFooterOperations, ClearTasksDoNoRulesNoLinks) {
    Fixture f;
    // A rule box is ticked and an address filled in, so that both steps would have something to
    // act on if the clear task ran them.
    f.Tick("chkTitle", 22);
    f.SetText("txtPage", 4, "a.com");
    f.Run(f.Doc("k.docx", {L4()}), kClearHeader);
    EXPECT_TRUE(f.journal().calls("Styles.Item").empty());
    EXPECT_TRUE(f.journal().calls("Hyperlinks.Add").empty());
}

TEST(HeaderFooterOperations, FailingStepsAreSkippedAndTheRoadKeepsItsMode) {
    Fixture f;
    f.SetText("txtPage", 0, "新");
    // The failure is set as soon as the application is created, so it is in place before the first
    // document is handled.
    f.onCreate = [](sim::SimApplication& a) { a.engine().failCall("Font.Name="); };
    const std::string a = f.Doc("a.docx", {L4(), L4(true, true)});
    const std::string b = f.Doc("b.docx", {L4()});
    // The queue, the documents and the walk are set up separately here instead of through Run,
    // because two documents have to pass through one walk.
    f.Queue({kTextHeader});
    f.Documents({a, b});
    f.Walk();
    // A formatting step that fails is passed over in silence; it does not cost the document an
    // error line.
    EXPECT_TRUE(f.ErrLines().empty() || f.ErrLines() == std::vector<std::string>{""});
    auto da = f.Reopen(a);
    // The text is in place although the font name could not be set, so the failure did not undo or
    // stop the writing.
    EXPECT_EQ(Fixture::Shown(da, 1, true, 1), "新");
    auto db = f.Reopen(b);
    // The second document shows that the failure in the first leaves the walk able to go on as
    // before.
    EXPECT_EQ(Fixture::Shown(db, 1, true, 1), "新");
}

// A link that cannot be read gives no leave to write: the header may be another section's.
TEST(HeaderFooterOperations, AHeaderWhoseLinkCannotBeReadIsNotWritten) {
    // Clearing is tried as well as writing, because emptying a header that belongs to another
    // section does the same damage.
    for (const char* entry : {kTextHeader, kClearHeader}) {
        SCOPED_TRACE(entry);
        Fixture f;
        f.SetText("txtPage", 0, "新");
        f.onCreate = [](sim::SimApplication& a) { a.engine().failCall("HeaderFooter.LinkToPrevious"); };
        const std::string path = f.Doc("a.docx", {L2(), L4(true, true)});
        f.Run(path, entry);
        auto d = f.Reopen(path);
        // Items 1 and 3 are the ones layout 2 would write if the link could be read, so they are
        // where a wrong write would show.
        for (long item : {1L, 3L}) EXPECT_EQ(Fixture::Shown(d, 1, true, item), "旧") << item;
    }
}

TEST(HeaderFooterPictures, ReplaceOnlyPicturesOfTheGivenSizeKeepingTheirSize) {
    Fixture f;
    const std::string small = (f.folder / "small.png").string();
    testing_support::WritePng(small, 40, 40);  // 30 pt = 1.06 cm
    const std::string path = f.Doc("r.docx", {L4()}, [&](Document& d) {
        auto r = d.Sections()->Item(1)->Headers()->Item(1)->Range();
        // The header is emptied first, leaving just the two pictures that are about to be added.
        r->Text("");
        auto a = d.Sections()->Item(1)->Headers()->Item(1)->Range()->InlineShapes()->AddPicture(small, False, True);
        auto b = d.Sections()->Item(1)->Headers()->Item(1)->Range()->InlineShapes()->AddPicture(small, False, True);
        // Unlocks the proportions so that setting the height does not change the width set just
        // before it.
        b->LockAspectRatio(False);
        b->Width(72);  // 2.54 cm
        b->Height(72);
    });
    f.Tick("chkPage", 1, 0);
    f.Tick("chkTitle", 23);
    f.get<controls::OptionButton>("optPicReplace", 0).setValue(false);
    // Option 1 limits the replacement to pictures of the typed size, while option 0 is switched
    // off.
    f.get<controls::OptionButton>("optPicReplace", 1).setValue(true);
    // At one decimal place, 2.54 cm rounds to 2.5 and matches, while the small picture's 1.06 cm
    // rounds to 1.1 and does not.
    f.SetText("txtMatch", 12, "2.5");
    f.SetText("txtMatch", 11, "2.5");
    f.Tick("chkTitle", 24);
    f.SetText("txtPage", 1, f.picture);
    f.Run(path, kPictureHeader);
    // One picture added and one deleted means the small picture was left alone, not replaced by
    // another of equal size.
    EXPECT_EQ(f.journal().calls("InlineShapes.AddPicture").size(), 1u);
    EXPECT_EQ(f.journal().calls("InlineShape.Delete").size(), 1u);
    auto d = f.Reopen(path);
    auto shapes = Fixture::Hf(d, 1, true, 1)->Range()->InlineShapes();
    ASSERT_EQ(shapes->Count(), 2);
    std::vector<float> widths{shapes->Item(1)->Width(), shapes->Item(2)->Width()};
    // Sorted because the order of the pictures after a replacement does not matter here, only
    // which sizes are present.
    std::sort(widths.begin(), widths.end());
    EXPECT_FLOAT_EQ(widths[0], 30);
    // The new picture has the 72 points of the one it replaced and not its own natural size.
    EXPECT_FLOAT_EQ(widths[1], 72);
}

// A floating picture whose place cannot be selected stays: the new one would go wherever the selection was.
TEST(HeaderFooterPictures, AFloatingPictureThatCannotBeSelectedIsNotReplaced) {
    Fixture f;
    const std::string old = (f.folder / "old.png").string();
    testing_support::WritePng(old, 40, 40);
    const std::string path = f.Doc("s.docx", {L4()}, [&](Document& d) {
        auto header = d.Sections()->Item(1)->Headers()->Item(1);
        header->Range()->Text("页眉");
        // The name identifies this very picture later, so a replacement at the same spot could not
        // pass for the old one.
        header->Shapes()->AddPicture(old, False, True)->Name("旧标志");
    });
    f.onCreate = [](sim::SimApplication& a) { a.engine().failCall("Shape.Select"); };
    f.Tick("chkPage", 1, 0);
    f.Tick("chkTitle", 23);
    f.SetText("txtPage", 1, f.picture);
    f.Run(path, kPictureHeader);
    EXPECT_TRUE(f.journal().calls("Shape.Delete").empty());
    // Nothing may be added either: a picture inserted without a successful selection could land in
    // the main text.
    EXPECT_TRUE(f.journal().calls("InlineShapes.AddPicture").empty());
    auto d = f.Reopen(path);
    auto shapes = Fixture::Hf(d, 1, true, 1)->Shapes();
    ASSERT_EQ(shapes->Count(), 1);
    EXPECT_EQ(shapes->Item(1)->Name(), "旧标志");
    EXPECT_EQ(Fixture::Hf(d, 1, true, 1)->Range()->InlineShapes()->Count(), 0);
}

TEST(HeaderFooterPictures, SizeTestRoundsToTheTypedPlaces) {
    struct Case {
        const char* typed;
        int places;
        double cm;
        bool match;
    };
    // The places come from the typed text: 2.50 counts as one because the closing zero is dropped,
    // while 3 gives one and 12 gives two. At one place 2.54 matches 2.5 but 2.56 becomes 2.6 and
    // fails. At two places 12.01 still matches 12 and 12.02 does not. An empty box counts as zero,
    // which 0.04 rounds to.
    const Case cases[] = {
        {"2.5", 1, 2.54, true}, {"2.5", 1, 2.56, false},      {"2.50", 1, 2.54, true},   {"3", 1, 3.04, true},
        {"12", 2, 12.01, true}, {"12", 2, 12.02, false},      {"0.125", 3, 0.125, true}, {"", 1, 0.04, true},
        {"abc", 1, 0.2, false}, {"2.5", 1, 2.51 - 0.0, true},
    };
    auto app = word::sim::CreateApplication();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(headfoot::SizePlaces(c.typed), c.places);
        // Picture sizes arrive in points, so the centimetres are converted first, at 72 points to
        // 2.54 cm. The value then passes through a float, and the comparison has to bear that
        // small loss.
        EXPECT_EQ(headfoot::SizeMatches(*app, static_cast<float>(c.cm * 72.0 / 2.54), c.typed), c.match) << c.cm;
    }
}

}  // namespace
