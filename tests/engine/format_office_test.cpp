// The format task in the program as main() composes it, with its office backend, played as a user plays it:
// the panel filled in (clean-up, title and subtitle with their fonts and colours, the body's font, colour and
// paragraph layout, numbered paragraphs, page numbers, the header rule), the task queued, the documents added
// and the run started. Real .docx, .doc and .rtf documents made here (a title, a subtitle, numbered paragraphs,
// empty lines, stray spaces, a manual line break, a hyperlink, two sections, a header with a rule) and real
// documents from the fixtures; every one is reopened and its formatting read back through the engine, and
// for .docx the saved package's XML is read as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "support/fixtures.h"
#include "support/hand_made_docx.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"
#include "word/office/office_package.h"
#include "word/office/office_run_parts.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;
using word::Ptr;

constexpr float kTol = 0.06f;
constexpr long kTitleColour = 0x0000C0;     // dark red
constexpr long kSubtitleColour = 0x800000;  // dark blue
constexpr long kBodyColour = 0x404040;

using testing_support::FixtureDocuments;

std::string Trim(std::string t) {
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n' || t.back() == '\a')) t.pop_back();
    return t;
}

struct FormatRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";

    FormatRun() {
        fs::create_directories(docs);
        seams.fonts = {"宋体", "黑体", "楷体"};
        app::Form_Load(mw);
    }
    word::Ptr<word::Document> Open(const std::string& path) {
        word::OpenArgs o;
        o.FileName = path;
        o.ReadOnly = word::False;
        o.Visible = word::False;
        return maker->Documents()->Open(o);
    }
    std::string Copy(const std::string& fixture) {
        fs::copy_file(FixtureDocuments() / fixture, docs / fixture);
        return (docs / fixture).string();
    }
    // The notice as offices send it: an empty first line, title, date line, body with numbered headings,
    // stray spaces, a manual line break, a hyperlink, runs of empty lines, a second section, and a header whose
    // style draws a rule under it.
    std::string MakeNotice(const std::string& name, long format) {
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter(
            "\r关于年度工作安排的通知\r（二〇二六年十二月）\r\r一、总体要求\r  各部门要认真落实。  \r"
            "第一行\v手动换行后的第二行\r二、工作安排\r详情请访问官网了解\r\r\r\t　\r三、其他事项");
        d->Activate();
        auto sel = maker->Selection();
        sel->EndKey(word::unit::Story);
        sel->InsertBreak(word::brk::SectionNextPage);
        sel->TypeText("附件说明在第二节。 \t　");  // blanks at the very end, as before every other mark
        // The hyperlink over "官网".
        auto link = d->Paragraphs()->Item(9)->Range();
        d->Hyperlinks()->Add(d->Range(link->Start() + 5, link->Start() + 7), std::string("http://example.com/"));
        d->Sections()->Item(1)->Headers()->Item(word::headerfooter::Primary)->Range()->Text("奥凡达公司文件");
        d->Styles()
            ->Item(word::style::Header)
            ->ParagraphFormat()
            ->Borders()
            ->Item(word::border::Bottom)
            ->LineStyle(word::linestyle::Single);
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = format;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    // A document of one line: shorter than the title and subtitle settings ask.
    std::string MakeOneLine(const std::string& name) {
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter("只有一行的通知");
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }

    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Tick(int index) {
        auto& box = get<controls::CheckBox>("chkTitle", index);
        ASSERT_TRUE(box.Enabled()) << "chkTitle(" << index << ")";
        if (box.Value() != 1) box.userClick();
    }
    void Choose(int list, const std::string& entry) {
        auto& combo = get<ui::ComboBox>("cmbSet", list);
        for (int i = 0; i < combo.ListCount(); ++i)
            if (combo.List(i) == entry) combo.userSelect(i);
        ASSERT_EQ(combo.Text(), entry) << "cmbSet(" << list << ")";
    }
    void Type(int box, const std::string& text) {
        auto& t = get<ui::TextBox>("txtSet", box);
        t.setText("");
        t.userType(text);
    }

    // The panel as a user fills it in, then the task queued.
    void FillPanel() {
        const tasks::CatalogueItem* item = tasks::ItemForText("2、格式设置");
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
        Tick(2);  // 删除空格
        Choose(9, "仅删除段前和段后的空格");
        Tick(5);  // 手动换行符 -> 回车符
        Tick(3);  // 删除空行
        Tick(4);  // 清除超链接
        Tick(0);  // 有标题
        Tick(15);
        Choose(10, "黑体");
        Choose(11, "粗体");
        Choose(12, "二号");
        Tick(16);
        dialogs.answerColor(kTitleColour);
        Click("cmdColorSet", 0);
        Tick(1);  // 副标题
        Tick(17);
        Choose(13, "楷体");
        Choose(14, "常规");
        Choose(15, "三号");
        Tick(18);
        dialogs.answerColor(kSubtitleColour);
        Click("cmdColorSet", 1);
        Choose(0, "两端对齐");
        Tick(13);
        Choose(16, "宋体");
        Choose(17, "常规");
        Choose(18, "小四");
        Tick(14);
        dialogs.answerColor(kBodyColour);
        Click("cmdColorSet", 2);
        Choose(8, "固定值");
        Type(3, "20");
        Type(5, "0");
        Choose(1, "首行缩进");
        Type(0, "2");
        Type(1, "0.5");
        Type(2, "0");
        Tick(20);  // 一、二、 bold
        Tick(7);   // 页码
        Choose(2, "页脚");
        Choose(3, "居中");
        Tick(8);  // 页眉横线
        Click("cmdTxtTihuan", 11);
        ASSERT_EQ(list("lstPatchOpt", 1).items(), Strings{"2、格式设置"});
    }
    void RunOn(const Strings& paths) {
        auto& l = list("lstFilePath");
        for (const auto& p : paths) l.AddItem(p);
        dialogs.answerOpen((folder / "文档列表.wordLst").string());
        Click("cmdImportlist", 1);
        Click("cmdPatch", 0);
    }
};

