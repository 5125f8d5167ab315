// Inserting a document and merging documents on the in-memory word processor, each scenario run in
// both runs where the runs share it: the positions of the insert with its edge cases, the merge in
// walk order with the target never merged into itself, documents that cannot be inserted or merged
// on their own problem lines, and the target's own time and read-only attribute put back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/option_button.h"
#include "engine/folder_walk.h"
#include "engine/insert_document.h"
#include "engine/merge_documents.h"
#include "engine_fixture.h"
#include "word/sim/engine.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

struct RunOf : testing_support::EngineFixture {
    bool listRun = true;
    fs::path src = folder / "源";
    Strings docs;

    explicit RunOf(bool list) : listRun(list) {
        fs::create_directories(src);
        SetText("txtDirPath", -1, src.string() + "/");
    }
    // A document of the run (below the source folder; in the list in the order made).
    std::string Doc(const std::string& rel, const std::string& text,
                    const std::function<void(word::Document&)>& setup = {}) {
        fs::create_directories((src / rel).parent_path());
        docs.push_back(MakeDoc("源/" + rel, text, setup));
        return docs.back();
    }
    void Go() {
        if (listRun) {
            Documents(docs);
            Walk();
        } else {
            std::string strPath = src.string() + "/";
            engine::CheckFolder(mw, services, strPath);
        }
    }
    void Option(int i) {
        for (int k = 0; k <= 3; ++k) get<controls::OptionButton>("optInsert", k).setValue(k == i);
    }
    static void WithOpenPassword(word::Document& d) { d.Password("秘"); }
};

const char* ModeName(bool list) {
    return list ? "list" : "folder";
}

// ---- insert ----

TEST(InsertDocument, EveryPositionInBothRuns) {
    struct Row {
        int option;
        const char* number;
        bool sectionBreak;
        const char* expected;
    } rows[] = {
        {0, "", false, "插一\r二\r三\r四\r五\r"},
        {1, "", false, "一\r二\r三\r四\r五\r插\r"},
        {2, "2", false, "一\r二\r插三\r四\r五\r"},
        {2, "9", false, "一\r二\r三\r四\r五插\r"},  // past the count: behind the last paragraph
        {3, "1", false, "一\r二\r三\r四\r插五\r"},
        {3, "4", false, "一\r插二\r三\r四\r五\r"},
        {3, "5", false, "插一\r二\r三\r四\r五\r"},  // at the count: before the first paragraph
        {3, "12", false, "插一\r二\r三\r四\r五\r"},
        {0, "", true, "\f插一\r二\r三\r四\r五\r"},  // the section break reads as \f
    };
    for (bool list : {true, false}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(ModeName(list)) + " option " + std::to_string(r.option) + " n=" + r.number);
            RunOf f(list);
            const std::string part = f.MakeDoc("插.docx", "插");
            const std::string doc = f.Doc("文.docx", "一\r二\r三\r四\r五");
            f.Queue({"18、插入文档"});
            f.SetText("txtInsertFile", -1, part);
            f.Option(r.option);
            f.SetText(r.option == 2 ? "txtBNum" : "txtENum", -1, r.number);
            f.Tick("optInsertFile", -1, r.sectionBreak ? 1 : 0);
            f.Go();
            EXPECT_EQ(f.DocText(doc), r.expected);
            EXPECT_TRUE(f.ErrLines().empty());
            if (r.sectionBreak) {
                const Strings breaks = f.journal().calls("Selection.InsertBreak");
                EXPECT_EQ(breaks, Strings{"Selection.InsertBreak(3)"});
            }
        }
    }
}

