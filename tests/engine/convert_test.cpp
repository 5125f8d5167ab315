// Type conversion and traditional/simplified conversion on the in-memory word processor, in both
// runs: each target type written beside nothing it could replace, the source left as it was, every
// way a copy is not made giving its line, the entries after a conversion working on the source,
// the run's own outputs not walked again, and the Chinese conversion with its options.
#include "engine/convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "controls/option_button.h"
#include "engine/folder_walk.h"
#include "engine/run_state.h"
#include "engine_fixture.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;
using testing_support::TempFolder;

// A source folder and an output folder side by side, both entered in the form, with the type
// conversion queued. folderRun picks which run Walk starts, so one test body serves both. No type
// is chosen here: a test calls Type itself, and the "no type" case relies on that.
struct Fixture : EngineFixture {
    bool folderRun;
    fs::path src, out;
    explicit Fixture(bool folderMode) : folderRun(folderMode) {
        src = folder / "源";
        out = folder / "转换后";
        fs::create_directories(src);
        fs::create_directories(out);
        Queue({"20、转换类型"});
        get("cmdPatch", 0).setEnabled(false);  // as during a run: a queue click shows no panel
        SetText("txtDirPath", -1, src.string() + "/");
        SetText("txtSaveDir", -1, out.string() + "/");
    }
    // The document is also added to lstFilePath because the list run takes its documents from
    // there, while the folder run finds the same file by walking src. The returned path is the one
    // the problem lines are expected to name.
    std::string Source(const std::string& name, const std::string& text = "正文") {
        const std::string path = MakeDoc("源/" + name, text);
        auto& l = list("lstFilePath");
        l.AddItem(path);
        return path;
    }
    void Type(int index) { list("lstConv").setListIndex(index); }
    void Walk() {
        // This Walk hides the base method of the same name, so the list run has to name
        // EngineFixture; an unqualified call would recurse without end.
        if (!folderRun) return EngineFixture::Walk();
        std::string strPath = src.string() + "/";
        engine::CheckFolder(mw, services, strPath);
    }
    // Every file under the folder, as paths relative to it.
    std::vector<std::string> Files(const fs::path& root) {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), root).string());
        // Directory iteration has no specified order, so the names are sorted before a test
        // compares them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The parameter is the fixture's folderMode: false is the list run, true the folder run.
class ConvertBothRuns : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Runs, ConvertBothRuns, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Folder" : "List"; });

TEST(ConvertedPath, BaseNameUpToTheLastDotAndTheFolderWithOrWithoutItsSeparator) {
    const engine::ConvertTarget& txt = engine::kConvertTargets[2];
    // Only the part after the last dot is dropped: "报告.final.docx" keeps "报告.final" and gains
    // ".txt".
    EXPECT_EQ(engine::ConvertedPath("/out/", "报告.final.docx", txt), "/out/报告.final.txt");
    EXPECT_EQ(engine::ConvertedPath("/out", "报告.final.docx", txt), "/out/报告.final.txt");
    // With no dot in the name there is nothing to cut, so the whole name stays and the extension
    // is added.
    EXPECT_EQ(engine::ConvertedPath("/out/", "无扩展名", engine::kConvertTargets[1]), "/out/无扩展名.rtf");
}