std::string Member(const std::string& package, const std::string& member) {
    return word::office::ReadPackageMember(package, member).value_or("");
}

// Page-number fields in every footer part of a package.
int PageFieldsInFooters(const std::string& package) {
    int n = 0;
    for (int i = 1; i <= 9; ++i) {
        const std::string xml = Member(package, "word/footer" + std::to_string(i) + ".xml");
        for (std::size_t at = 0; (at = xml.find("PAGE", at)) != std::string::npos; ++at) ++n;
    }
    return n;
}

// The page numbers of every primary footer that a section shows of its own.
std::vector<long> PageNumbersOfOwnFooters(const Ptr<word::Document>& d) {
    std::vector<long> n;
    for (long s = 1; s <= d->Sections()->Count(); ++s) {
        auto f = d->Sections()->Item(s)->Footers()->Item(word::headerfooter::Primary);
        if (s > 1 && f->LinkToPrevious() == word::True) continue;
        n.push_back(f->PageNumbers()->Count());
    }
    return n;
}

void ExpectBodyParagraph(const Ptr<word::Range>& r, bool bold) {
    SCOPED_TRACE(Trim(r->Text()));
    EXPECT_EQ(r->Font()->Name(), "宋体");
    EXPECT_NEAR(r->Font()->Size(), 12, kTol);
    EXPECT_EQ(r->Font()->Bold(), bold ? word::True : word::False);
    EXPECT_EQ(r->Font()->Color(), kBodyColour);
    auto pf = r->ParagraphFormat();
    EXPECT_EQ(pf->Alignment(), word::align::Justify);
    EXPECT_EQ(pf->LineSpacingRule(), word::linespacing::Exactly);
    EXPECT_NEAR(pf->LineSpacing(), 20, kTol);
    EXPECT_NEAR(pf->LeftIndent(), 0, kTol);
    EXPECT_NEAR(pf->FirstLineIndent(), 24, kTol);  // two characters of twelve points
    EXPECT_NEAR(pf->SpaceBefore(), 6, kTol);        // half a line
    EXPECT_NEAR(pf->SpaceAfter(), 0, kTol);
    EXPECT_EQ(pf->SpaceBeforeAuto(), word::False);
}

