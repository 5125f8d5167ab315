// The format task on the in-memory word processor, in the list run and in the folder run: the
// clean-up (spaces in each mode, manual line breaks, runs of empty lines, fields), the title and
// subtitle with their fonts, colours and spacing, the body range and its font, the body paragraphs
// (line spacing, alignment, indents, special indent, spacing), numbered paragraphs, page numbers
// and the header rule; the faults mended on the way (a short document, the body after the headings
// actually treated, indents read per document and never written back undefined, one page number
// per section, the header style by its identity, an ignore switch that ends with its step).
#include "engine/format_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/folder_walk.h"
#include "engine_fixture.h"
#include "form/catalogue.h"
#include "word/constants.h"
#include "word/sim/engine.h"

namespace {

using testing_support::EngineFixture;
using word::Document;
using word::Ptr;
namespace fs = std::filesystem;

constexpr const char* kEntry = "2、格式设置";
// An expected error line is the document's path, a tab, the task's name without its leading
// number, and then this text.
constexpr const char* kDocumentError = "   × 操作此文档时出现保护性或未知错误，未处理，跳过！";

// One fixture serves both runs: documents go into the folder 源, so the folder walk finds the same
// files that the list run is handed by path. The constructor puts the panel on start values and
// each test then changes just the controls it is about.
struct Fixture : EngineFixture {
    bool folderRun;
    fs::path src = folder / "源";
    std::shared_ptr<word::sim::SimApplication> reader;

