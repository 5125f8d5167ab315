// Contract: document properties and the save/open round trip of text, formats and page setup.
#include "contract_fixture.h"

#include <fstream>
#include <iterator>

namespace word_contract {
namespace {

using namespace word;

// One file goes through two saves: the first after the custom properties read back are deleted,
// the second after one more was added and deleted on the same open document. The last open shows
// that none came back.
TEST_P(WordContract, BuiltInAndCustomPropertiesRoundTrip) {
    auto doc = NewDocument({"属性"});
    auto bp = doc->BuiltInDocumentProperties();
    // The same table writes the values and checks them after reopening, so a new row is covered in
    // both directions.
    const std::pair<const char*, const char*> values[] = {
        {"Title", "年度报告"},  {"Subject", "主题"},   {"Author", "张三"},
        {"Manager", "李四"},    {"Company", "某单位"}, {"Category", "类别"},
        {"Keywords", "关键词"}, {"Comments", "备注"},  {"Hyperlink base", "http://base.example/"}};
    for (auto [name, value] : values) bp->Item(name)->Value(value);
    auto cp = doc->CustomDocumentProperties();
    cp->Add("项目", False, property::String, "甲");
    // A text property of digits: it must come back as "007", with its leading zeros, and not as
    // the number 7.
    cp->Add("编号", False, property::String, "007");
    cp->Add("状态", False, property::String, "草稿");
    EXPECT_THROW(bp->Item("NoSuchProperty"), Error);
    const std::string path = SaveAndClose(doc, "props");

    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    for (auto [name, value] : values) EXPECT_EQ(d->BuiltInDocumentProperties()->Item(name)->Value(), value) << name;
    // Items are also reached by position, counted from 1. The first built-in property is the
    // title.
    EXPECT_EQ(d->BuiltInDocumentProperties()->Item(1L)->Value(), "年度报告");
    // This collection is kept across the Save below and used again, so it must stay tied to the
    // open document.
    auto c = d->CustomDocumentProperties();
    ASSERT_EQ(c->Count(), 3);
    EXPECT_EQ(c->Item("编号")->Value(), "007");
    // Deleted from the last to the first, as the properties operation does.
    for (long i = c->Count(); i >= 1; --i) c->Item(i)->Delete();
    EXPECT_EQ(c->Count(), 0);
    d->Save();
    // Saved, the same document's properties are still the ones written and read.
    c->Add("保存后", False, property::String, "乙");
    d->BuiltInDocumentProperties()->Item("Company")->Value("另一单位");
    ASSERT_EQ(c->Count(), 1);
    EXPECT_EQ(c->Item(1L)->Value(), "乙");
    EXPECT_EQ(d->BuiltInDocumentProperties()->Item("Company")->Value(), "另一单位");
    c->Item(1L)->Delete();
    EXPECT_EQ(c->Count(), 0);
    d->Save();
    d->Close();
    auto e = Open(path);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->CustomDocumentProperties()->Count(), 0);
}

// Formats go on the first paragraph only, and the second is checked for not being bold, so a
// format that spreads on saving or opening is noticed.
TEST_P(WordContract, SaveOpenRoundTripKeepsTextFormatsAndPageSetup) {
    auto doc = NewDocument({"标题", "第一段正文", "第二段"});
    auto p1 = doc->Paragraphs()->Item(1)->Range();
    p1->Font()->Bold(True);
    p1->Font()->Size(16);
    p1->Font()->Name("黑体");
    // Word keeps red in the lowest byte of a colour number, so this is pure red.
    p1->Font()->Color(0x0000FF);
    p1->ParagraphFormat()->Alignment(align::Center);
    doc->PageSetup()->TopMargin(app->CentimetersToPoints(2.0f));
    doc->PageSetup()->LeftMargin(app->CentimetersToPoints(2.6f));
    // The orientation is set after the margins, and the top and left margins are expected back
    // unchanged, so turning the page must not swap them.
    doc->PageSetup()->Orientation(orientation::Landscape);
    const std::string path = SaveAndClose(doc, "roundtrip");

    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(MainText(d), "标题\r第一段正文\r第二段");
    ASSERT_EQ(d->Paragraphs()->Count(), 3);
    auto r1 = d->Paragraphs()->Item(1)->Range();
    EXPECT_EQ(r1->Font()->Bold(), True);
    EXPECT_FLOAT_EQ(r1->Font()->Size(), 16.0f);
    EXPECT_EQ(r1->Font()->Name(), "黑体");
    EXPECT_EQ(r1->Font()->Color(), 0x0000FF);
    EXPECT_EQ(r1->ParagraphFormat()->Alignment(), align::Center);
    EXPECT_EQ(d->Paragraphs()->Item(2)->Range()->Font()->Bold(), False);
    // 2.0 cm is 2.0 / 2.54 * 72 = 56.69 points, and 2.6 cm is 73.70. The tolerance leaves room for
    // the rounding of the file's units.
    EXPECT_NEAR(d->PageSetup()->TopMargin(), 56.7, 0.2);
    EXPECT_NEAR(d->PageSetup()->LeftMargin(), 73.7, 0.2);
    EXPECT_EQ(d->PageSetup()->Orientation(), orientation::Landscape);
    // Neither opening nor the reads above may mark the document as changed.
    EXPECT_EQ(d->Saved(), True);
}

TEST_P(WordContract, PlainTextSaveAndOpen) {
    auto doc = NewDocument({"第一行", "第二行"});
    SaveAsArgs a;
    a.FileName = (dir / "plain.txt").string();
    a.FileFormat = format::Text;
    doc->SaveAs(a);
    doc->Close(savechanges::DoNotSave);
    // Read as raw bytes: finding the literals unchanged means the text file was written in the
    // same encoding as the strings of the tests, UTF-8.
    std::ifstream in(dir / "plain.txt", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("第一行"), std::string::npos);
    EXPECT_NE(bytes.find("第二行"), std::string::npos);
    auto d = Open((dir / "plain.txt").string());
    ASSERT_NE(d, nullptr);
    // The line ends of the text file become paragraph marks, and the last one adds no empty
    // paragraph.
    EXPECT_EQ(MainText(d), "第一行\r第二行");
}

TEST_P(WordContract, InsertFileAtTheCaret) {
    const std::string part = SaveAndClose(NewDocument({"插入的内容"}), "part");
    auto doc = NewDocument({"开头", "结尾"});
    doc->Activate();
    auto sel = app->Selection();
    sel->HomeKey(unit::Story);
    // Two steps from the start pass both characters of "开头" and stop before its paragraph mark, so
    // the text is inserted inside the first paragraph.
    sel->MoveRight(unit::Character, 2);
    InsertFileArgs a;
    a.FileName = part;
    a.Range = "";
    a.ConfirmConversions = False;
    a.Link = False;
    a.Attachment = False;
    sel->InsertFile(a);
    // Engines differ on whether the inserted document's last paragraph mark comes along.
    const std::string t = MainText(doc);
    EXPECT_TRUE(t == "开头插入的内容\r结尾" || t == "开头插入的内容\r\r结尾") << t;
    // The other arguments are reused and only the name changes, so the error comes from the
    // missing file.
    a.FileName = (dir / "missing.docx").string();
    EXPECT_THROW(sel->InsertFile(a), Error);
}

// A document with an open password cannot be inserted: an error, never a silent nothing.
TEST_P(WordContract, InsertFileRefusesAnEncryptedDocument) {
    const std::string locked = SaveAndClose(NewDocument({"加密的内容"}), "locked", "秘密");
    auto doc = NewDocument({"开头", "结尾"});
    doc->Activate();
    auto sel = app->Selection();
    sel->HomeKey(unit::Story);
    InsertFileArgs a;
    a.FileName = locked;
    a.Range = "";
    EXPECT_THROW(sel->InsertFile(a), Error);
    // The refusal must also leave the target document untouched.
    EXPECT_EQ(MainText(doc), "开头\r结尾");
}

}  // namespace
}  // namespace word_contract
