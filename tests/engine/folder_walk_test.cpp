// The folder run on the in-memory word processor over a temporary tree: the walk order and what it
// leaves out, one table of road scenarios run in both modes, pause and stop at chosen pump calls,
// moving into the parallel tree and zipping, file times and read-only attributes, the progress,
// the merge target around an engine restart, and the problem lines letter for letter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/folder_walk.h"
#include "engine_fixture.h"
#include "platform/zip_archive.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;
using namespace engine::msg;

bool ReadOnly(const fs::path& p) {
    return (fs::status(p).permissions() & fs::perms::owner_write) == fs::perms::none;
}

struct FolderFixture : EngineFixture {
    fs::path src = folder / "源";
    FolderFixture() {
        fs::create_directories(src);
        SetText("txtDirPath", -1, src.string() + "/");
    }
    // A document below the source folder.
    std::string Doc(const std::string& rel, const std::string& text = "正文",
                    const std::function<void(word::Document&)>& setup = {}) {
        fs::create_directories((src / rel).parent_path());
        return MakeDoc("源/" + rel, text, setup);
    }
    engine::WalkEnd Run() {
        std::string strPath = src.string() + "/";
        return engine::CheckFolder(mw, services, strPath);
    }
    // Operations that record the document's path below the source folder.
    std::vector<std::string> visited;
    void RecordPaths() {
        for (const auto& e : form::Catalogue())
            services.operations[e.kind] = [this](engine::TaskContext& c) {
                visited.push_back(fs::path(c.file.Path).lexically_relative(src).string());
            };
    }
};

TEST(FolderWalk, NewProblemTextsVerbatim) {
    EXPECT_EQ(std::string(kFolderUnreadable), "   \u00d7 无法读取此文件夹，其中的文件未处理，跳过！");
    EXPECT_EQ(std::string(kMoveFailed), "   \u00d7 无法移动到处理完毕后的文件夹，此文档保存在原位置！");
}

// Files in name order, then each subfolder's tree in name order; system folders, "~$" files, other
// files and links to folders are left out; an unreadable folder costs one line and nothing else.
TEST(FolderWalk, DepthFirstInNameOrderWithItsSkips) {
    FolderFixture f;
    f.RecordPaths();
    f.Queue({"2、格式设置"});
    f.Doc("乙.docx");
    f.Doc("甲.doc");
    f.Doc("~$甲.doc");
    f.Doc("NOTES.TXT");
    f.folder.write("源/表.xls", "x");
    f.folder.write("源/报告.doc.bak", "x");
    f.Doc("子一/丙.rtf");
    f.Doc("子一/孙/丁.docx");
    f.Doc("子二/戊.doc");
    f.Doc("RECYCLE.BIN/回.doc");
    f.Doc("found.000/失.doc");
    f.Doc("System Volume Information/系.doc");
    f.Doc("Recycle/留.doc");  // the test is case-sensitive: visited
    f.Doc("锁/藏.doc");
    fs::create_directory_symlink(f.src, f.src / "子一" / "环");  // a loop back to the top
    // An unreadable folder, even for root: it goes away between its parent's listing and its own.
    auto real = f.services.listFolder;
    f.services.fillDefaults();
    real = f.services.listFolder;
    f.services.listFolder = [&](const std::string& folder, std::vector<std::string>& files,
                                std::vector<std::string>& folders) {
        const bool ok = real(folder, files, folders);
        if (fs::path(folder) == fs::path(f.src.string() + "/")) fs::remove_all(f.src / "锁");
        return ok;
    };
    EXPECT_EQ(f.Run(), engine::WalkEnd::Walked);
    EXPECT_EQ(f.visited, (std::vector<std::string>{"NOTES.TXT", "乙.docx", "甲.doc", "Recycle/留.doc", "子一/丙.rtf",
                                                   "子一/孙/丁.docx", "子二/戊.doc"}));
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{(f.src / "锁").string() + "\t" + kFolderUnreadable});
    EXPECT_EQ(f.state.ProcessedCount, 7);
    EXPECT_EQ(f.apps.size(), 1u);  // one engine for the whole run
    EXPECT_EQ(f.journal().calls("Application.Quit"), std::vector<std::string>{"Application.Quit(0)"});
}