    explicit Fixture(bool folderMode) : folderRun(folderMode) {
        Queue({kEntry});
        get("cmdPatch", 0).setEnabled(false);  // as during a run
        fs::create_directories(src);
        SetText("txtDirPath", -1, src.string() + "/");
        // The panel as the window starts it.
        Combo(0, 5);
        // Item 3 leaves the special indent as the document has it. Items 0, 1 and 2, tried in
        // IndentsAndSpacing, are none, first line and hanging.
        Combo(1, 3);
        Combo(2, 1);
        Combo(3, 1);
        // Item 6 keeps the document's own line spacing, so the 20 put into txtSet 3 below has no
        // effect until a test picks another rule.
        Combo(8, 6);
        Combo(9, 1);
        SetText("txtSet", 3, "20");
        SetText("txtSet", 4, "1.5");
        // Items 4 and 32 are the keep entries of the style and size lists. A ticked font box
        // therefore writes no style or size until the test moves the list to another item.
        for (int i : {11, 14, 17}) Combo(i, 4);
        for (int i : {12, 15, 18}) Combo(i, 32);
        for (int i : {10, 13, 16}) {
            auto& names = get<ui::ComboBox>("cmbSet", i);
            names.Clear();
            // Sorted, with the keep entry put last as the start-up puts it.
            for (const char* n : {"Arial", "黑体", form::kKeepUnchanged}) names.AddItem(n, names.ListCount());
            names.setListIndex(2);
        }
    }
    std::string Doc(const std::string& name, const std::string& text,
                    const std::function<void(Document&)>& setup = {}) {
        return MakeDoc("源/" + name, text, setup);
    }
    // The folder run ignores docs and walks all of src, while the list run takes just the paths
    // given. A test must therefore pass every document it made, or the two runs would treat
    // different files.
    void Run(const std::vector<std::string>& docs) {
        if (folderRun) {
            std::string strPath = src.string() + "/";
            engine::CheckFolder(mw, services, strPath);
            return;
        }
        Documents(docs);
        Walk();
    }
    // A fresh application reads the file back, so the checks see what the run saved and not what
    // it held in memory. The application is a member because the caller goes on using the returned
    // document after this function has ended.
    Ptr<Document> Reopen(const std::string& path) {
        reader = word::sim::CreateApplication();
        word::OpenArgs o;
        o.FileName = path;
        return reader->Documents()->Open(o);
    }
    void Combo(int index, int item) { get<ui::ComboBox>("cmbSet", index).setListIndex(item); }
    // Labels 0, 1 and 2 are the samples for title, subtitle and body. font() is taken into a copy,
    // so the changes reach the label only through setFont.
    void Sample(int index, const std::string& name, double size, bool bold, bool italic, ui::Colour colour) {
        auto& l = get<ui::Label>("lblExp", index);
        ui::Font f = l.font();
        f.Name = name;
        f.Size = size;
        f.Bold = bold;
        f.Italic = italic;
        l.setFont(f);
        l.setForeColor(colour);
    }
};

Ptr<word::Range> Para(const Ptr<Document>& d, long n) {
    return d->Paragraphs()->Item(n)->Range();
}
// A paragraph's text ends with its mark \r, which is taken off here so that tests can compare the
// visible characters alone.
std::string ParaText(const Ptr<Document>& d, long n) {
    std::string t = Para(d, n)->Text();
    if (!t.empty() && t.back() == '\r') t.pop_back();
    return t;
}

// The parameter goes to Fixture as folderRun: false gives the list run, true the folder run. Each
// TEST_P on this class thus runs twice and has to hold for both.
class FormatBothRuns : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Runs, FormatBothRuns, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Folder" : "List"; });

// ---- clean-up ----

TEST_P(FormatBothRuns, SpacesRemovedInEachMode) {
    // mode is the item chosen in list 9, and -1 means that nothing is chosen.
    struct Case {
        int mode;
        std::string expected;
    };
    // "a b" is underlined in the middle paragraph.
    const std::string text = "  甲 乙\t\r　丙 a b 丁  \r戊";
    // Modes 0 and 1 take out ordinary spaces only, so the tab and the ideographic space stay; mode
    // 1 also spares the space inside the underlined "a b". Mode 2 trims white space on both sides
    // of a paragraph mark, mode 3 only after it, mode 4 only before it. The two spaces that open
    // the document have no mark before them, so modes 2 to 4 leave them.
    for (const Case& c : {Case{0, "甲乙\t\r　丙ab丁\r戊"}, Case{1, "甲乙\t\r　丙a b丁\r戊"},
                          Case{2, "  甲 乙\r丙 a b 丁\r戊"}, Case{3, "  甲 乙\t\r丙 a b 丁  \r戊"},
                          Case{4, "  甲 乙\r　丙 a b 丁\r戊"}, Case{-1, text}}) {
        Fixture f(GetParam());
        const std::string path = f.Doc("空格.docx", text, [](Document& d) {
            // Positions count characters from 0, not bytes: the first \r is at 6, 丙 at 8 and "a"
            // at 10, so 10 to 13 covers three characters.
            d.Range(10, 13)->Font()->Underline(word::underline::Single);  // "a b"
        });
        f.Tick("chkTitle", 2);
        f.Combo(9, c.mode);
        f.Run({path});
        auto d = f.Reopen(path);
        std::string got = d->Range()->Text();
        // The range's text ends with the document's last paragraph mark, which the expected
        // strings do not have.
        got.pop_back();
        EXPECT_EQ(got, c.expected) << "mode " << c.mode;
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(f.ErrLines().empty()) << f.ErrLines().front();
        if (c.mode == 1) {
            // The no-underline search is its own: the criterion is cleared once it has run.
            const auto calls = f.journal().calls("Find.");
            const auto exec = std::find(calls.begin(), calls.end(), "Find.Execute(-, -, 2)");
            ASSERT_NE(exec, calls.end());
            // This has to be an ASSERT: the next line reads the entry after the match, which must
            // exist.
            ASSERT_NE(exec + 1, calls.end());
            EXPECT_EQ(*(exec + 1), "Find.ClearFormatting");
        }
    }
}

// The two steps depend on their order. 二\v\v三 first becomes 二\r\r三, and only then is there an
// empty paragraph between the two for the second step to remove. In the other order that paragraph
// would stay. The white-space line and the empty paragraph at the end go as well, so the document
// closes with 四.
TEST_P(FormatBothRuns, LineBreaksThenRunsOfEmptyLinesGo) {
    Fixture f(GetParam());
    // Empty lines in runs, lines of white space only, one made empty by the line-break step, and
    // lines that keep a character (a non-breaking space, text).
    const std::string path =
        f.Doc("空行.docx", "一\r\r\r　\t \r二\v\v三\r\xC2\xA0\r\r\r四\r \r");
    f.Tick("chkTitle", 5);
    f.Tick("chkTitle", 3);
    f.Run({path});
    auto d = f.Reopen(path);
    std::vector<std::string> paras;
    // The engine's collections count from 1, so the loop runs up to and including Count().
    for (long i = 1; i <= d->Paragraphs()->Count(); ++i) paras.push_back(ParaText(d, i));
    EXPECT_EQ(paras, (std::vector<std::string>{"一", "二", "三", "\xC2\xA0", "四"}));
    EXPECT_TRUE(f.ErrLines().empty());
}

TEST_P(FormatBothRuns, FieldsOfTheTextAndOfTextBoxesUnlinked) {
    Fixture f(GetParam());
    const std::string path = f.Doc("域.docx", "见网站与页码\r正文", [](Document& d) {
        // Characters 1 and 2 are 网站. A hyperlink is a field as well, so unlinking must drop the
        // link and leave its words; the check for 见网站 further down relies on that.
        d.Hyperlinks()->Add(d.Range(1, 3), std::string("http://example.com"));
        d.Fields()->Add(d.Range(5, 5), word::fieldtype::Page);
        auto box = d.Shapes()->AddTextbox(1, 10, 10, 100, 40);
        box->TextFrame()->TextRange()->Text("框内");
        auto inBox = box->TextFrame()->TextRange();
        // 框内 has two characters, so setting both ends to 2 gives an insertion point behind them.
        // Adding the field to a range that still covered the text would replace it.
        inBox->Start(2);
        inBox->End(2);
        inBox->Fields()->Add(inBox, word::fieldtype::Page);
        d.Shapes()->AddTextbox(1, 10, 80, 100, 40);  // no text: passed over
    });
    f.Tick("chkTitle", 4);
    f.Run({path});
    auto d = f.Reopen(path);
    // The document's range covers the main text only. The field inside the text box belongs to
    // another story and is checked through its shape below.
    EXPECT_EQ(d->Range()->Fields()->Count(), 0);
    EXPECT_EQ(d->Hyperlinks()->Count(), 0);
    EXPECT_NE(std::string(d->Range()->Text()).find("见网站"), std::string::npos);
    EXPECT_EQ(d->Shapes()->Item(1)->TextFrame()->TextRange()->Fields()->Count(), 0);
    EXPECT_TRUE(f.ErrLines().empty());
}

// ---- title, subtitle, body range ----

struct HeadingCase {
    const char* name;
    // These three drive check boxes 0, 1 and 19. With onlyCentred set, paragraph 2 counts as a
    // subtitle only if the document already centres it.
    bool title, subtitle, onlyCentred;
    bool secondCentred;  // paragraph 2 centred in the document
    long firstBody;      // first paragraph that gets the body alignment
    long spaced;         // the heading with the spacing to the body (0: none)
};

TEST_P(FormatBothRuns, HeadingsAndTheBodyRange) {
    for (const HeadingCase& c : {
             // In "subtitle only" paragraph 2 is still the subtitle although the title is off: the
             // body starts at 3, the spacing goes to 2 and paragraph 1 is left untouched. In "left
             // subtitle, no title" neither heading is treated, so the body starts at 1 and no
             // paragraph gets the spacing.
             HeadingCase{"title", true, false, false, false, 2, 1},
             HeadingCase{"both", true, true, false, false, 3, 2},
             HeadingCase{"subtitle only", false, true, false, false, 3, 2},
             HeadingCase{"centred subtitle", true, true, true, true, 3, 2},
             // Not centred: not a subtitle, so the body starts after the title, which takes the spacing.
             HeadingCase{"left subtitle", true, true, true, false, 2, 1},
             HeadingCase{"left subtitle, no title", false, true, true, false, 1, 0},
             HeadingCase{"none", false, false, false, false, 1, 0},
         }) {
        Fixture f(GetParam());
        const std::string path = f.Doc("标题.docx", "标题\r副标题\r正文一\r正文二", [&](Document& d) {
            // All paragraphs start left-aligned, so a centred one in the result was centred by the
            // task or by the line below.
            d.Range()->ParagraphFormat()->Alignment(word::align::Left);
            if (c.secondCentred) d.Paragraphs()->Item(2)->Range()->ParagraphFormat()->Alignment(word::align::Center);
        });
        f.Tick("chkTitle", 0, c.title ? 1 : 0);
        f.Tick("chkTitle", 1, c.subtitle ? 1 : 0);
        f.Tick("chkTitle", 19, c.onlyCentred ? 1 : 0);
        // The body's alignment serves as a marker: right differs from the headings' centre and
        // from the document's left, so it shows exactly where the body range begins.
        f.Combo(0, 2);  // body right-aligned
        f.Run({path});
        auto d = f.Reopen(path);
        // Paragraph 1 is right-aligned if the body starts there, centred if it was treated as the
        // title, and otherwise still left as the document had it.
        EXPECT_EQ(Para(d, 1)->ParagraphFormat()->Alignment(),
                  c.firstBody == 1 ? word::align::Right : c.title ? word::align::Center : word::align::Left)
            << c.name;
        for (long i = 2; i <= 4; ++i) {
            const long a = Para(d, i)->ParagraphFormat()->Alignment();
            if (i >= c.firstBody)
                EXPECT_EQ(a, word::align::Right) << c.name << " paragraph " << i;
            else
                EXPECT_EQ(a, word::align::Center) << c.name << " paragraph " << i;
        }
        for (long i = 1; i <= 4; ++i) {
            auto pf = Para(d, i)->ParagraphFormat();
            // Only the last heading treated gets 1.5 lines after and 0.2 before. The others must
            // read 0, so a title followed by a treated subtitle has no spacing of its own.
            EXPECT_FLOAT_EQ(pf->LineUnitAfter(), i == c.spaced ? 1.5f : 0.0f) << c.name << " paragraph " << i;
            EXPECT_FLOAT_EQ(pf->LineUnitBefore(), i == c.spaced ? 0.2f : 0.0f) << c.name << " paragraph " << i;
        }
        EXPECT_TRUE(f.ErrLines().empty()) << c.name;
    }
}

// One paragraph with title and subtitle both ticked: it is the title, and nothing is left for the
// subtitle or the body. The page number belongs to a later step, so finding it shows that the
// missing paragraphs did not end the task.
TEST_P(FormatBothRuns, ADocumentShorterThanItsHeadingsKeepsTheRestOfTheTask) {
    Fixture f(GetParam());
    const std::string path = f.Doc("短.docx", "只有一段");
    f.Tick("chkTitle", 0);
    f.Tick("chkTitle", 1);
    f.Tick("chkTitle", 15);
    f.Combo(12, 5);  // "14": the sample's 14.25 gives 14
    f.Sample(0, "黑体", 14.25, true, false, 0);
    f.Combo(0, 0);  // body left: must not reach the title
    // Rule 4 is the exact line spacing. It is set so that a body range reaching back over the
    // title would show up in the check of LineSpacingRule.
    f.Combo(8, 4);
    f.Tick("chkTitle", 7);
    f.Run({path});
    auto d = f.Reopen(path);
    EXPECT_EQ(Para(d, 1)->ParagraphFormat()->Alignment(), word::align::Center);
    EXPECT_FLOAT_EQ(Para(d, 1)->Font()->Size(), 14.0f);
    EXPECT_NE(Para(d, 1)->ParagraphFormat()->LineSpacingRule(), word::linespacing::Exactly);
    EXPECT_FLOAT_EQ(Para(d, 1)->ParagraphFormat()->LineUnitAfter(), 1.5f);
    EXPECT_EQ(d->Sections()->Item(1)->Footers()->Item(1)->PageNumbers()->Count(), 1);
    EXPECT_TRUE(f.ErrLines().empty());
}

TEST(FormatFonts, SizeReadBackRule) {
    struct Case {
        double read;
        float applied;
    };
    for (const Case& c : {Case{10.8, 10.5f}, Case{7.8, 7.5f}, Case{6.6, 6.5f}, Case{5.4, 5.5f}, Case{4.8, 5.0f},
                          Case{16.2, 16}, Case{15.75, 16}, Case{14.25, 14}, Case{13.8, 14}, Case{26.25, 26},
                          Case{12.5, 12}, Case{13.5, 14}, Case{16.5, 16}, Case{12, 12}, Case{10.5, 10.5f},
                          Case{6.75, 6.75f}, Case{10.80001, 10.5f}})
        EXPECT_FLOAT_EQ(engine::AppliedFontSize(c.read), c.applied) << c.read;
}

TEST_P(FormatBothRuns, FontsAndColoursFromTheSamples) {
    Fixture f(GetParam());
    const std::string path = f.Doc("字体.docx", "标题\r副标题\r正文", [](Document& d) {
        // The whole text starts bold and italic, so a False in the result proves that the task
        // wrote it, and a True that it left the paragraph alone.
        d.Range()->Font()->Bold(word::True);
        d.Range()->Font()->Italic(word::True);
    });
    f.Tick("chkTitle", 0);
    f.Tick("chkTitle", 15);
    f.Tick("chkTitle", 16);
    // A list moved off its keep entry lets that part of the font through, and the value written
    // comes from this sample: 21.75 becomes 22.
    f.Sample(0, "黑体", 21.75, false, false, 0x0000FF);
    f.Combo(10, 1);
    f.Combo(11, 0);
    f.Combo(12, 9);
    // Subtitle: name kept, style and size applied; colour alone without the font box.
    f.Tick("chkTitle", 1);
    f.Tick("chkTitle", 17);
    f.Tick("chkTitle", 18);
    f.Sample(1, "Arial", 10.8, false, true, 0x00FF00);
    f.Combo(14, 1);
    f.Combo(15, 26);
    // Body: the font box ticked with every list kept writes no font; the colour applies.
    f.Tick("chkTitle", 13);
    f.Tick("chkTitle", 14);
    f.Sample(2, "Arial", 30, false, false, 0xFF0000);
    // An alignment must be chosen here. With the keep item 5 the body gets neither font nor
    // colour, as BodyKeepsItsFontWhileTheAlignmentIsKept checks.
    f.Combo(0, 3);
    f.Run({path});
    auto d = f.Reopen(path);
    auto title = Para(d, 1)->Font();
    EXPECT_EQ(title->Name(), "黑体");
    EXPECT_EQ(title->Bold(), word::False);
    EXPECT_EQ(title->Italic(), word::False);
    EXPECT_FLOAT_EQ(title->Size(), 22.0f);
    EXPECT_EQ(title->Color(), 0x0000FF);
    auto sub = Para(d, 2)->Font();
    // The sample says Arial, but list 13 still stands on its keep entry, so the name the document
    // started with stays.
    EXPECT_EQ(sub->Name(), "宋体");
    EXPECT_EQ(sub->Bold(), word::False);
    EXPECT_EQ(sub->Italic(), word::True);
    EXPECT_FLOAT_EQ(sub->Size(), 10.5f);
    EXPECT_EQ(sub->Color(), 0x00FF00);
    auto body = Para(d, 3)->Font();
    EXPECT_EQ(body->Name(), "宋体");
    // The sample's 30 must not arrive, because list 18 is on its keep entry.
    EXPECT_FLOAT_EQ(body->Size(), 10.5f);
    EXPECT_EQ(body->Bold(), word::True);
    EXPECT_EQ(body->Color(), 0xFF0000);
    EXPECT_TRUE(f.ErrLines().empty());
}

// Font, colour and a new font name are all asked for, yet nothing is written, since the body's
// font step depends on an alignment being chosen. The sample's values differ from the document's,
// so a write would show.
TEST_P(FormatBothRuns, BodyKeepsItsFontWhileTheAlignmentIsKept) {
    Fixture f(GetParam());
    const std::string path = f.Doc("保持.docx", "正文");
    f.Tick("chkTitle", 13);
    f.Tick("chkTitle", 14);
    f.Sample(2, "黑体", 20, true, false, 0xFF0000);
    f.Combo(16, 1);
    f.Combo(0, 5);
    f.Run({path});
    auto d = f.Reopen(path);
    EXPECT_EQ(Para(d, 1)->Font()->Name(), "宋体");
    EXPECT_EQ(Para(d, 1)->Font()->Color(), 0);
}

TEST_P(FormatBothRuns, ASystemColourInASampleIsOneFailedStep) {
    Fixture f(GetParam());
    const std::string path = f.Doc("系统色.docx", "标题\r正文");
    f.Tick("chkTitle", 0);
    f.Tick("chkTitle", 16);
    // A colour with the top bit set names an entry of the system's colour table and holds no red,
    // green and blue parts, so applying it fails.
    f.Sample(0, "黑体", 18, true, false, 0x80000008u);
    f.Run({path});
    const auto lines = f.ErrLines();
    // The size is asserted first because the next line reads lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], path + "\t格式设置" + kDocumentError);
}

// ---- body paragraphs ----

struct Layout {
    long rule = 0;
    float spacing = 0;
    long alignment = 0;
    float left = 0, right = 0, cuLeft = 0, cuRight = 0, cuFirst = 0, first = 0;
    float lineBefore = 0, lineAfter = 0;
    long autoBefore = 0, autoAfter = 0;
};
Layout ReadLayout(const Ptr<word::ParagraphFormat>& pf) {
    Layout l;
    l.rule = pf->LineSpacingRule();
    l.spacing = pf->LineSpacing();
    l.alignment = pf->Alignment();
    l.left = pf->LeftIndent();
    l.right = pf->RightIndent();
    l.cuLeft = pf->CharacterUnitLeftIndent();
    l.cuRight = pf->CharacterUnitRightIndent();
    l.cuFirst = pf->CharacterUnitFirstLineIndent();
    l.first = pf->FirstLineIndent();
    l.lineBefore = pf->LineUnitBefore();
    l.lineAfter = pf->LineUnitAfter();
    l.autoBefore = pf->SpaceBeforeAuto();
    l.autoAfter = pf->SpaceAfterAuto();
    return l;
}

// A body whose paragraphs start with indents, spacing and automatic spacing of their own.
std::string LayoutDoc(Fixture& f, const std::string& name = "版式.docx") {
    // The setup gives both paragraphs the same values, none of them zero, so a check can tell a
    // value that was kept from one that was cleared. The left indent is there twice, 20 points and
    // 1 character, because the task may change one and keep the other.
    return f.Doc(name, "甲\r乙", [](Document& d) {
        auto pf = d.Range()->ParagraphFormat();
        pf->LeftIndent(20);
        pf->RightIndent(30);
        pf->CharacterUnitLeftIndent(1);
        pf->CharacterUnitRightIndent(1);
        pf->FirstLineIndent(12);
        pf->CharacterUnitFirstLineIndent(1);
        pf->LineUnitBefore(1);
        pf->LineUnitAfter(1);
        pf->SpaceBeforeAuto(word::True);
        pf->SpaceAfterAuto(word::True);
    });
}

TEST_P(FormatBothRuns, StartValuesOnlySwitchAutomaticSpacingOff) {
    Fixture f(GetParam());
    const std::string path = LayoutDoc(f);
    f.Run({path});
    auto d = f.Reopen(path);
    const Layout l = ReadLayout(d->Range()->ParagraphFormat());
    EXPECT_EQ(l.autoBefore, word::False);
    EXPECT_EQ(l.autoAfter, word::False);
    EXPECT_EQ(l.left, 20);
    EXPECT_EQ(l.cuLeft, 1);
    EXPECT_EQ(l.cuFirst, 1);
    EXPECT_EQ(l.lineBefore, 1);
    // The journal holds reads and writes, and a write has an equals sign. Comparing the complete
    // list of writes also catches one that puts back the value already there, which the layout
    // checks above cannot see.
    std::vector<std::string> writes;
    for (const auto& call : f.journal().calls("ParagraphFormat."))
        if (call.find('=') != std::string::npos) writes.push_back(call);
    EXPECT_EQ(writes, (std::vector<std::string>{"ParagraphFormat.SpaceBeforeAuto=0",
                                                "ParagraphFormat.SpaceAfterAuto=0"}));
}

TEST_P(FormatBothRuns, LineSpacingRules) {
    struct Case {
        int rule;
        const char* value;
        long expectedRule;
        float expectedSpacing;  // -1: as the document had it
    };
    // Rules 0 to 2 ignore the amount and keep the 15 points. Rules 3 and 4 take the amount as
    // points, and an empty box counts as 0. Rule 5 takes lines of 12 points, so 2 gives 24 and 1.5
    // gives 18. Rule 6 writes neither rule nor amount.
    for (const Case& c : {Case{0, "20", 0, -1}, Case{1, "20", 1, -1}, Case{2, "", 2, -1}, Case{3, "20", 3, 20},
                          Case{4, "2", 4, 2}, Case{4, "", 4, 0}, Case{5, "2", 5, 24}, Case{5, "1.5", 5, 18},
                          Case{6, "30", 0, -1}}) {
        Fixture f(GetParam());
        const std::string path = f.Doc("行距.docx", "甲\r乙", [](Document& d) {
            d.Range()->ParagraphFormat()->LineSpacing(15);
        });
        f.Combo(8, c.rule);
        f.SetText("txtSet", 3, c.value);
        f.Run({path});
        auto d = f.Reopen(path);
        const Layout l = ReadLayout(d->Range()->ParagraphFormat());
        EXPECT_EQ(l.rule, c.expectedRule) << c.rule << " " << c.value;
        EXPECT_FLOAT_EQ(l.spacing, c.expectedSpacing < 0 ? 15 : c.expectedSpacing) << c.rule << " " << c.value;
    }
}

TEST_P(FormatBothRuns, IndentsAndSpacing) {
    const bool folderRun = GetParam();
    struct Case {
        const char* name;
        // set changes the panel after the document has been made, and check receives the layout
        // read back from the saved file.
        std::function<void(Fixture&)> set;
        std::function<void(const Layout&)> check;
    };
    const std::vector<Case> cases{
        {"left 2, right 1.5", [](Fixture& f) { f.SetText("txtSet", 5, "2"), f.SetText("txtSet", 6, "1.5"); },
         [](const Layout& l) {
             EXPECT_EQ(l.cuLeft, 2);
             EXPECT_EQ(l.cuRight, 1.5f);
             // The amount is written in characters, so the 20 points the document had stay beside
             // it.
             EXPECT_EQ(l.left, 20);
         }},
        {"left 0",
         [](Fixture& f) { f.SetText("txtSet", 5, "0"); },
         [folderRun](const Layout& l) {
             EXPECT_EQ(l.cuLeft, 0);
             // The list run keeps the indent in points, the folder run clears it as well.
             EXPECT_EQ(l.left, folderRun ? 0 : 20);
             EXPECT_EQ(l.right, 30);
         }},
        {"spaces only", [](Fixture& f) { f.SetText("txtSet", 5, "  "), f.SetText("txtSet", 1, "  "); },
         [](const Layout& l) {
             // A box holding only spaces counts as empty, and empty means keep. Letters, tried in
             // the last case, count as 0 and are written.
             EXPECT_EQ(l.cuLeft, 1);
             EXPECT_EQ(l.lineBefore, 1);
         }},
        {"first line 2", [](Fixture& f) { f.Combo(1, 1), f.SetText("txtSet", 0, "2"); },
         [](const Layout& l) { EXPECT_EQ(l.cuFirst, 2); }},
        {"hanging 2", [](Fixture& f) { f.Combo(1, 2), f.SetText("txtSet", 0, "2"); },
         [](const Layout& l) { EXPECT_EQ(l.cuFirst, -2); }},
        {"none ignores its amount", [](Fixture& f) { f.Combo(1, 0), f.SetText("txtSet", 0, "5"); },
         [](const Layout& l) {
             // Both measures must be cleared: the document had 1 character and 12 points, and
             // either one alone would still indent the line. The 5 in the amount box is not used.
             EXPECT_EQ(l.cuFirst, 0);
             EXPECT_EQ(l.first, 0);
         }},
        {"before 0.5, after 2", [](Fixture& f) { f.SetText("txtSet", 1, "0.5"), f.SetText("txtSet", 2, "2"); },
         [](const Layout& l) {
             EXPECT_EQ(l.lineBefore, 0.5f);
             EXPECT_EQ(l.lineAfter, 2);
         }},
        {"letters are 0", [](Fixture& f) { f.SetText("txtSet", 1, "abc"); },
         [](const Layout& l) {
             EXPECT_EQ(l.lineBefore, 0);
             // Setting the spacing makes the task write the indents back, so the case also checks
             // that both come through unchanged.
             EXPECT_EQ(l.left, 20);
             EXPECT_EQ(l.right, 30);
         }},
    };
    for (const Case& c : cases) {
        // Each case gets its own fixture, because a box filled by one case would still be filled
        // for the next.
        Fixture f(folderRun);
        const std::string path = LayoutDoc(f);
        c.set(f);
        f.Run({path});
        auto d = f.Reopen(path);
        SCOPED_TRACE(c.name);
        c.check(ReadLayout(d->Range()->ParagraphFormat()));
        EXPECT_TRUE(f.ErrLines().empty());
    }
}

// A body whose paragraphs differ in their indent: the engine reports it undefined, and nothing
// is written back for it.
TEST_P(FormatBothRuns, MixedIndentsAreNotWrittenBack) {
    Fixture f(GetParam());
    const std::string path = f.Doc("混合.docx", "甲\r乙", [](Document& d) {
        d.Paragraphs()->Item(1)->Range()->ParagraphFormat()->LeftIndent(10);
        d.Paragraphs()->Item(2)->Range()->ParagraphFormat()->LeftIndent(40);
        d.Range()->ParagraphFormat()->RightIndent(5);
    });
    // Both spacings are set because each of them makes the task write the indents back afterwards.
    // The left indents of 10 and 40 have no common value, while the right indent is 5 throughout.
    f.SetText("txtSet", 1, "0");
    f.SetText("txtSet", 2, "0");
    f.Run({path});
    auto d = f.Reopen(path);
    EXPECT_EQ(Para(d, 1)->ParagraphFormat()->LeftIndent(), 10);
    EXPECT_EQ(Para(d, 2)->ParagraphFormat()->LeftIndent(), 40);
    EXPECT_EQ(d->Range()->ParagraphFormat()->RightIndent(), 5);
    EXPECT_TRUE(f.journal().calls("ParagraphFormat.LeftIndent=").empty());
    // Two writes, one for the spacing before and one for the spacing after. They show that the
    // write-back did take place and left out only the left indent.
    EXPECT_EQ(f.journal().calls("ParagraphFormat.RightIndent=").size(), 2u);
}

// ---- numbered paragraphs, page numbers, header rule ----

TEST_P(FormatBothRuns, NumberedParagraphsBold) {
    Fixture f(GetParam());
    // Only Chinese numerals at the very start of a paragraph, followed by 、, ． or ., make it bold.
    // Arabic digits, a numeral in brackets, a space in front and a numeral without a separator, as
    // in 一是, do not.
    const std::string path = f.Doc("编号.docx", "一、总则\r十二．细则\r三.附则\r1、其他\r（一）条\r 一、空格\r一是");
    f.Tick("chkTitle", 20);
    f.Run({path});
    auto d = f.Reopen(path);
    const std::vector<long> bold{word::True, word::True, word::True, word::False, word::False, word::False, word::False};
    for (long i = 1; i <= 7; ++i) EXPECT_EQ(Para(d, i)->Font()->Bold(), bold[i - 1]) << ParaText(d, i);
}

struct SecSpec {
    bool oddEven = false, firstPage = false;
    bool linked = false;       // primary and even footers and headers follow the previous section
    bool firstLinked = false;  // the first-page ones
};

// The document is built in two passes: first the breaks and texts, then the page setup and the
// links, which address the sections by number and so need all of them to exist.
std::string SectionsDoc(Fixture& f, const std::string& name, const std::vector<SecSpec>& secs) {
    return f.Doc(name, "第1节", [&](Document& d) {
        auto sel = d.Application()->Selection();
        // The selection works on the active document, so this one has to be made active before
        // anything is typed.
        d.Activate();
        for (std::size_t i = 1; i < secs.size(); ++i) {
            // Going to the end of the text first puts each new section behind the last one. The
            // loop starts at 1 because a new document already has its first section.
            sel->EndKey(word::unit::Story);
            sel->InsertBreak(word::brk::SectionNextPage);
            sel->TypeText("第" + std::to_string(i + 1) + "节");
        }
        for (std::size_t i = 0; i < secs.size(); ++i) {
            auto s = d.Sections()->Item(static_cast<long>(i + 1));
            s->PageSetup()->OddAndEvenPagesHeaderFooter(secs[i].oddEven ? word::True : word::False);
            s->PageSetup()->DifferentFirstPageHeaderFooter(secs[i].firstPage ? word::True : word::False);
            for (auto set : {s->Headers(), s->Footers()})
                for (long item : {1L, 2L, 3L}) {
                    const bool linked = item == word::headerfooter::FirstPage ? secs[i].firstLinked : secs[i].linked;
                    // The first section has no section before it to link to and is left out.
                    if (i > 0) set->Item(item)->LinkToPrevious(linked ? word::True : word::False);
                }
        }
    });
}

// Counts the page numbers of the primary header or footer only; those for first and even pages are
// not looked at.
long Numbers(const Ptr<Document>& d, long section, bool header) {
    auto s = d->Sections()->Item(section);
    return (header ? s->Headers() : s->Footers())->Item(1)->PageNumbers()->Count();
}

TEST_P(FormatBothRuns, OnePageNumberPerSectionNoneThroughALink) {
    struct Case {
        const char* name;
        std::vector<SecSpec> secs;
        int position;
        std::vector<long> expected;  // numbers in each section's primary header or footer
    };
    // Different odd, even and first pages do not raise the count in the primary header or footer,
    // which stays at 1. In the linked case section 2 shows the number of section 1, while section
    // 3 has footers of its own and needs its own number.
    for (const Case& c : {
             Case{"plain", {SecSpec{}}, 1, {1}},
             Case{"odd and even, first page", {SecSpec{true, true}}, 1, {1}},
             Case{"odd and even", {SecSpec{true, false}}, 1, {1}},
             Case{"first page", {SecSpec{false, true}}, 0, {1}},
             Case{"linked second section",
                  {SecSpec{}, SecSpec{false, false, true, true}, SecSpec{true, true, false, false}},
                  1,
                  {1, 0, 1}},
             Case{"header position", {SecSpec{}, SecSpec{}}, 0, {1, 1}},
         }) {
        Fixture f(GetParam());
        const std::string path = SectionsDoc(f, "页码.docx", c.secs);
        f.Tick("chkTitle", 7);
        f.Combo(2, c.position);
        f.Combo(3, 2);
        f.Run({path});
        auto d = f.Reopen(path);
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const long s = static_cast<long>(i + 1);
            auto hf = (c.position == 0 ? d->Sections()->Item(s)->Headers() : d->Sections()->Item(s)->Footers())->Item(1);
            if (hf->LinkToPrevious() == word::True) continue;  // shows the previous section's
            EXPECT_EQ(Numbers(d, s, c.position == 0), c.expected[i]) << "section " << s;
            // The alignment is read only where a number is expected, since Item(1) needs one to
            // exist.
            if (c.expected[i]) {
                EXPECT_EQ(hf->PageNumbers()->Item(1)->Alignment(), word::pagenumber::Right);
            }
            // The side that was not chosen must stay without numbers.
            EXPECT_EQ(Numbers(d, s, c.position != 0), 0) << "section " << s;
        }
        EXPECT_TRUE(f.ErrLines().empty());
    }
}