TEST(FormatOffice, NoticesAndRealDocumentsFormattedAsThePanelSays) {
    FormatRun f;
    const std::string docx = f.MakeNotice("通知.docx", word::format::XmlDocument);
    const std::string doc = f.MakeNotice("通知.doc", word::format::Document97);
    const std::string rtf = f.MakeNotice("通知.rtf", word::format::Rtf);
    const std::string one = f.MakeOneLine("一行.docx");
    const Strings fixtures = {f.Copy("hyperlink.doc"),         f.Copy("DiffFirstPageHeadFoot.docx"),
                              f.Copy("Headers.docx"),          f.Copy("SimpleHeadThreeColFoot.doc"),
                              f.Copy("HeaderFooterUnicode.docx"), f.Copy("FieldCodes.docx")};
    Strings all = {docx, doc, rtf, one};
    all.insert(all.end(), fixtures.begin(), fixtures.end());

    f.FillPanel();
    if (::testing::Test::HasFatalFailure()) return;
    f.RunOn(all);
    EXPECT_EQ(f.list("lstLog").items(), Strings{});

    const std::string expected =
        "关于年度工作安排的通知\r（二〇二六年十二月）\r一、总体要求\r各部门要认真落实。\r第一行\r手动换行后的第二行\r"
        "二、工作安排\r详情请访问官网了解\r三、其他事项";
    for (const std::string& path : {docx, doc, rtf}) {
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        const std::string text = d->Range()->Text();
        EXPECT_EQ(text.substr(0, expected.size()), expected);
        // The last paragraph loses its trailing blanks like every other.
        EXPECT_EQ(Trim(d->Paragraphs()->Item(d->Paragraphs()->Count())->Range()->Text()), "附件说明在第二节。");
        EXPECT_EQ(d->Hyperlinks()->Count(), 0);

        auto title = d->Paragraphs()->Item(1)->Range();
        EXPECT_EQ(title->ParagraphFormat()->Alignment(), word::align::Center);
        EXPECT_EQ(title->Font()->Name(), "黑体");
        EXPECT_NEAR(title->Font()->Size(), 22, kTol);
        EXPECT_EQ(title->Font()->Bold(), word::True);
        EXPECT_EQ(title->Font()->Color(), kTitleColour);
        auto subtitle = d->Paragraphs()->Item(2)->Range();
        EXPECT_EQ(subtitle->ParagraphFormat()->Alignment(), word::align::Center);
        EXPECT_EQ(subtitle->Font()->Name(), "楷体");
        EXPECT_NEAR(subtitle->Font()->Size(), 16, kTol);
        EXPECT_EQ(subtitle->Font()->Bold(), word::False);
        EXPECT_EQ(subtitle->Font()->Color(), kSubtitleColour);
        // The space between the headings and the body goes after the subtitle.
        EXPECT_NEAR(subtitle->ParagraphFormat()->LineUnitAfter(), 1.5f, kTol);
        EXPECT_NEAR(subtitle->ParagraphFormat()->LineUnitBefore(), 0.2f, kTol);

        const long n = d->Paragraphs()->Count();
        for (long i = 3; i <= n; ++i) {
            auto r = d->Paragraphs()->Item(i)->Range();
            const std::string t = Trim(r->Text());
            if (t.empty()) continue;
            ExpectBodyParagraph(r, t.rfind("一、", 0) == 0 || t.rfind("二、", 0) == 0 || t.rfind("三、", 0) == 0);
        }
        // One page number in every footer a section shows of its own, never two.
        for (long count : PageNumbersOfOwnFooters(d)) EXPECT_EQ(count, 1);
        EXPECT_EQ(d->Styles()
                      ->Item(word::style::Header)
                      ->ParagraphFormat()
                      ->Borders()
                      ->Item(word::border::Bottom)
                      ->LineStyle(),
                  word::linestyle::None);
        EXPECT_EQ(Trim(d->Sections()->Item(1)->Headers()->Item(1)->Range()->Text()), "奥凡达公司文件");
        d->Close(word::savechanges::DoNotSave);
    }

    // The package of the .docx read as it stands on disk.
    {
        const std::string body = Member(docx, "word/document.xml");
        auto around = [&](std::size_t at) { return at == std::string::npos ? "" : body.substr(at < 400 ? 0 : at - 400, 800); };
        EXPECT_EQ(body.find("<w:hyperlink"), std::string::npos) << around(body.find("<w:hyperlink"));
        EXPECT_EQ(body.find("HYPERLINK"), std::string::npos);
        EXPECT_NE(body.find("官网"), std::string::npos);
        EXPECT_NE(body.find("w:lineRule=\"exact\""), std::string::npos);
        EXPECT_NE(body.find("w:line=\"400\""), std::string::npos);  // 20 points
        EXPECT_NE(body.find("w:firstLine=\"480\""), std::string::npos);  // 24 points
        EXPECT_NE(body.find("w:val=\"C00000\""), std::string::npos);  // the title's colour
        EXPECT_NE(body.find("w:val=\"404040\""), std::string::npos);  // the body's
        EXPECT_NE(body.find("w:jc w:val=\"center\""), std::string::npos);
        EXPECT_NE(body.find("w:jc w:val=\"both\""), std::string::npos);
        EXPECT_EQ(body.find("<w:br/>"), std::string::npos) << around(body.find("<w:br/>"));  // the manual line break is a paragraph now
        EXPECT_GE(PageFieldsInFooters(docx), 1);
        // The header style keeps no rule.
        const std::string styles = Member(docx, "word/styles.xml");
        const std::size_t header = styles.find("w:styleId=\"Header\"");
        ASSERT_NE(header, std::string::npos);
        const std::string headerStyle = styles.substr(header, styles.find("</w:style>", header) - header);
        EXPECT_TRUE(headerStyle.find("<w:bottom") == std::string::npos ||
                    headerStyle.find("w:val=\"none\"") != std::string::npos)
            << headerStyle;
    }

    // One line where a title and a subtitle are asked for: the title is formatted, the rest of the task runs.
    {
        auto d = f.Open(one);
        ASSERT_TRUE(d);
        auto t = d->Paragraphs()->Item(1)->Range();
        EXPECT_EQ(Trim(t->Text()), "只有一行的通知");
        EXPECT_EQ(t->ParagraphFormat()->Alignment(), word::align::Center);
        EXPECT_NEAR(t->Font()->Size(), 22, kTol);
        EXPECT_EQ(PageNumbersOfOwnFooters(d), std::vector<long>{1});
        d->Close(word::savechanges::DoNotSave);
    }

    // The fixtures: links gone, a page number in the first section's own footer, the body laid out.
    for (const std::string& path : fixtures) {
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Hyperlinks()->Count(), 0);
        EXPECT_GE(PageNumbersOfOwnFooters(d).at(0), 1);
        const long n = d->Paragraphs()->Count();
        if (n >= 3) {
            auto last = d->Paragraphs()->Item(n)->Range();
            EXPECT_EQ(last->ParagraphFormat()->LineSpacingRule(), word::linespacing::Exactly);
            EXPECT_NEAR(last->ParagraphFormat()->LineSpacing(), 20, kTol);
            EXPECT_EQ(last->ParagraphFormat()->Alignment(), word::align::Justify);
        }
        EXPECT_EQ(d->Styles()
                      ->Item(word::style::Header)
                      ->ParagraphFormat()
                      ->Borders()
                      ->Item(word::border::Bottom)
                      ->LineStyle(),
                  word::linestyle::None);
        d->Close(word::savechanges::DoNotSave);
        if (path.size() > 5 && path.substr(path.size() - 5) == ".docx") {
            const std::string body = Member(path, "word/document.xml");
            EXPECT_EQ(body.find("<w:hyperlink"), std::string::npos);
            EXPECT_GE(PageFieldsInFooters(path), 1);
        }
    }
}