// Without root a folder without read permission is the unreadable folder the user meets.
TEST(FolderWalk, FolderWithoutPermissionGivesItsLine) {
    FolderFixture f;
    f.RecordPaths();
    f.Queue({"2、格式设置"});
    f.Doc("锁/藏.doc");
    f.Doc("开.doc");
    fs::permissions(f.src / "锁", fs::perms::none);
    const bool root = ::geteuid() == 0;  // root reads it all the same: then it is walked
    f.Run();
    fs::permissions(f.src / "锁", fs::perms::owner_all);
    if (root) {
        EXPECT_EQ(f.visited, (std::vector<std::string>{"开.doc", "锁/藏.doc"}));
        EXPECT_TRUE(f.ErrLines().empty());
    } else {
        EXPECT_EQ(f.visited, std::vector<std::string>{"开.doc"});
        EXPECT_EQ(f.ErrLines(), std::vector<std::string>{(f.src / "锁").string() + "\t" + kFolderUnreadable});
    }
}

// Every level switches the options off and puts back what it found, on one engine.
TEST(FolderWalk, EachLevelPutsTheOptionsBack) {
    FolderFixture f;
    f.onCreate = [](word::sim::SimApplication& a) {
        auto o = a.Options();
        o->SaveInterval(10);
        o->CheckSpellingAsYouType(-1);
        a.engine().clearJournal();
    };
    f.RecordPaths();
    f.Queue({"2、格式设置"});
    f.Doc("a/b/甲.doc");
    f.Run();
    // Three levels: the top raises the interval and puts it back; the levels below find it raised.
    EXPECT_EQ(f.journal().calls("Options.SaveInterval="),
              (std::vector<std::string>{"Options.SaveInterval=20", "Options.SaveInterval=10"}));
    const auto spelling = f.journal().calls("Options.CheckSpellingAsYouType=");
    ASSERT_EQ(spelling.size(), 6u);
    EXPECT_EQ(spelling.back(), "Options.CheckSpellingAsYouType=-1");
}

// ---- one table of road scenarios, run in both modes ----

struct RoadRow {
    const char* name;
    std::vector<std::string> queue;
    std::function<void(EngineFixture&)> arrange;
    std::function<void(word::Document&)> setup;  // the document before the run
    std::string text;                            // the document's text before the run
    struct Want {
        std::vector<std::string> lines;  // after "<path>\t"
        std::string text;                // the document's text after the run
    } list, folder;
};