// Three runs over the same file: without a position nothing is added, the next run adds one
// number, and the last has to recognise that number and add no other.
TEST_P(FormatBothRuns, NoPageNumberWithoutAPositionAndNoSecondOneOnASecondRun) {
    Fixture f(GetParam());
    const std::string path = SectionsDoc(f, "两次.docx", {SecSpec{}});
    f.Tick("chkTitle", 7);
    f.Combo(2, -1);
    f.Run({path});
    EXPECT_EQ(Numbers(f.Reopen(path), 1, false), 0);
    f.Combo(2, 1);
    f.Run({path});
    f.Run({path});
    EXPECT_EQ(Numbers(f.Reopen(path), 1, false), 1);
}

// The first-page number of a document does not hang on the documents before it in the run.
TEST_P(FormatBothRuns, FirstPageFlagIsPerDocument) {
    auto second = [](Fixture& f) {
        // Section 2 has a first page of its own, its footers follow section 1, its header does not.
        return f.Doc("乙.docx", "第1节", [](Document& d) {
            auto sel = d.Application()->Selection();
            d.Activate();
            sel->EndKey(word::unit::Story);
            sel->InsertBreak(word::brk::SectionNextPage);
            sel->TypeText("第2节");
            auto s2 = d.Sections()->Item(2);
            s2->PageSetup()->DifferentFirstPageHeaderFooter(word::True);
            s2->Headers()->Item(1)->LinkToPrevious(word::False);
            d.Sections()->Item(1)->Footers()->Item(1)->PageNumbers()->Add(1, word::True);
        });
    };
    // Both start at -1, which no count can be, so a value that was not filled in fails the checks
    // below.
    long alone = -1, afterAnother = -1;
    for (bool withFirst : {false, true}) {
        Fixture f(GetParam());
        std::vector<std::string> docs;
        if (withFirst) docs.push_back(SectionsDoc(f, "甲.docx", {SecSpec{false, true}}));
        docs.push_back(second(f));
        f.Tick("chkTitle", 7);
        f.Combo(2, 0);
        // The same document is treated alone and then together with another that has a first page
        // of its own. A flag carried from one document to the next would make the two counts
        // differ.
        f.Run(docs);
        (withFirst ? afterAnother : alone) = Numbers(f.Reopen(docs.back()), 2, true);
    }
    EXPECT_EQ(alone, 1);
    EXPECT_EQ(afterAnother, alone);
}