// Captions numbered by sequence fields keep their numbers when "清除超链接" turns the fields into text:
// each number is the one the document showed, in document order, never counted again as the fields go.
TEST(FormatOffice, CaptionNumbersKeptWhenFieldsBecomeText) {
    FormatRun f;
    std::string body;
    for (int i = 1; i <= 4; ++i) {
        body += testing_support::Para("第" + std::to_string(i) + "段正文");
        // Captions as word processors write them: a complex field, or a simple one.
        if (i % 2 == 1)
            body += "<w:p><w:r><w:t xml:space=\"preserve\">图 </w:t></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                    "<w:r><w:instrText xml:space=\"preserve\"> SEQ 图 \\* ARABIC </w:instrText></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                    "<w:r><w:t>" + std::to_string(i) + "</w:t></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
                    "<w:r><w:t xml:space=\"preserve\"> 说明</w:t></w:r></w:p>";
        else
            body += "<w:p><w:r><w:t xml:space=\"preserve\">图 </w:t></w:r>"
                    "<w:fldSimple w:instr=\" SEQ 图 \\* ARABIC \"><w:r><w:t>" + std::to_string(i) +
                    "</w:t></w:r></w:fldSimple><w:r><w:t xml:space=\"preserve\"> 说明</w:t></w:r></w:p>";
    }
    const std::string doc = testing_support::HandMadeDocx(f.docs / "题注.docx", body);
    const tasks::CatalogueItem* item = tasks::ItemForText("2、格式设置");
    f.list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    f.Tick(4);  // 清除超链接
    f.Click("cmdTxtTihuan", 11);
    f.RunOn({doc});
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    const std::string xml = testing_support::PackagePart(doc, "word/document.xml");
    EXPECT_EQ(xml.find("SEQ"), std::string::npos);  // the fields are text now
    const std::string text = testing_support::PartText(xml);
    std::vector<std::string> numbers;
    const std::regex caption("图 ?(\\d+) ?说明");
    for (std::sregex_iterator it(text.begin(), text.end(), caption), end; it != end; ++it) numbers.push_back((*it)[1]);
    EXPECT_EQ(numbers, (Strings{"1", "2", "3", "4"})) << text;
}