// The positioning calls of each option, in their order, with the break between them and the insert.
TEST(InsertDocument, CallsOfEachPosition) {
    struct Row {
        int option;
        Strings calls;
    } rows[] = {
        {0, {"Selection.MoveLeft(1, 1, -)", "Selection.HomeKey(6, -)", "Selection.InsertBreak(3)"}},
        {1, {"Selection.MoveRight(1, 1, -)", "Selection.EndKey(6, -)", "Selection.TypeParagraph",
             "Selection.InsertBreak(3)"}},
        {2, {"Selection.MoveRight(1, 1, -)", "Selection.InsertBreak(3)"}},
    };
    for (const Row& r : rows) {
        RunOf f(true);
        const std::string part = f.MakeDoc("插.docx", "插");
        f.Doc("文.docx", "一\r二");
        f.Queue({"18、插入文档"});
        f.SetText("txtInsertFile", -1, part);
        f.Option(r.option);
        f.SetText("txtBNum", -1, "1");
        f.Tick("optInsertFile", -1);
        f.Go();
        Strings seen;
        for (const std::string& c : f.journal().calls("Selection.")) {
            if (c.starts_with("Selection.InsertFile")) break;
            if (c.starts_with("Selection.Move") || c.starts_with("Selection.HomeKey") ||
                c.starts_with("Selection.EndKey") || c.starts_with("Selection.Type") ||
                c.starts_with("Selection.InsertBreak"))
                seen.push_back(c);
        }
        // The road's own caret nudge before each task comes first.
        ASSERT_FALSE(seen.empty());
        seen.erase(seen.begin());
        EXPECT_EQ(seen, r.calls) << r.option;
    }
}

// A document never takes itself; a document to insert that cannot be read costs its own line, and in
// the folder run the document is then not saved half done.
TEST(InsertDocument, ItselfAndUnreadableGiveTheirLines) {
    for (bool list : {true, false}) {
        SCOPED_TRACE(ModeName(list));
        {
            RunOf f(list);
            const std::string doc = f.Doc("文.docx", "一");
            fs::create_symlink(doc, f.folder / "别名.docx");
            f.Queue({"18、插入文档"});
            f.SetText("txtInsertFile", -1, (f.folder / "别名.docx").string());
            f.Go();
            EXPECT_EQ(f.DocText(doc), "一\r");
            EXPECT_EQ(f.ErrLines(), Strings{doc + "\t" + engine::msg::kInsertItself});
        }
        for (bool password : {true, false}) {
            RunOf f(list);
            const std::string part = password ? f.MakeDoc("锁.docx", "插", RunOf::WithOpenPassword)
                                              : (f.folder / "无此文件.docx").string();
            const std::string doc = f.Doc("文.docx", "一");
            f.Queue({"18、插入文档"});
            f.SetText("txtInsertFile", -1, part);
            f.Tick("optInsertFile", -1);
            f.Go();
            EXPECT_EQ(f.ErrLines(), Strings{doc + "\t" + engine::msg::kInsertUnreadable});
            // The list run saves what the other steps did; the folder run leaves the file as it was.
            EXPECT_EQ(f.DocText(doc), list ? "\f一\r" : "一\r");
        }
    }
}

// ---- merge ----

// Every document of the run in walk order, never the target itself (here under another name), a
// document with an open password on its own line, and the target's time and attribute its own.
TEST(MergeDocuments, EveryDocumentInOrderInBothRuns) {
    for (bool list : {true, false}) {
        SCOPED_TRACE(ModeName(list));
        RunOf f(list);
        const std::string target = f.MakeDoc("合并.docx", "目标");
        fs::create_symlink(target, f.src / "b0-目标别名.docx");
        const std::string a = f.Doc("a1.docx", "甲");
        const std::string locked = f.Doc("a2.docx", "锁", RunOf::WithOpenPassword);
        const std::string b = f.Doc("a3.docx", "乙一\r乙二");
        const std::string c = f.Doc("子/c1.docx", "丙");
        if (list) f.docs.insert(f.docs.begin() + 1, (f.src / "b0-目标别名.docx").string());
        f.SetText("txtOpenPwd", 0, "秘");  // the road opens it; a merge cannot
        f.Queue({"2、格式设置", "19、合并文档"});
        f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext&) {};
        f.SetText("txtFileOne", -1, target);
        const auto old = testing_support::OldTime();
        fs::last_write_time(target, old);
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::remove);
        f.Go();
        EXPECT_EQ(f.DocText(target), "目标\r甲\r乙一\r乙二\r丙\r");
        // The target's other name is a link out of the chosen folders: it is not taken up at all.
        const std::string alias = (f.src / "b0-目标别名.docx").string();
        const Strings expected = list ? Strings{alias + "\t" + engine::msg::kLinkOutside,
                                                locked + "\t" + engine::msg::kNotMerged}
                                      : Strings{locked + "\t" + engine::msg::kNotMerged,
                                                alias + "\t" + engine::msg::kLinkOutside};  // walked after a2
        EXPECT_EQ(f.ErrLines(), expected);
        EXPECT_EQ(fs::last_write_time(target), old);
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::none);
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    }
}