TEST_P(FormatBothRuns, HeaderRuleByTheStylesIdentityThenTheModeIsBack) {
    auto ruled = [](Fixture& f) {
        return f.Doc("横线.docx", "正文", [](Document& d) {
            for (long b : {word::border::Top, word::border::Bottom, word::border::Left, word::border::Right}) {
                d.Styles()->Item(word::style::Header)->ParagraphFormat()->Borders()->Item(b)->LineStyle(1);
                // The footer style gets the same lines as a control: they must still be there
                // after the run.
                d.Styles()->Item(word::style::Footer)->ParagraphFormat()->Borders()->Item(b)->LineStyle(1);
            }
        });
    };
    {
        Fixture f(GetParam());
        const std::string path = ruled(f);
        f.Tick("chkTitle", 8);
        f.Run({path});
        // One lookup for each of the four borders, by the built-in style's number. The number fits
        // whatever language the style's name is in, which a lookup by name would not.
        EXPECT_EQ(f.journal().calls("Styles.Item"), std::vector<std::string>(4, "Styles.Item(-32)"));
        auto d = f.Reopen(path);
        for (long b : {word::border::Top, word::border::Bottom, word::border::Left, word::border::Right}) {
            EXPECT_EQ(d->Styles()->Item(word::style::Header)->ParagraphFormat()->Borders()->Item(b)->LineStyle(), 0);
            EXPECT_EQ(d->Styles()->Item(word::style::Footer)->ParagraphFormat()->Borders()->Item(b)->LineStyle(), 1);
        }
        EXPECT_TRUE(f.ErrLines().empty());
    }
    // A later task whose step fails: with the switch ended, the document's error handling sees it.
    Fixture f(GetParam());
    const std::string path = ruled(f);
    f.Tick("chkTitle", 8);
    f.Queue({kEntry, "4、属性设置"});
    // The properties task is replaced by a single step that throws. If the header step left errors
    // ignored, this one would be swallowed and the run would report no line at all.
    f.services.operations[form::TaskKind::Properties] = [](engine::TaskContext& c) {
        c.E.step([] { throw word::Error(5, "模拟的失败"); });
    };
    f.Run({path});
    const auto lines = f.ErrLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], path + "\t属性设置" + kDocumentError);
}