TEST(FolderWalk, RoadScenariosInBothModes) {
    auto failFormat = [](EngineFixture& f) {
        f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
            c.doc->Range()->Text("格式前");
            throw word::Error(5, "失败");
        };
        f.services.operations[engine::TaskKind::PageSetup] = [](engine::TaskContext& c) {
            c.doc->Range()->InsertAfter("，页面");
        };
    };
    auto protect = [](word::Document& d) {
        word::ProtectArgs p;
        p.Type = word::protection::AllowOnlyRevisions;
        d.Protect(p);
    };
    const RoadRow rows[] = {
        {"processed",
         {"2、格式设置", "3、页面设置"},
         [](EngineFixture& f) {
             f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
                 c.doc->Range()->Text("格式");
             };
             f.services.operations[engine::TaskKind::PageSetup] = [](engine::TaskContext& c) {
                 c.doc->Range()->InsertAfter("，页面");
             };
         },
         {},
         "原文",
         {{}, "格式，页面\r"},
         {{}, "格式，页面\r"}},
        {"a task fails: the list goes on and saves, the folder closes the document unsaved",
         {"2、格式设置", "3、页面设置"},
         failFormat,
         {},
         "原文",
         {{std::string("格式设置") + kDocumentError}, "格式前，页面\r"},
         {{std::string("格式设置") + kDocumentError}, "原文\r"}},
        {"a failure after the protection was removed",
         {"2、格式设置"},
         [](EngineFixture& f) {
             f.SetText("txtOpenPwd", 2, "");
             f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
                 c.E.step([] { throw word::Error(5, "失败"); });
                 c.doc->Range()->Text("继续");
             };
         },
         protect,
         "原文",
         {{}, "继续\r"},
         {{std::string("格式设置") + kDocumentError}, "原文\r"}},
        {"read-only recommended",
         {"2、格式设置"},
         [](EngineFixture& f) { f.RecordEveryOperation(); },
         [](word::Document& d) { d.ReadOnlyRecommended(-1); },
         "原文",
         {{std::string("格式设置") + kReadOnlyRecommended}, "原文\r"},
         {{std::string("格式设置") + kReadOnlyRecommended}, "原文\r"}},
        {"protected, no password",
         {"2、格式设置"},
         [](EngineFixture& f) {
             f.RecordEveryOperation();
             f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
                 c.doc->Range()->Text("改");
             };
         },
         [](word::Document& d) {
             word::ProtectArgs p;
             p.Type = word::protection::AllowOnlyReading;
             p.Password = "密";
             d.Protect(p);
         },
         "原文",
         {{kProtectedNoPassword}, "原文\r"},
         {{kProtectedNoPassword}, "原文\r"}},
        {"content replace with a copy per pair: a list-run choice",
         {"1、内容批量替换"},
         [](EngineFixture& f) {
             f.list("lstTxtRpc").AddItem("原;新");
             f.Tick("chkReplace", 2);
         },
         {},
         "原文",
         {{}, "原文\r"},
         {{}, "新文\r"}},
    };
    for (const RoadRow& r : rows) {
        for (bool folderMode : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (folderMode ? " / folder" : " / list"));
            FolderFixture f;
            f.Queue(r.queue);
            r.arrange(f);
            const std::string doc = f.Doc("子/文.docx", r.text, r.setup);
            fs::last_write_time(doc, testing_support::OldTime());
            const auto before = fs::last_write_time(doc);
            fs::permissions(doc, fs::perms::owner_write, fs::perm_options::remove);
            if (folderMode) {
                f.Run();
            } else {
                f.Documents({doc});
                f.Walk();
            }
            const RoadRow::Want& want = folderMode ? r.folder : r.list;
            std::vector<std::string> lines;
            for (const auto& l : want.lines) lines.push_back(doc + "\t" + l);
            EXPECT_EQ(f.ErrLines().size() == 1 && f.ErrLines()[0].empty() ? std::vector<std::string>{} : f.ErrLines(),
                      lines);
            EXPECT_EQ(f.DocText(doc), want.text);
            EXPECT_TRUE(ReadOnly(doc));
            EXPECT_EQ(fs::last_write_time(doc), before);
            // Nothing stays open in the engine.
            EXPECT_EQ(f.journal().calls("Documents.Open").size(), f.journal().calls("Document.Close").size());
        }
    }
}

// ---- pause and stop ----