TEST(MergeDocuments, BreaksAfterEachDocumentPageFirst) {
    for (bool list : {true, false}) {
        RunOf f(list);
        const std::string target = f.MakeDoc("合并.docx", "");
        f.Doc("a1.docx", "甲");
        f.Doc("a2.docx", "乙");
        f.Queue({"19、合并文档"});
        f.SetText("txtFileOne", -1, target);
        f.Tick("chkFileOne", 1);
        f.Tick("chkFileOne", 2);
        f.Go();
        Strings seen;
        for (const std::string& c : f.journal().calls("Selection.Insert")) seen.push_back(c.substr(0, c.find('(')));
        EXPECT_EQ(seen, (Strings{"Selection.InsertFile", "Selection.InsertBreak", "Selection.InsertBreak",
                                 "Selection.InsertFile", "Selection.InsertBreak", "Selection.InsertBreak"}))
            << ModeName(list);
        const Strings breaks = f.journal().calls("Selection.InsertBreak");
        EXPECT_EQ(breaks, (Strings{"Selection.InsertBreak(7)", "Selection.InsertBreak(2)", "Selection.InsertBreak(7)",
                                   "Selection.InsertBreak(2)"}));
    }
}

TEST(MergeDocuments, MissingTargetNeverMerges) {
    for (bool list : {true, false}) {
        RunOf f(list);
        const std::string missing = (f.folder / "不在.docx").string();
        const std::string a = f.Doc("a1.docx", "甲");
        f.Doc("a2.docx", "乙");
        f.Queue({"19、合并文档", "2、格式设置"});
        f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext&) {};
        f.SetText("txtFileOne", -1, missing);
        f.Go();
        // The list run says it once; the folder run at every document that carries the entry.
        EXPECT_EQ(f.ErrLines(), list ? Strings{missing + "\t" + engine::msg::kMissing}
                                     : Strings(2, missing + "\t" + engine::msg::kMergeTargetMissing));
        EXPECT_EQ(f.DocText(a), "甲\r");
    }
}

// The list run: a queue of the merge alone walks only the first document, which the batch saves;
// a list entry gone before the batch has its line and the others are merged.
TEST(MergeDocuments, ListRunMergeAloneAndEntryGone) {
    RunOf f(true);
    const std::string target = f.MakeDoc("合并.docx", "");
    const std::string a = f.Doc("a1.docx", "甲");
    const std::string gone = f.Doc("a2.docx", "乙");
    f.Doc("a3.docx", "丙");
    fs::remove(gone);
    f.Queue({"19、合并文档"});
    f.SetText("txtFileOne", -1, target);
    const auto old = testing_support::OldTime();
    fs::last_write_time(a, old);
    f.Go();
    EXPECT_EQ(f.state.ProcessedCount, 1);
    EXPECT_EQ(f.state.MergePending, 0);
    EXPECT_EQ(f.DocText(target), "甲\r丙\r");
    EXPECT_EQ(f.ErrLines(), Strings{gone + "\t" + engine::msg::kMissing});
    EXPECT_EQ(fs::last_write_time(a), old);  // the held document was saved and given its time back
    EXPECT_EQ(f.journal().calls("Documents.Open").size(), 2u);  // the first document and the target
}