TEST_P(FormatBothRuns, AFailingBorderIsPassedOver) {
    Fixture f(GetParam());
    const std::string path = f.Doc("无样式.docx", "正文");
    f.Tick("chkTitle", 8);
    f.Tick("chkTitle", 20);
    // The run creates its own application, so the failure is armed in this hook at the moment it
    // is created. Here the error is ignored: there is no error line, and the file must still be
    // readable afterwards.
    f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("Styles.Item"); };
    f.Run({path});
    EXPECT_TRUE(f.ErrLines().empty());
    EXPECT_NE(f.DocText(path), "<unreadable>");
}

// ---- error modes and the two runs ----

TEST_P(FormatBothRuns, AFailingCallEndsTheTaskWithTheDocumentsLine) {
    const bool folderRun = GetParam();
    Fixture f(folderRun);
    const std::string path = f.Doc("失败.docx", "一、正文");
    // An alignment has to be chosen, or the call that is made to fail would not happen.
    f.Combo(0, 1);
    f.Tick("chkTitle", 20);
    f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("ParagraphFormat.Alignment="); };
    f.Run({path});
    const auto lines = f.ErrLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], path + "\t格式设置" + kDocumentError);
    // The steps after the failure did not run.
    EXPECT_TRUE(f.journal().calls("Range.Bold").empty());
}