TEST(FolderWalk, StopEndsTheWholeRunAtOnce) {
    FolderFixture f;
    f.Queue({"2、格式设置", "3、页面设置"});
    f.services.operations[engine::TaskKind::Format] = [&](engine::TaskContext& c) {
        c.doc->Range()->Text("改");
        f.visited.push_back(c.file.Name);
        if (c.file.Name == "丙.doc") f.state.StopFlag = -1;  // the user presses stop during this task
    };
    f.services.operations[engine::TaskKind::PageSetup] = [](engine::TaskContext& c) { c.doc->Range()->Text("页"); };
    const std::string a = f.Doc("a/甲.doc", "原"), b = f.Doc("a/b/乙.doc", "原"), c = f.Doc("a/b/丙.doc", "原"),
                      d = f.Doc("a/c/丁.doc", "原"), e = f.Doc("e/戊.doc", "原"), top = f.Doc("顶.doc", "原");
    fs::permissions(c, fs::perms::owner_write, fs::perm_options::remove);
    // The levels the walk enters, as it lists them.
    std::vector<std::string> entered;
    f.services.fillDefaults();
    auto list = f.services.listFolder;
    f.services.listFolder = [&](const std::string& folder, std::vector<std::string>& files,
                                std::vector<std::string>& folders) {
        std::string rel = fs::path(folder).lexically_relative(f.src).generic_string();
        while (rel.size() > 1 && rel.back() == '/') rel.pop_back();
        entered.push_back(rel);
        return list(folder, files, folders);
    };
    f.Run();
    // No level is entered after the stop: a/c and e stay unlisted.
    EXPECT_EQ(entered, (std::vector<std::string>{".", "a", "a/b"}));
    // 顶.doc first (files before folders), then a/甲.doc, then a/b/丙.doc stopped after its first entry.
    EXPECT_EQ(f.visited, (std::vector<std::string>{"顶.doc", "甲.doc", "丙.doc"}));
    EXPECT_EQ(f.DocText(top), "页\r");
    EXPECT_EQ(f.DocText(a), "页\r");
    EXPECT_EQ(f.DocText(c), "原\r");  // not saved
    EXPECT_TRUE(ReadOnly(c));
    for (const auto& p : {b, d, e}) EXPECT_EQ(f.DocText(p), "原\r");
    EXPECT_EQ(f.state.ProcessedCount, 3);
    EXPECT_EQ(f.state.PauseFlag, 0);
    EXPECT_EQ(f.journal().calls("Documents.Open").size(), f.journal().calls("Document.Close").size());
    EXPECT_EQ(f.journal().calls("Application.Quit").size(), 1u);
    EXPECT_TRUE(f.ErrLines().size() <= 1 && (f.ErrLines().empty() || f.ErrLines()[0].empty()));
}

// Pause at a chosen pump call: the pause text shows while paused, continue goes on, every document is done.
TEST(FolderWalk, PauseAndContinueAtChosenPumpCalls) {
    FolderFixture f;
    f.RecordPaths();
    f.Queue({"2、格式设置", "3、页面设置"});
    f.Doc("甲.doc");
    f.Doc("子/乙.doc");
    f.state.FoundWordCount = 1;  // counted before the run
    std::string pausedText;
    int pausedAt = -1;
    f.pump.each([&](int n) {
        if (f.visited.size() == 1 && pausedAt < 0) {
            pausedAt = n;
            f.state.PauseFlag = -1;
        } else if (f.state.PauseFlag == -1 && n > pausedAt &&
                   f.get<controls::ProgressBar>("pBar").Text().rfind("任务暂停中！", 0) == 0) {
            pausedText = f.get<controls::ProgressBar>("pBar").Text();
            EXPECT_EQ(f.visited.size(), 1u);  // nothing goes on while paused
            f.state.PauseFlag = 0;
        }
    });
    f.Run();
    EXPECT_EQ(pausedText, "任务暂停中！  当前操作：格式设置 1 of 2");
    EXPECT_EQ(f.visited, (std::vector<std::string>{"甲.doc", "甲.doc", "子/乙.doc", "子/乙.doc"}));
    EXPECT_EQ(f.get<controls::ProgressBar>("pBar").Value(), 100);
}

// The bar runs to 100 over the documents the walk meets; without a count the status counts documents.
TEST(FolderWalk, ProgressOverTheCountedDocuments) {
    for (int counted : {1, 0}) {
        SCOPED_TRACE(counted);
        FolderFixture f;
        f.RecordPaths();
        f.Queue({"2、格式设置", "3、页面设置"});
        f.Doc("甲.doc");
        f.Doc("子/乙.doc");
        f.Doc("子/~$乙.doc");
        f.services.operations[engine::TaskKind::PageSetup] = [](engine::TaskContext& c) {
            if (c.file.Name == "乙.doc") throw word::Error(5, "失败");  // the last document fails
        };
        f.state.FoundWordCount = counted;
        f.Run();
        auto& bar = f.get<controls::ProgressBar>("pBar");
        if (counted) {
            EXPECT_EQ(f.state.FoundWordCount, 2);
            EXPECT_EQ(bar.Value(), 100);
        } else {
            EXPECT_EQ(bar.Value(), 0);
            EXPECT_EQ(bar.Text(), "当前操作任务：页面设置 完成文件数量：2 ");
        }
    }
}

// ---- move and zip ----