// Each w:rPr of a part: its own properties and, apart, those its revision keeps as the old ones.
struct RunProperties {
    std::string current, old;
};
std::vector<RunProperties> EveryRunProperties(const std::string& xml) {
    std::vector<RunProperties> out;
    for (std::size_t at = xml.find("<w:rPr>"); at != std::string::npos; at = xml.find("<w:rPr>", at)) {
        const std::size_t change = xml.find("<w:rPrChange", at), end = xml.find("</w:rPr>", at);
        if (change != std::string::npos && change < end) {
            const std::size_t changeEnd = xml.find("</w:rPrChange>", change);
            const std::size_t outerEnd = xml.find("</w:rPr>", changeEnd);
            out.push_back({xml.substr(at, change - at), xml.substr(change, changeEnd - change)});
            at = outerEnd;
        } else {
            out.push_back({xml.substr(at, end - at), ""});
            at = end;
        }
    }
    return out;
}
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// With changes tracked the task's formatting is saved as revisions of a valid package: every property once in
// a run's properties and once in its revision's old ones, the old font kept in the revision and not shown, and
// the file read by another engine process with the new fonts.
TEST(FormatOffice, TrackedFormattingSavedAsValidRevisions) {
    FormatRun f;
    using testing_support::Para;
    testing_support::PackageParts p;
    p.document =
        "<w:p><w:pPr><w:rPr><w:b/><w:color w:val=\"00FF00\"/></w:rPr></w:pPr><w:r><w:rPr><w:rFonts "
        "w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:eastAsia=\"仿宋\"/><w:b/><w:color w:val=\"FF0000\"/><w:sz "
        "w:val=\"30\"/><w:lang w:val=\"en-GB\" w:eastAsia=\"zh-CN\"/></w:rPr><w:t>关于年度工作安排的通知</w:t></w:r></w:p>" +
        Para("（二〇二六年十二月）") +
        "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:eastAsia=\"仿宋\"/></w:rPr>"
        "<w:t>各部门要认真落实。</w:t></w:r></w:p>" +
        Para("第二段 English text") + "<w:sectPr/>";
    p.rels = testing_support::Rel("rId5", "settings", "settings.xml");
    p.parts = {{"word/settings.xml", testing_support::WordPart("w:settings", "<w:trackRevisions/>")}};
    const std::string doc = testing_support::HandMadePackage(f.docs / "修订.docx", p);
    f.FillPanel();
    if (::testing::Test::HasFatalFailure()) return;
    f.RunOn({doc});
    EXPECT_EQ(f.list("lstLog").items(), Strings{});

    const std::string xml = testing_support::PackagePart(doc, "word/document.xml");
    EXPECT_GE(Count(xml, "<w:rPrChange"), 3) << "the formatting is tracked";
    bool oldFontKept = false;
    for (const RunProperties& r : EveryRunProperties(xml)) {
        SCOPED_TRACE(r.current + r.old);
        for (const std::string& part : {r.current, r.old})
            for (const char* element : {"<w:rFonts ", "<w:color ", "<w:lang ", "<w:sz ", "<w:b/>", "<w:b ", "<w:i ",
                                        "<w:i/>"})
                EXPECT_LE(Count(part, element), 1) << element;
        EXPECT_EQ(r.current.find("Arial"), std::string::npos);
        EXPECT_EQ(r.current.find("FF0000"), std::string::npos);
        if (!r.old.empty()) {
            // Empty old properties are written as an empty element.
            EXPECT_TRUE(r.old.find("<w:rPr>") != std::string::npos || r.old.find("<w:rPr/>") != std::string::npos)
                << "a revision keeps its old properties";
            oldFontKept = oldFontKept || r.old.find("w:eastAsia=\"仿宋\"") != std::string::npos;
            // The old properties in the order the format asks.
            const std::size_t fonts = r.old.find("<w:rFonts"), size = r.old.find("<w:sz ");
            if (fonts != std::string::npos && size != std::string::npos) {
                EXPECT_LT(fonts, size);
            }
        }
    }
    EXPECT_TRUE(oldFontKept);

    // Another engine process reads the new fonts.
    auto d = f.Open(doc);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Paragraphs()->Item(1)->Range()->Font()->Name(), "黑体");
    EXPECT_EQ(d->Paragraphs()->Item(1)->Range()->Font()->Color(), kTitleColour);
    EXPECT_EQ(d->Paragraphs()->Item(3)->Range()->Font()->Name(), "宋体");
    d->Close(word::savechanges::DoNotSave);
}