TEST_P(ConvertBothRuns, EachTypeIsWrittenIntoTheOutputFolderAndTheSourceStaysAsItWas) {
    struct Case {
        int index;
        const char* extension;
        long format;
    };
    // The list index and the save format are separate numberings: index 1 saves as format 6, index
    // 6 as format 1. Index 5, the single-file web page, is absent because it yields a problem line
    // and no file.
    const Case cases[] = {{0, ".doc", 0}, {1, ".rtf", 6}, {2, ".txt", 2}, {3, ".xml", 11}, {4, ".htm", 8},
                          {6, ".dot", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        // A new fixture for each case keeps the journal and the output folder to one conversion,
        // which the counts of 1 below depend on.
        Fixture f(GetParam());
        const std::string doc = f.Source("报告.final.docx", "第一段\r第二段");
        const std::string before = TempFolder::read(doc);
        const auto time = fs::last_write_time(doc);
        f.Type(c.index);
        f.Walk();
        const fs::path written = f.out / (std::string("报告.final") + c.extension);
        EXPECT_TRUE(fs::exists(written));
        EXPECT_EQ(TempFolder::read(doc), before);
        // The write time shows up a rewrite that left the same bytes, which the content check
        // above would miss.
        EXPECT_EQ(fs::last_write_time(doc), time);
        const auto saves = f.journal().calls("Document.SaveAs");
        ASSERT_EQ(saves.size(), 1u);
        // The closing quote and the commas make the match exact: for ".dot" the text sought ends
        // in ", 1,", which a save with format 11 would not satisfy.
        EXPECT_NE(saves[0].find("\"" + written.string() + "\", " + std::to_string(c.format) + ","), std::string::npos)
            << saves[0];
        // The open parenthesis is part of the search so that the expected Document.SaveAs call is
        // not counted.
        EXPECT_TRUE(f.journal().calls("Document.Save(").empty());
        EXPECT_TRUE(f.ErrLines().empty());
        EXPECT_EQ(f.Files(f.out).size(), 1u);
    }
}

TEST_P(ConvertBothRuns, TheTextCopyHoldsTheParagraphsOnLinesOfTheirOwn) {
    Fixture f(GetParam());
    f.Source("a.b.doc", "第一段\r第二段");
    f.Type(2);
    f.Walk();
    // The \r between paragraphs becomes CR LF, and the last paragraph gets a line end too,
    // although the source text was given without one.
    EXPECT_EQ(TempFolder::read(f.out / "a.b.txt"), "第一段\r\n第二段\r\n");
}

// Every way a copy is not made: one line naming why, nothing replaced, the source untouched.
TEST_P(ConvertBothRuns, ACopyThatCannotBeMadeGivesItsLineAndReplacesNothing) {
    // setup runs after the source is made and before the walk. message takes the fixture because
    // some lines name a path inside that fixture's own folder.
    struct Case {
        const char* name;
        const char* document;
        std::function<void(Fixture&)> setup;
        std::function<std::string(Fixture&)> message;
    };
    auto rtf = [](Fixture& f) { return (f.out / "报告.rtf").string(); };
    const Case cases[] = {
        {"single-file web page", "报告.docx", [](Fixture& f) { f.Type(5); },
         [](Fixture&) { return std::string(engine::msg::kConvertTypeUnavailable) + "单个文件网页(*.mht,*.mhtml)！"; }},
        {"existing output", "报告.docx",
         [](Fixture& f) {
             f.Type(1);
             // The file takes exactly the name the conversion would write, so any overwriting
             // shows in the content compared afterwards.
             std::ofstream(f.out / "报告.rtf", std::ios::binary) << "早先的文件";
         },
         [&](Fixture& f) { return engine::msg::kConvertedExists + rtf(f) + "！"; }},
        {"failed save", "报告.docx",
         [](Fixture& f) {
             f.Type(1);
             // The failure is set through onCreate because the simulated application does not
             // exist yet at setup.
             f.onCreate = [](word::sim::SimApplication& a) {
                 a.engine().failCall("Document.SaveAs", 0, word::errnum::FileError);
             };
         },
         [&](Fixture& f) { return engine::msg::kConvertSaveFailed + rtf(f) + "！"; }},
        {"no type", "报告.docx", [](Fixture&) {}, [](Fixture&) { return std::string(engine::msg::kNoConvertType); }},
        {"no folder", "报告.docx",
         [](Fixture& f) {
             f.Type(0);
             f.SetText("txtSaveDir", -1, " ");
         },
         [](Fixture&) { return std::string(engine::msg::kNoConvertFolder); }},
        {"the source itself", "报告.doc",
         [](Fixture& f) {
             // Type 0 writes ".doc", so "报告.doc" sent to its own folder would land on the source
             // itself.
             f.Type(0);
             f.SetText("txtSaveDir", -1, f.src.string());
         },
         [](Fixture&) { return std::string(engine::msg::kConvertIntoSource); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(GetParam());
        const std::string doc = f.Source(c.document);
        const std::string before = TempFolder::read(doc);
        c.setup(f);
        std::map<std::string, std::string> outBefore;
        // Taken after setup, so the earlier file counts as part of the starting state. Comparing
        // names with contents catches both a new file and a replaced one.
        for (const auto& n : f.Files(f.out)) outBefore[n] = TempFolder::read(f.out / n);
        f.Walk();
        EXPECT_EQ(f.ErrLines(), std::vector<std::string>{engine::ProblemLine(doc, "转换类型", c.message(f))});
        EXPECT_EQ(TempFolder::read(doc), before);
        std::map<std::string, std::string> outAfter;
        for (const auto& n : f.Files(f.out)) outAfter[n] = TempFolder::read(f.out / n);
        EXPECT_EQ(outAfter, outBefore);
        // The source is not saved over: the document was closed unsaved.
        EXPECT_TRUE(f.journal().calls("Document.Save(").empty());
    }
}

// A replace queued before the conversion reaches the copy only; one queued after it reaches the
// source only, and the source then keeps the earlier one as well.
TEST_P(ConvertBothRuns, EntriesAfterTheConversionWorkOnTheSource) {
    struct Case {
        std::vector<std::string> queue;
        std::string copy, source;
    };
    // The copy holds the document as it stands when the conversion's turn comes. Replace first:
    // the copy reads "乙段" and the file on disk stays "甲段". Conversion first: the copy is made from
    // "甲段" and the replace then changes the source to "乙段".
    const Case cases[] = {
        {{"1、内容批量替换", "20、转换类型"}, "乙段\r", "甲段\r"},
        {{"20、转换类型", "1、内容批量替换"}, "甲段\r", "乙段\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue.front());
        Fixture f(GetParam());
        const std::string doc = f.Source("源文.docx", "甲段");
        f.Queue(c.queue);
        f.list("lstTxtRpc").AddItem("甲;乙");
        f.Type(0);
        f.Walk();
        EXPECT_TRUE(f.ErrLines().empty());
        EXPECT_EQ(f.DocText((f.out / "源文.doc").string()), c.copy);
        EXPECT_EQ(f.DocText(doc), c.source);
    }
}

TEST_P(ConvertBothRuns, TheNextEntriesGoOnWhenTheSourceCannotBeOpenedAgain) {
    Fixture f(GetParam());
    const std::string doc = f.Source("源文.docx", "甲段");
    f.Queue({"20、转换类型", "1、内容批量替换"});
    f.list("lstTxtRpc").AddItem("甲;乙");
    f.Type(0);
    // The first open loads the document and the second is the reopening after the conversion, so
    // only the latter fails. The copy already exists by then, and the replace left without a
    // document adds no line of its own.
    f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("Documents.Open", 2); };
    f.Walk();
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{engine::ProblemLine(doc, "转换类型", engine::msg::kConvertReopenFailed)});
    EXPECT_TRUE(fs::exists(f.out / "源文.doc"));
    EXPECT_EQ(f.DocText(doc), "甲段\r");
}

// Outputs written inside the folder a folder run walks are not taken up as documents.
TEST_P(ConvertBothRuns, OutputsInsideTheWalkedFolderAreNotProcessedAgain) {
    Fixture f(GetParam());
    f.Source("一.docx", "一");
    f.Source("二.rtf", "二");
    fs::create_directories(f.src / "输出");
    f.SetText("txtSaveDir", -1, (f.src / "输出").string() + "/");
    f.Type(0);
    f.Walk();
    EXPECT_TRUE(f.ErrLines().empty());
    EXPECT_EQ(f.Files(f.src / "输出"), (std::vector<std::string>{"一.doc", "二.doc"}));
    // One open for each source. A third would mean an output had been taken up as a document, or a
    // source reopened with no entry left to work on it.
    EXPECT_EQ(f.journal().calls("Documents.Open").size(), 2u);
    EXPECT_EQ(f.state.ConvertedFiles.size(), 2u);
}

// Chinese conversion: the direction and options of the panel, checked on known pairs.
TEST_P(ConvertBothRuns, ChineseConversionFollowsThePanel) {
    struct Case {
        int option;
        int terms;  // chkInclode
        const char* text;
        const char* expected;
        const char* call;
    };
    // option is the optRev index: 0 converts to simplified, 1 to traditional. It sets the first
    // argument of the call, and terms sets the second, -1 when ticked. With terms "軟體" becomes the
    // mainland word "软件"; without them it is converted character by character to "软体".
    const Case cases[] = {
        {0, 1, "軟體與資訊網路", "软件与信息网络", "Range.TCSCConverter(1, -1, 0)"},
        {0, 0, "軟體與資訊網路", "软体与资讯网路", "Range.TCSCConverter(1, 0, 0)"},
        {1, 1, "软件与信息网络", "軟體與資訊網路", "Range.TCSCConverter(0, -1, -1)"},
        {1, 0, "软件与信息网络", "軟件與信息網絡", "Range.TCSCConverter(0, 0, -1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Fixture f(GetParam());
        const std::string doc = f.Source("中文.docx", c.text);
        f.Queue({"21、繁简转换"});
        // Both buttons are set, so exactly one is on whatever the panel started with.
        f.get<controls::OptionButton>("optRev", 0).setValue(c.option == 0);
        f.get<controls::OptionButton>("optRev", 1).setValue(c.option == 1);
        f.Tick("chkInclode", -1, c.terms);
        f.Walk();
        EXPECT_TRUE(f.ErrLines().empty());
        EXPECT_EQ(f.DocText(doc), std::string(c.expected) + "\r");
        EXPECT_EQ(f.journal().calls("Range.TCSCConverter"), std::vector<std::string>{c.call});
    }
}

TEST_P(ConvertBothRuns, AFailedChineseConversionGivesItsLine) {
    Fixture f(GetParam());
    const std::string doc = f.Source("中文.docx", "軟體");
    f.Queue({"21、繁简转换"});
    f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("Range.TCSCConverter"); };
    f.Walk();
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{engine::ProblemLine(doc, "繁简转换", engine::msg::kChineseFailed)});
    // The text must come through the failed call unchanged; the \r is the document's final
    // paragraph mark.
    EXPECT_EQ(f.DocText(doc), "軟體\r");
}

}  // namespace
