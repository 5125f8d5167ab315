// The renames: each rule on names with its edge cases (the main name before the first ".", the
// extension kept, positions past the end, counts clamped, empty names refused), and on the road:
// the closed file renamed before it is opened, a taken name and a failing second step of a case
// change leaving the file as it was with a problem line, the document list following the new
// name, and the naming after the first line.
#include "engine/renames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine_fixture.h"
#include "word/error.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;
using Strings = std::vector<std::string>;

// "=" for no change, "!text" for a refusal with that text.
std::string Outcome(const std::function<std::optional<std::string>()>& rule) {
    try {
        const auto n = rule();
        return n ? *n : "=";
    } catch (const word::Error& e) {
        return "!" + e.Description();
    }
}

TEST(RenameRules, ReplaceChangesTheMainNameOnly) {
    struct Row {
        const char *name, *find, *with, *expected;
    } rows[] = {
        {"mydoc.doc", "doc", "txt", "mytxt.doc"},  // never the extension
        {"报告报告.docx", "报告", "总结", "总结总结.docx"},
        {"Report.doc", "report", "x", "="},  // letter case counts
        {"a.b.doc", "b", "c", "="},          // the main name ends at the first "."
        {"abc.doc", "", "x", "="},
        {"abc.doc", "abc", "", "!新文件名为空或无效"},
        {"noext", "no", "with", "withext"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Outcome([&] { return engine::ReplaceTextName(r.name, r.find, r.with); }), r.expected) << r.name;
}

TEST(RenameRules, ChangeCaseOfMainNameAndRest) {
    struct Row {
        const char* name;
        int main, rest;
        const char* expected;
    } rows[] = {
        {"abc.doc", 1, 0, "ABC.doc"},
        {"ABC.doc", 1, 0, "="},
        {"report.final.doc", 0, 1, "report.FINAL.DOC"},
        {"report.final.doc", 1, 0, "REPORT.final.doc"},
        {"Mixed.DOCX", 2, 2, "mixed.docx"},
        {"abc.doc", 0, 0, "="},  // both lists unchanged: nothing
        {"中文名.doc", 1, 1, "中文名.DOC"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Outcome([&] { return engine::ChangeCaseName(r.name, r.main, r.rest); }), r.expected) << r.name;
}

TEST(RenameRules, InsertBeforeTheNthCharacterOrAppend) {
    struct Row {
        double position;
        const char *text, *expected;
    } rows[] = {
        {1, "X", "Xabc.doc"}, {2, "X", "aXbc.doc"},
        {3, "X", "abXc.doc"},  // before the third character
        {4, "X", "abcX.doc"}, {9, "X", "abcX.doc"},
        {0, "X", "abcX.doc"},  // past the end and 0 append
        {2, "", "="},         {-1, "X", "!指定的字符位置无效"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Outcome([&] { return engine::InsertTextName("abc.doc", r.position, r.text); }), r.expected)
            << r.position;
    EXPECT_EQ(Outcome([] { return engine::InsertTextName("年度报告.doc", 3, "汇总"); }), "年度汇总报告.doc");
}

TEST(RenameRules, DeleteExactlyTheCountClampedToTheMainName) {
    struct Row {
        double position, count;
        const char* expected;
    } rows[] = {
        {2, 1, "acdef.doc"},
        {2, 2, "adef.doc"},
        {5, 1, "abcdf.doc"},
        {5, 2, "abcd.doc"},  // reaches the end exactly: no character more than asked
        {5, 9, "abcd.doc"},
        {7, 1, "="},
        {3, 0, "="},
        {1, 6, "!新文件名为空或无效"},
        {0, 1, "!指定的字符位置无效"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Outcome([&] { return engine::DeleteTextName("abcdef.doc", r.position, r.count); }), r.expected)
            << r.position << "," << r.count;
    EXPECT_EQ(Outcome([] { return engine::DeleteTextName("第一季度.docx", 2, 1); }), "第季度.docx");
}

TEST(RenameRules, FirstLineAsFileName) {
    EXPECT_EQ(engine::FirstLineName("标题：A/B\r", "doc", 255), "标题：AB.doc");  // the full-width colon stays
    EXPECT_EQ(engine::FirstLineName(std::string("a\tb\x01", 4) + std::string(1, '\0') + "c\x7f", "docx", 255),
              "abc.docx");
    EXPECT_EQ(engine::FirstLineName("?*|\r", "doc", 255), "");
    EXPECT_EQ(engine::FirstLineName("..", "", 255), "");
    // Cut on a character boundary: 3 bytes a character, 4 for ".doc".
    const std::string line(300, 'x');
    EXPECT_EQ(engine::FirstLineName(line, "doc", 255).size(), 255u);
    std::string han;
    for (int i = 0; i < 100; ++i) han += "标";
    const std::string cut = engine::FirstLineName(han, "doc", 255);
    EXPECT_EQ(cut.size(), 3u * 83 + 4);
    EXPECT_EQ(cut.substr(cut.size() - 4), ".doc");
}

struct Road : EngineFixture {
    std::string line(const std::string& path, const char* word, const char* why) {
        return path + "\t" + word + "   × " + why + "，未处理，跳过！";
    }
    std::string at(const std::string& name) { return (folder / name).string(); }
    Strings names() {
        Strings out;
        for (const auto& e : fs::directory_iterator(folder.path()))
            if (e.is_regular_file()) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(RenameRoad, RenamesOnlyLeaveTheDocumentClosedAndTheListFollows) {
    Road f;
    const std::string a = f.MakeDoc("abc.doc");
    f.Queue({"29、更名--更改大小写", "30、更名--插入文字"});
    f.get<ui::ComboBox>("cmbFName", 0).setListIndex(1);
    f.SetText("txtInsert", 1, "_新");
    f.SetText("txtInsert", 0, "0");
    f.Documents({a});
    f.Walk();
    EXPECT_TRUE(f.ErrLines().empty());
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(f.at("ABC_新.doc")));
    EXPECT_TRUE(f.apps.empty());  // renames alone need no engine, so nothing was opened
    EXPECT_EQ(f.list("lstFilePath").List(0), f.at("ABC_新.doc"));
}

TEST(RenameRoad, RenamedThenOpenedUnderTheNewName) {
    Road f;
    const std::string a = f.MakeDoc("合同.docx", "甲方");
    f.Queue({"30、更名--插入文字", "1、内容批量替换"});
    f.SetText("txtInsert", 1, "新");
    f.SetText("txtInsert", 0, "1");
    f.SetText("txtFind", -1, "甲方");
    f.SetText("txtReplace", -1, "乙方");
    f.Documents({a});
    f.Walk();
    EXPECT_TRUE(f.ErrLines().empty());
    const std::string b = f.at("新合同.docx");
    EXPECT_EQ(f.DocText(b).substr(0, 6), "乙方");
    ASSERT_EQ(f.journal().calls("Documents.Open").size(), 1u);
    EXPECT_NE(f.journal().calls("Documents.Open")[0].find("新合同.docx"), std::string::npos);
}

TEST(RenameRoad, TakenNamesAndRefusedNamesLeaveTheFileWithALine) {
    struct Row {
        const char* name;
        const char* entry;
        std::function<void(Road&)> panel;
        const char* word;
        const char* why;
    } rows[] = {
        {"taken by insert", "30、更名--插入文字",
         [](Road& f) {
             f.SetText("txtInsert", 1, "旧");
             f.SetText("txtInsert", 0, "1");
             f.MakeDoc("旧报告.doc", "别的文件");
         },
         "插入文字", "同名文件已经存在"},
        {"taken by replace", "28、更名--替换文字",
         [](Road& f) {
             f.SetText("txtInFName", 0, "报告");
             f.SetText("txtInFName", 1, "旧报告");
             f.MakeDoc("旧报告.doc", "别的文件");
         },
         "替换文字", "同名文件已经存在"},
        {"delete all of the name", "31、更名--删除文字",
         [](Road& f) {
             f.SetText("txtInsert", 2, "1");
             f.SetText("txtInsert", 3, "9");
         },
         "删除文字", "新文件名为空或无效"},
        {"delete from 0", "31、更名--删除文字",
         [](Road& f) {
             f.SetText("txtInsert", 2, "0");
             f.SetText("txtInsert", 3, "1");
         },
         "删除文字", "指定的字符位置无效"},
        {"second step of the case change", "29、更名--更改大小写",
         [](Road& f) {
             f.get<ui::ComboBox>("cmbFName", 1).setListIndex(1);
             f.MakeDoc("报告.DOC", "别的文件");
         },
         "更改大小写", "同名文件已经存在"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Road f;
        const std::string a = f.MakeDoc("报告.doc", "原文");
        r.panel(f);
        const Strings before = f.names();
        f.Queue({r.entry});
        f.Documents({a});
        f.Walk();
        EXPECT_EQ(f.ErrLines(), Strings{f.line(a, r.word, r.why)});
        EXPECT_EQ(f.names(), before);  // nothing replaced, nothing left under a name between
        EXPECT_EQ(f.DocText(a).substr(0, 6), "原文");
        EXPECT_EQ(f.list("lstFilePath").List(0), a);
    }
}

TEST(RenameRoad, ChangeCaseWithBothListsUnchangedDoesNothingAndTheWalkGoesOn) {
    Road f;
    const std::string a = f.MakeDoc("abc.doc"), b = f.MakeDoc("def.doc");
    f.Queue({"29、更名--更改大小写"});
    f.Documents({a, b});
    f.Walk();
    EXPECT_TRUE(f.ErrLines().empty());
    EXPECT_TRUE(fs::exists(a) && fs::exists(b));
    EXPECT_EQ(f.state.ProcessedCount, 2);
}

TEST(RenameRoad, NamedAfterTheFirstLineWhereverTheEntryStands) {
    struct Row {
        const char* name;
        std::string text;
        std::function<void(Road&)> before;
        const char* newName;  // "" when the file keeps its name
        std::function<std::string(const std::string&)> line;
    } rows[] = {
        {"plain", "标题：A/B\r正文", {}, "标题：AB.doc", {}},
        {"control characters", std::string("第\t一\x1f行\r正文"), {}, "第一行.doc", {}},
        {"only removed characters",
         "?*\r正文",
         {},
         "",
         [](const std::string& p) { return p + "\t   ×  第一行只有非法字符，无法作为文件名，未处理!"; }},
        {"name taken", "已有\r正文", [](Road& f) { f.MakeDoc("已有.doc", "别的"); }, "",
         [](const std::string& p) { return p + "\t替换文字   × 同名文件已经存在，未处理，跳过！"; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Road f;
        const std::string a = f.MakeDoc("原名.doc", r.text);
        if (r.before) r.before(f);
        f.Tick("chkOptFileName", -1);
        // Not the last entry: the naming still comes after every other operation.
        f.Queue({"28、更名--替换文字", "1、内容批量替换"});
        f.SetText("txtFind", -1, "正文");
        f.SetText("txtReplace", -1, "改过");
        f.Documents({a});
        f.Walk();
        const std::string now = std::string(r.newName).empty() ? a : f.at(r.newName);
        EXPECT_EQ(f.ErrLines(), r.line ? Strings{r.line(a)} : Strings{});
        EXPECT_TRUE(fs::exists(now));
        EXPECT_NE(f.DocText(now).find("改过"), std::string::npos);  // saved before the rename
        EXPECT_EQ(f.list("lstFilePath").List(0), now);
        // Saved once, through the checked copy, before its close; never by a plain save.
        EXPECT_EQ(f.journal().calls("Document.SaveCopy").size(), 1u);
        for (const auto& call : f.journal().journal()) EXPECT_NE(call.member, "Document.Save");
    }
}

}  // namespace
