// The problem log and the run-state files on their own.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/run_state.h"
#include "form/program_paths.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// A tab, CR or LF inside the path or the text becomes one space each, so "\r\n" in the path leaves
// two spaces. The only tab left is the one after the path, and a line stays one line in the log.
TEST(RunState, ProblemLinesKeepTheirFormAndStayWhole) {
    EXPECT_EQ(engine::ProblemLine("/d/a.doc", "   × 该文件不存在！"), "/d/a.doc\t   × 该文件不存在！");
    EXPECT_EQ(engine::ProblemLine("/d/a.doc", "格式设置", "   × x"), "/d/a.doc\t格式设置   × x");
    EXPECT_EQ(engine::ProblemLine("/d/a\tb\r\nc.doc", "   × 说明\n第二行"), "/d/a b  c.doc\t   × 说明 第二行");
}

// The text before the tab is the key: the two lines of a.doc count once, b.doc and a.docx once
// each, and the line with no tab counts as one more, which makes 4.
TEST(RunState, ProblemDocumentsAreCountedByPath) {
    EXPECT_EQ(engine::ProblemDocumentCount({}), 0u);
    EXPECT_EQ(engine::ProblemDocumentCount({"/d/a.doc\t格式设置   × 1", "/d/a.doc\t页面设置   × 2", "/d/b.doc\t   × 3",
                                            "/d/a.docx\t   × 4", "无制表符"}),
              4u);
}

// The log left by an earlier run is written first, so that its removal by BeginRunFiles can be
// seen. The repeated "b" line must come back twice and unsorted, both from the file and from
// EndRunFiles.
TEST(RunState, LogKeepsEveryCallInOrderAndTheRunCycle) {
    TempFolder t;
    form::ProgramPaths paths{t.path(), t.path()};
    std::ofstream(paths.errDocLog()) << "上次\r\n";
    engine::BeginRunFiles(paths);
    EXPECT_FALSE(fs::exists(paths.errDocLog()));
    EXPECT_EQ(TempFolder::read(paths.stadusLog()), "软件开始运行！\r\n");
    engine::WriteCurrentFile(paths, "/d/一.doc");
    EXPECT_EQ(TempFolder::read(paths.curFileLog()), "/d/一.doc\r\n");
    for (const char* l : {"b\t   × 2", "a\t   × 1", "b\t   × 2"}) EXPECT_TRUE(engine::LogDocError(paths, l));
    EXPECT_EQ(TempFolder::read(paths.errDocLog()), "b\t   × 2\r\na\t   × 1\r\nb\t   × 2\r\n");
    const auto lines = engine::EndRunFiles(paths);
    EXPECT_EQ(lines, (std::vector<std::string>{"b\t   × 2", "a\t   × 1", "b\t   × 2"}));
    EXPECT_FALSE(fs::exists(paths.stadusLog()));
    EXPECT_EQ(TempFolder::read(paths.curFileLog()), "运行正常，无异常文件！\r\n");
    EXPECT_TRUE(fs::exists(paths.errDocLog()));  // kept until the next run starts
}

// EndRunFiles can't read this line back from disk, so it has to come from what LogDocError kept in
// memory.
TEST(RunState, LineThatCannotBeWrittenIsStillListedAtTheEnd) {
    TempFolder t;
    form::ProgramPaths paths{t / "gone", t / "gone"};  // the folder does not exist
    EXPECT_FALSE(engine::LogDocError(paths, "/d/a.doc\t   × 1"));
    EXPECT_EQ(engine::EndRunFiles(paths), std::vector<std::string>{"/d/a.doc\t   × 1"});
}

}  // namespace