TEST(FolderWalk, MoveIntoTheParallelTreeAndZipTheMovedFile) {
    FolderFixture f;
    f.Queue({"2、格式设置"});
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) { c.doc->Range()->Text("已处理"); };
    const fs::path out = f.folder / "完成", zips = f.folder / "压缩";
    fs::create_directories(zips);
    f.Tick("chkSet", 0);
    f.SetText("txtPathDir", 0, out.string() + "/");
    f.Tick("chkOpenPWD", 3);
    f.get("cmdTxtTihuan", 28).setToolTipText(zips.string());
    std::vector<std::string> zipped;
    f.services.zip = [&](const std::string& archive, const std::string& document, const std::string& root) {
        zipped.push_back(fs::path(document).lexically_relative(out).string() + (fs::exists(document) ? "" : " (gone)"));
        return platform::CreateZipArchive(2, archive, {"xzaeec", document}, 1, 0, 0, 0, root);
    };
    const std::string a = f.Doc("一/同.docx", "原"), b = f.Doc("二/同.docx", "原"), top = f.Doc("顶.doc", "原");
    // The parallel tree already holds a file of that name: it is kept.
    f.folder.write("完成/一/同.docx", "别人的文件");
    fs::last_write_time(b, testing_support::OldTime());
    const auto bTime = fs::last_write_time(b);
    fs::permissions(b, fs::perms::owner_write, fs::perm_options::remove);
    f.Run();
    EXPECT_TRUE(f.ErrLines().empty() || f.ErrLines() == std::vector<std::string>{""});
    for (const auto& p : {a, b, top}) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_EQ(testing_support::TempFolder::read(out / "一" / "同.docx"), "别人的文件");
    EXPECT_EQ(f.DocText((out / "一" / "同 (2).docx").string()), "已处理\r");
    EXPECT_EQ(f.DocText((out / "二" / "同.docx").string()), "已处理\r");
    EXPECT_EQ(f.DocText((out / "顶.doc").string()), "已处理\r");
    EXPECT_TRUE(ReadOnly(out / "二" / "同.docx"));
    EXPECT_EQ(fs::last_write_time(out / "二" / "同.docx"), bTime);
    EXPECT_EQ(zipped, (std::vector<std::string>{"顶.doc", "一/同 (2).docx", "二/同.docx"}));
    EXPECT_TRUE(fs::exists(zips / "顶.zip"));
    EXPECT_TRUE(fs::exists(zips / "同 (2).zip"));
    EXPECT_TRUE(fs::exists(zips / "同.zip"));
}

// A document outside the root as typed stays where it is; a move that cannot be made keeps the saved
// document in place with its line.
TEST(FolderWalk, MoveThatCannotBeMadeKeepsTheDocumentInPlace) {
    FolderFixture f;
    f.Queue({"2、格式设置"});
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) { c.doc->Range()->Text("已处理"); };
    f.folder.write("挡", "一个文件挡住了文件夹");
    f.Tick("chkSet", 0);
    f.SetText("txtPathDir", 0, (f.folder / "挡" / "完成").string() + "/");
    const std::string doc = f.Doc("子/甲.doc", "原");
    f.Run();
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{doc + "\t" + kMoveFailed});
    EXPECT_EQ(f.DocText(doc), "已处理\r");
}

// ---- problem lines ----

TEST(FolderWalk, PathsWithTabAndLineBreaksKeepOneLineEach) {
    FolderFixture f;
    f.Queue({"2、格式设置"});
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext&) { throw word::Error(5, "失败"); };
    const std::string doc = f.Doc("换\n行/制\t表\r.doc");
    f.Run();
    std::string shown = doc;
    for (char& ch : shown)
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    auto lines = f.ErrLines();
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    EXPECT_EQ(lines, std::vector<std::string>{shown + "\t格式设置" + kDocumentError});
}

// ---- engine ----

