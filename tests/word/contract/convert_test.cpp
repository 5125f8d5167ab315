// Contract: saving as each file type the type conversion offers, and traditional/simplified
// conversion of the main text keeping the format of each run.
#include <functional>

#include "contract_fixture.h"

#include "word/constants.h"

namespace word_contract {
namespace {

using namespace word;

// The engines open Word documents only: a web page or an XML file is checked where it was written.
TEST_P(WordContract, SaveAsEachConversionTypeWritesAFileThatOpensWithTheText) {
    struct Case {
        long format;
        const char* extension;
        bool opens;
    };
    const Case cases[] = {{format::Document97, ".doc", true}, {format::Rtf, ".rtf", true},
                          {format::Text, ".txt", true},       {format::Xml, ".xml", false},
                          {format::Html, ".htm", false},      {format::Template97, ".dot", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        auto doc = NewDocument({"第一段", "第二段"});
        SaveAsArgs a;
        a.FileName = (dir / (std::string("转换") + c.extension)).string();
        a.FileFormat = c.format;
        doc->SaveAs(a);
        doc->Close(savechanges::DoNotSave);
        ASSERT_TRUE(std::filesystem::exists(*a.FileName));
        EXPECT_GT(std::filesystem::file_size(*a.FileName), 0u);
        if (!c.opens) continue;
        auto d = Open(*a.FileName);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(MainText(d), "第一段\r第二段");
        d->Close(savechanges::DoNotSave);
    }
}

TEST_P(WordContract, SaveAsASingleFileWebPageIsRefusedAndWritesNothing) {
    auto doc = NewDocument({"网页"});
    SaveAsArgs a;
    a.FileName = (dir / "网页.mht").string();
    a.FileFormat = format::WebArchive;
    try {
        doc->SaveAs(a);
        ADD_FAILURE() << "saved";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), errnum::FormatNotWritable);
    }
    EXPECT_FALSE(std::filesystem::exists(*a.FileName));
    // The document is still the one it was and can be saved elsewhere.
    EXPECT_NO_THROW(SaveAndClose(doc, "网页"));
}

TEST_P(WordContract, ChineseConversionAtTheCaretConvertsTheStoryAndKeepsEachRunsFormat) {
    auto doc = NewDocument({"軟體資訊網路", "計算機"});
    doc->Range(2, 4)->Font()->Bold(True);  // 資訊
    doc->Range(0, 0)->Select();
    app->Selection()->Range()->TCSCConverter(tcsc::TraditionalToSimplified, True, False);
    EXPECT_EQ(MainText(doc), "软件信息网络\r计算机");
    EXPECT_EQ(doc->Range(2, 4)->Font()->Bold(), True);
    EXPECT_EQ(doc->Range(0, 2)->Font()->Bold(), False);
    EXPECT_EQ(doc->Range(4, 6)->Font()->Bold(), False);

    app->Selection()->Range()->TCSCConverter(tcsc::SimplifiedToTraditional, True, True);
    EXPECT_EQ(MainText(doc), "軟體資訊網路\r計算機");
    EXPECT_EQ(doc->Range(2, 4)->Font()->Bold(), True);
    // Without terms: character by character.
    app->Selection()->Range()->TCSCConverter(tcsc::TraditionalToSimplified, False, False);
    EXPECT_EQ(MainText(doc), "软体资讯网路\r计算机");
}

TEST_P(WordContract, ChineseConversionOfALengthChangingTermStaysInItsRun) {
    // 隨身碟 (3) becomes U盘 (2): the run converts on its own, the runs around it keep their text.
    auto doc = NewDocument({"買了隨身碟"});
    doc->Range(2, 5)->Font()->Bold(True);
    doc->Range(0, 0)->Select();
    app->Selection()->Range()->TCSCConverter(tcsc::TraditionalToSimplified, True, False);
    const std::string text = MainText(doc);
    EXPECT_EQ(text.rfind("买了", 0), 0u) << text;
    EXPECT_EQ(doc->Range(0, 2)->Font()->Bold(), False);
    EXPECT_EQ(doc->Range(2, 3)->Font()->Bold(), True);
    EXPECT_EQ(text.find("隨"), std::string::npos) << text;
}


// A text nothing in it converts is left as it stands; what does convert is found wherever it stands: in a table's
// cell beside a main text that needs nothing, or put in after a conversion that found nothing.
TEST_P(WordContract, ChineseConversionFindsWhatConvertsAfterAConversionThatFoundNothing) {
    auto doc = NewDocument({"关于工作安排的通知", "本通知自发布之日起施行。"});
    doc->Range(0, 0)->Select();
    app->Selection()->Range()->TCSCConverter(tcsc::TraditionalToSimplified, False, False);
    EXPECT_EQ(MainText(doc), "关于工作安排的通知\r本通知自发布之日起施行。");
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* expected;
    };
    const Case cases[] = {
        {"inserted through a range", [&] { doc->Range(2, 2)->InsertAfter("網路"); },
         "关于网路工作安排的通知\r本通知自发布之日起施行。"},
        {"inserted before a range", [&] { doc->Range(0, 2)->InsertBefore("計算"); },
         "计算关于网路工作安排的通知\r本通知自发布之日起施行。"},
        {"typed at the caret", [&] {
             doc->Range(0, 0)->Select();
             app->Selection()->TypeText("資訊");
         },
         "资讯计算关于网路工作安排的通知\r本通知自发布之日起施行。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        doc->Range(0, 0)->Select();
        app->Selection()->Range()->TCSCConverter(tcsc::TraditionalToSimplified, False, False);
        EXPECT_EQ(MainText(doc), c.expected);
    }
    doc->Close(savechanges::DoNotSave);

    const std::vector<Block> blocks = {Block{"关于工作安排", {}}, Block{"", {{{Block{"計算", {}}}, {Block{"资讯", {}}}}}},
                                       Block{"通知", {}}};
    auto tabled = OpenBlocks(app, blocks, dir);
    ASSERT_TRUE(tabled);
    tabled->Range(0, 0)->Select();
    app->Selection()->Range()->TCSCConverter(tcsc::TraditionalToSimplified, False, False);
    EXPECT_EQ(MainText(tabled), "关于工作安排\r计算\r资讯\r通知");
    tabled->Close(savechanges::DoNotSave);
}

}  // namespace
}  // namespace word_contract