// The folder run: one target for the whole tree, opened once and saved once at the end, also when
// the walk reaches the target itself inside the tree (it is put down before the road opens it).
TEST(MergeDocuments, FolderRunOneTargetSavedOnceAndTargetInTheTree) {
    {
        RunOf f(false);
        const std::string target = f.MakeDoc("合并.docx", "");
        f.Doc("a1.docx", "甲");
        f.Doc("子一/b1.docx", "乙");
        f.Doc("子一/孙/c1.docx", "丙");
        f.Doc("子二/d1.docx", "丁");
        f.Queue({"19、合并文档"});
        f.SetText("txtFileOne", -1, target);
        f.Go();
        EXPECT_EQ(f.DocText(target), "甲\r乙\r丙\r丁\r");
        EXPECT_TRUE(f.ErrLines().empty());
        int opens = 0;
        for (const std::string& c : f.journal().calls("Documents.Open")) opens += c.find("合并.docx") != std::string::npos;
        EXPECT_EQ(opens, 1);
    }
    {
        RunOf f(false);
        f.Doc("a1.docx", "甲");
        const std::string target = f.Doc("b1.docx", "目标");
        f.Doc("c1.docx", "丙");
        f.Queue({"19、合并文档"});
        f.SetText("txtFileOne", -1, target);
        f.Go();
        EXPECT_EQ(f.DocText(target), "目标\r甲\r丙\r");
        EXPECT_EQ(f.ErrLines(), Strings{target + "\t" + engine::msg::MergeIntoItself(target)});
    }
}

// An engine lost while the folder run's target is open: the documents it held go in again.
TEST(MergeDocuments, FolderRunRefillsTheTargetAfterALostEngine) {
    RunOf f(false);
    const std::string target = f.MakeDoc("合并.docx", "");
    f.Doc("a1.docx", "甲");
    f.Doc("a2.docx", "乙");
    f.Doc("a3.docx", "丙");
    f.Queue({"19、合并文档", "2、格式设置"});
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
        if (c.file.Name == "a2.docx") static_cast<word::sim::SimApplication&>(c.app).engine().loseEngine();
    };
    f.SetText("txtFileOne", -1, target);
    f.Go();
    EXPECT_EQ(f.apps.size(), 2u);
    // a2 was lost with the engine before its save: it has its line, and its merge is put back too.
    EXPECT_EQ(f.DocText(target), "甲\r乙\r丙\r");
    EXPECT_EQ(f.ErrLines(), Strings{f.docs[1] + "\t" + engine::msg::kEngineLost});
}

// The list run's batch: a document that takes the engine with it has its line, and the merge goes on in a new
// engine, with what went into the target before it; with no new engine the target keeps what it was and says why.
TEST(MergeDocuments, ListRunBatchGoesOnAfterADocumentTakesTheEngine) {
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "a new engine" : "no new engine");
        RunOf f(true);
        const std::string target = f.MakeDoc("合并.docx", "目标");
        f.Doc("a1.docx", "甲");
        f.Doc("a2.docx", "乙");
        const std::string crasher = f.Doc("a3.docx", "丙");
        f.Doc("a4.docx", "丁");
        f.Queue({"19、合并文档"});
        f.SetText("txtFileOne", -1, target);
        f.onCreate = [&](word::sim::SimApplication& a) {
            if (f.apps.empty()) a.engine().hangCall("Selection.InsertFile", 3, 1);
        };
        if (!replaced) f.refuseFrom = 1;
        f.Go();
        if (replaced) {
            EXPECT_EQ(f.apps.size(), 2u);
            EXPECT_EQ(f.DocText(target), "目标\r甲\r乙\r丁\r");
            EXPECT_EQ(f.ErrLines(), Strings{crasher + "\t" + engine::msg::kNotMerged});
        } else {
            EXPECT_EQ(f.DocText(target), "目标\r");
            EXPECT_EQ(f.ErrLines(),
                      (Strings{crasher + "\t" + engine::msg::kNotMerged, target + "\t" + engine::msg::kEngineLost}));
        }
    }
}

TEST(MergeDocuments, NewProblemTextsVerbatim) {
    EXPECT_EQ(std::string(engine::msg::kNotMerged), "   × 此文档设置了打开密码或者已损坏，未能合并到目标文档！");
    EXPECT_EQ(std::string(engine::msg::kInsertItself), "   × 不能把文档插入到它自身！");
    EXPECT_EQ(std::string(engine::msg::kInsertUnreadable),
              "   × 被插入的文档不存在、设置了打开密码或者已损坏，未能插入！");
}

}  // namespace