TEST(FolderWalk, NoEngineEndsWithTheTwoBoxes) {
    FolderFixture f;
    f.refuseFrom = 0;
    f.Queue({"2、格式设置"});
    f.Doc("甲.doc");
    EXPECT_EQ(f.Run(), engine::WalkEnd::NoEngine);
    ASSERT_EQ(f.dialogs.messages().size(), 2u);
    EXPECT_EQ(f.dialogs.messages()[1].prompt, engine::kNoEngineMessage);
    EXPECT_EQ(f.state.ProcessedCount, 0);
}

// A lost engine costs the document in hand; a new engine takes the rest of the tree.
TEST(FolderWalk, LostEngineCostsOneDocument) {
    FolderFixture f;
    f.RecordPaths();
    f.Queue({"2、格式设置"});
    f.services.operations[engine::TaskKind::Format] = [&](engine::TaskContext& c) {
        f.visited.push_back(c.file.Name);
        if (c.file.Name == "甲.doc") static_cast<word::sim::SimApplication&>(c.app).engine().loseEngine();
        c.doc->Range()->Text("改");
    };
    const std::string a = f.Doc("甲.doc", "原"), b = f.Doc("子/乙.doc", "原");
    EXPECT_EQ(f.Run(), engine::WalkEnd::Walked);
    EXPECT_EQ(f.apps.size(), 2u);
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{a + "\t" + kEngineLost});
    EXPECT_EQ(f.DocText(b), "改\r");
}

// The run's merge target does not hold the engine across a restart: closed before, opened after.
TEST(FolderWalk, MergeTargetClosedAroundAnEngineRestart) {
    FolderFixture f;
    std::vector<std::string> events;
    bool open = true;
    f.services.operations[engine::TaskKind::Format] = [&](engine::TaskContext& c) { events.push_back(c.file.Name); };
    f.services.mergeTarget.isOpen = [&] { return open; };
    f.services.mergeTarget.saveAndClose = [&] {
        open = false;
        events.push_back("save+close");
    };
    f.services.mergeTarget.reopen = [&] {
        open = true;
        events.push_back("reopen");
    };
    f.services.restartDue = [&] { return events.size() == 1; };
    f.Queue({"2、格式设置"});
    f.Doc("甲.doc");
    f.Doc("乙.doc");
    f.Doc("丙.doc");
    f.Run();
    EXPECT_EQ(events, (std::vector<std::string>{"丙.doc", "save+close", "乙.doc", "reopen", "甲.doc", "save+close"}));
}

}  // namespace

// A document that is a link is processed in place of its target when the target lies in the tree: the link
// stays a link and the target takes the change. A link out of the tree gets its line and touches nothing, not
// even the target's read-only attribute; no copy is left beside either file.
TEST(FolderWalk, LinksAreFollowedOnlyInsideTheTree) {
    FolderFixture f;
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
        c.doc->Range()->InsertAfter("，改");
    };
    f.Queue({"2、格式设置"});
    const std::string inside = f.Doc("真/内.docx", "内");
    const std::string outside = f.MakeDoc("外.docx", "外");
    fs::permissions(outside, fs::perms::owner_write, fs::perm_options::remove);
    const auto outsideTime = fs::last_write_time(outside);
    const std::string outsideBytes = testing_support::TempFolder::read(outside);
    fs::create_directories(f.src / "链");
    fs::create_symlink(inside, f.src / "链" / "内链.docx");
    fs::create_symlink(outside, f.src / "链" / "外链.docx");
    EXPECT_EQ(f.Run(), engine::WalkEnd::Walked);
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{(f.src / "链" / "外链.docx").string() + "\t" + kLinkOutside});
    EXPECT_TRUE(fs::is_symlink(f.src / "链" / "内链.docx"));
    EXPECT_TRUE(fs::is_symlink(f.src / "链" / "外链.docx"));
    // Processed twice: once as itself, once through its link.
    EXPECT_EQ(f.DocText(inside), "内，改，改\r");
    EXPECT_EQ(testing_support::TempFolder::read(outside), outsideBytes);
    EXPECT_EQ(fs::last_write_time(outside), outsideTime);
    EXPECT_TRUE(ReadOnly(outside));
    for (const auto& e : fs::recursive_directory_iterator(f.folder.path()))
        EXPECT_EQ(e.path().filename().string().find("~$"), std::string::npos) << e.path();
}