TEST_P(FormatBothRuns, TheFolderRunPutsScreenUpdatingBackAndCollapsesTheSelection) {
    const bool folderRun = GetParam();
    Fixture f(folderRun);
    const std::string path = f.Doc("收尾.docx", "正文");
    f.Run({path});
    // The walks switch screen updating off before the documents (the folder walk on again after its
    // level); the task switches it off, and the folder run on again at once.
    const auto updating = f.journal().calls("Application.ScreenUpdating=");
    // -1 is the engine's True. In the folder run the order is walk off, task off, task on, walk
    // on; in the list run no later call switches it on.
    const std::vector<std::string> expected =
        folderRun ? std::vector<std::string>{"Application.ScreenUpdating=0", "Application.ScreenUpdating=0",
                                             "Application.ScreenUpdating=-1", "Application.ScreenUpdating=-1"}
                  : std::vector<std::string>{"Application.ScreenUpdating=0", "Application.ScreenUpdating=0"};
    EXPECT_EQ(updating, expected);
    // Moving right from a selection collapses it to its end, so one call is enough for one
    // document.
    EXPECT_EQ(f.journal().calls("Selection.MoveRight").size(), folderRun ? 1u : 0u);
}

// Under ignored errors (a document whose protection the road removed): an indent that cannot be
// read is not written back, and nothing of an earlier document is.
TEST(FormatIgnoringErrors, AnUnreadIndentIsNotWrittenBack) {
    EngineFixture f;
    auto app = word::sim::CreateApplication();
    engine::DocumentFile file{"/x/甲.docx", "甲.docx"};
    word::ErrorModes E;
    E.set(word::ErrorMode::Ignore);
    // A spacing of 0 is enough to make the task write the indents back, while the empty
    // left-indent box asks for no new indent. The writes seen below are therefore only the
    // write-back.
    f.get<ui::TextBox>("txtSet", 1).setText("0");
    f.get<ui::TextBox>("txtSet", 5).setText("");
    // Both calls share the application, the panel and the error modes, so an indent remembered
    // from the first document would have a way into the second.
    auto run = [&](float left, bool failRead) {
        auto doc = app->Documents()->Add();
        doc->Range()->Text("正文");
        doc->Range()->ParagraphFormat()->LeftIndent(left);
        // The setup has just written LeftIndent itself. Clearing the journal here leaves only the
        // task's own calls to be counted.
        app->engine().clearJournal();
        if (failRead) app->engine().failCall("ParagraphFormat.LeftIndent", 1);
        engine::TaskContext c{f.mw, *app, doc, file, form::ItemFor(form::TaskKind::Format), E};
        engine::FormatTask(c);
        return doc;
    };
    run(36, false);
    EXPECT_EQ(app->engine().calls("ParagraphFormat.LeftIndent=").size(), 1u);
    auto second = run(12, true);
    EXPECT_TRUE(app->engine().calls("ParagraphFormat.LeftIndent=").empty());
    // The document keeps its own 12. A value left over from the first document would have made it
    // 36.
    EXPECT_EQ(second->Range()->ParagraphFormat()->LeftIndent(), 12);
}

}  // namespace