// The repair of one part, case by case.
TEST(FormatOffice, RunPropertiesMadeValidPartByPart) {
    struct Case {
        const char* name;
        std::string part, expected;
    };
    const std::string change = "<w:rPrChange w:id=\"0\" w:author=\"A\">";
    const std::vector<Case> cases = {
        {"a sound part stays",
         "<w:r><w:rPr><w:rFonts w:ascii=\"黑体\"/><w:b/>" + change + "<w:rPr><w:b/></w:rPr></w:rPrChange></w:rPr></w:r>",
         "<w:r><w:rPr><w:rFonts w:ascii=\"黑体\"/><w:b/>" + change + "<w:rPr><w:b/></w:rPr></w:rPrChange></w:rPr></w:r>"},
        {"old fonts, colour and language go back into the revision, in order",
         "<w:rPr><w:rFonts w:ascii=\"黑体\"/><w:rFonts w:ascii=\"Arial\"/><w:color w:val=\"C00000\"/><w:color "
         "w:val=\"FF0000\"/><w:sz w:val=\"44\"/>" + change + "<w:rPr><w:sz w:val=\"30\"/><w:b/></w:rPr></w:rPrChange></w:rPr>",
         "<w:rPr><w:rFonts w:ascii=\"黑体\"/><w:color w:val=\"C00000\"/><w:sz w:val=\"44\"/>" + change +
             "<w:rPr><w:rFonts w:ascii=\"Arial\"/><w:b/><w:color w:val=\"FF0000\"/><w:sz w:val=\"30\"/></w:rPr>"
             "</w:rPrChange></w:rPr>"},
        {"a revision with no old properties gets an empty one, the old ones moved there",
         "<w:rPr><w:rFonts w:ascii=\"宋体\"/><w:rFonts w:ascii=\"Arial\"/>" + change + "</w:rPrChange></w:rPr>",
         "<w:rPr><w:rFonts w:ascii=\"宋体\"/>" + change + "<w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr></w:rPrChange></w:rPr>"},
        {"an empty revision", "<w:rPr><w:b/>" + change + "</w:rPrChange></w:rPr>",
         "<w:rPr><w:b/>" + change + "<w:rPr/></w:rPrChange></w:rPr>"},
        {"a property the revision holds already is not moved",
         "<w:rPr><w:rFonts w:ascii=\"宋体\"/><w:rFonts w:ascii=\"Arial\"/>" + change +
             "<w:rPr><w:rFonts w:ascii=\"楷体\"/></w:rPr></w:rPrChange></w:rPr>",
         "<w:rPr><w:rFonts w:ascii=\"宋体\"/>" + change + "<w:rPr><w:rFonts w:ascii=\"楷体\"/></w:rPr></w:rPrChange></w:rPr>"},
        {"a paragraph mark's second weight is dropped",
         "<w:pPr><w:jc w:val=\"center\"/><w:rPr><w:b/><w:b/><w:i w:val=\"false\"/><w:i w:val=\"false\"/></w:rPr></w:pPr>",
         "<w:pPr><w:jc w:val=\"center\"/><w:rPr><w:b/><w:i w:val=\"false\"/></w:rPr></w:pPr>"},
        {"an element of another namespace keeps its place",
         "<w:rPr><w:b/><w:b/><w:lang w:val=\"zh-CN\"/><w14:textFill><w14:solidFill/></w14:textFill></w:rPr>",
         "<w:rPr><w:b/><w:lang w:val=\"zh-CN\"/><w14:textFill><w14:solidFill/></w14:textFill></w:rPr>"},
        {"text inside is left alone", "<w:rPr>x<w:b/><w:b/></w:rPr>", "<w:rPr>x<w:b/><w:b/></w:rPr>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testing_support::RepairedInPart("w:body", c.part, word::office::WithSoundRunProperties), c.expected)
            << c.name;
}

// The paragraphs of a saved main part in order (those of table cells included), each as its XML.
Strings PackageParagraphs(const std::string& xml) {
    Strings out;
    for (std::size_t at = 0; (at = xml.find("<w:p", at)) != std::string::npos;) {
        if (xml.compare(at, 5, "<w:p>") != 0 && xml.compare(at, 5, "<w:p ") != 0) {
            ++at;
            continue;
        }
        const std::size_t end = xml.find("</w:p>", at);
        const std::size_t selfClosed = xml.find("/>", at);
        if (end == std::string::npos || selfClosed < xml.find('>', at) + 1) {
            at = selfClosed + 2;
            continue;
        }
        out.push_back(xml.substr(at, end - at));
        at = end;
    }
    return out;
}

// A document that starts with a table: its first cell's paragraph is the title (the paragraphs are numbered in
// document order, cells included), and the table's other paragraphs are body paragraphs like those after it.
TEST(FormatOffice, DocumentStartingWithATableTakesItsTitleFromTheFirstCell) {
    FormatRun f;
    auto cell = [](const std::string& text) {
        return "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>" + testing_support::Para(text) + "</w:tc>";
    };
    const std::string body = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
                             "<w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
                             "<w:tr>" + cell("表头标题") + cell("甲格") + "</w:tr>"
                             "<w:tr>" + cell("乙格") + cell("丙格") + "</w:tr></w:tbl>" +
                             testing_support::Para("正文一") + testing_support::Para("正文二");
    const std::string doc = testing_support::HandMadeDocx(f.docs / "表格开头.docx", body);
    const tasks::CatalogueItem* item = tasks::ItemForText("2、格式设置");
    f.list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    f.Tick(0);  // 有标题
    f.Tick(15);
    f.Choose(10, "黑体");
    f.Choose(11, "粗体");
    f.Choose(12, "二号");
    f.Choose(0, "右对齐");
    f.Click("cmdTxtTihuan", 11);
    f.RunOn({doc});
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    const Strings paras = PackageParagraphs(testing_support::PackagePart(doc, "word/document.xml"));
    const Strings texts = {"表头标题", "甲格", "乙格", "丙格", "正文一", "正文二"};
    ASSERT_EQ(paras.size(), texts.size());
    for (std::size_t i = 0; i < paras.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(testing_support::PartText(paras[i]), texts[i]);
        const bool right = paras[i].find("<w:jc w:val=\"right\"/>") != std::string::npos ||
                           paras[i].find("<w:jc w:val=\"end\"/>") != std::string::npos;
        const bool centred = paras[i].find("<w:jc w:val=\"center\"/>") != std::string::npos;
        const bool titleSize = paras[i].find("<w:sz w:val=\"44\"/>") != std::string::npos;
        EXPECT_EQ(centred, i == 0);
        EXPECT_EQ(titleSize, i == 0);
        EXPECT_EQ(right, i > 0);
    }
}

}  // namespace
