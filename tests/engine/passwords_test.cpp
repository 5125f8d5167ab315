// The password operations on the in-memory word processor: each one with right, wrong and empty
// passwords, read back by reopening the saved file; the protection's type and formatting lock per
// document from the panel; clearing the protection against the road's re-protection; and no
// password in any problem line or run-state file.
#include "engine/passwords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/folder_walk.h"
#include "engine_fixture.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;
using Strings = std::vector<std::string>;

// Adds to the engine fixture a way to read a saved file back as one short string, which the tables
// below can compare, and a way to protect a document while it is being made.
struct Fixture : EngineFixture {
    // What a reopen of the saved file finds: "unreadable" without the open password, else
    // "open=<0|1> write=<0|1> protection=<type>".
    std::string Reopen(const std::string& path, const std::string& open = "", const std::string& write = "") {
        // A fresh application does the reading, so the answer comes from the saved file and not
        // from a document object of the run.
        auto reader = word::sim::CreateApplication();
        word::OpenArgs o;
        o.FileName = path;
        o.PasswordDocument = open;
        o.WritePasswordDocument = write;
        auto d = reader->Documents()->Open(o);
        if (!d) return "unreadable";
        // The protection appears as its number: -1 for none, 1 for comments only, 3 for reading
        // only. An unprotected file without passwords therefore reads "open=0 write=0
        // protection=-1".
        const std::string s = "open=" + std::to_string(d->HasPassword() ? 1 : 0) +
                              " write=" + std::to_string(d->WriteReserved() ? 1 : 0) +
                              " protection=" + std::to_string(d->ProtectionType());
        d->Close();
        return s;
    }
    // Static, so that a setup lambda, which is handed only the document, can call it without a
    // fixture.
    static void Protected(word::Document& d, long type, const std::string& pw) {
        word::ProtectArgs p;
        p.Type = type;
        p.Password = pw;
        d.Protect(p);
    }
};

TEST(PasswordOperations, SetAndClearWithRightWrongAndEmptyPasswords) {
    using word::protection::None;
    // One case: setup shapes the document before it is saved, panel fills the boxes, lines are the
    // problems expected from the run, and check reads the file back for comparison with expected.
    // An empty setup leaves the document plain, and an empty panel leaves the boxes as they are.
    struct Row {
        const char* name;
        const char* entry;
        std::function<void(word::Document&)> setup;
        std::function<void(Fixture&)> panel;
        Strings lines;  // after the path and TAB
        // Each row brings its own read-back because the passwords needed to open the result
        // differ; the first row opens twice, without and then with the password, to show that it
        // is demanded.
        std::function<std::string(Fixture&, const std::string&)> check;
        const char* expected;
    } rows[] = {
        {"set open",
         "22、权限--设置打开密码",
         {},
         [](Fixture& f) { f.SetText("txtPwd", 0, "开门"); },
         {},
         [](Fixture& f, const std::string& p) { return f.Reopen(p) + " | " + f.Reopen(p, "开门"); },
         "unreadable | open=1 write=0 protection=-1"},
        {"set open, emptied during the run",
         "22、权限--设置打开密码",
         {},
         {},
         {"设置打开密码   × 要设置的密码为空，未处理！"},
         [](Fixture& f, const std::string& p) { return f.Reopen(p); },
         "open=0 write=0 protection=-1"},
        {"set modify",
         "23、权限--设置修改密码",
         {},
         [](Fixture& f) { f.SetText("txtPwd", 2, "改动"); },
         {},
         [](Fixture& f, const std::string& p) { return f.Reopen(p, "", "改动"); },
         "open=0 write=1 protection=-1"},
        {"set modify, empty",
         "23、权限--设置修改密码",
         {},
         {},
         {"设置修改密码   × 要设置的密码为空，未处理！"},
         [](Fixture& f, const std::string& p) { return f.Reopen(p); },
         "open=0 write=0 protection=-1"},
        {"clear open with the right run password",
         "25、权限--清除打开密码",
         [](word::Document& d) { d.Password("旧"); },
         [](Fixture& f) { f.SetText("txtOpenPwd", 0, "旧"); },
         {},
         [](Fixture& f, const std::string& p) { return f.Reopen(p); },
         "open=0 write=0 protection=-1"},
        {"clear open with a wrong run password",
         "25、权限--清除打开密码",
         [](word::Document& d) { d.Password("旧"); },
         [](Fixture& f) { f.SetText("txtOpenPwd", 0, "错"); },
         {"   × 此文档设置了打开密码或者已损坏！请检查您的打开密码设置是否不正确，以及文档是否已经损坏。"},
         [](Fixture& f, const std::string& p) { return f.Reopen(p, "旧"); },
         "open=1 write=0 protection=-1"},
        {"clear modify with the right run password",
         "26、权限--清除修改密码",
         [](word::Document& d) { d.WritePassword("旧"); },
         [](Fixture& f) { f.SetText("txtOpenPwd", 1, "旧"); },
         {},
         [](Fixture& f, const std::string& p) { return f.Reopen(p); },
         "open=0 write=0 protection=-1"},
        {"set protection: comments",
         "24、权限--设置内容保护密码",
         {},
         [](Fixture& f) {
             // With this box ticked the type comes from the list: index 2 is comments only, which
             // reads back as protection=1.
             f.Tick("chkProtect", 1);
             f.list("lstProtect").setListIndex(2);
             f.SetText("txtPwd", 4, "护");
         },
         {},
         [](Fixture& f, const std::string& p) { return f.Reopen(p); },
         "open=0 write=0 protection=1"},
        {"set protection on a protected document",
         "24、权限--设置内容保护密码",
         [](word::Document& d) { Fixture::Protected(d, word::protection::AllowOnlyReading, "原"); },
         [](Fixture& f) {
             f.Tick("chkProtect", 1);
             f.SetText("txtPwd", 4, "护");
             // The old protection has to be lifted with its own password "原" before the new one
             // can be set with "护".
             f.SetText("txtOpenPwd", 2, "原");
             f.Tick("chkOpenPWD", 2);  // protected again after the queue
         },
         {},
         [](Fixture& f, const std::string& p) { return f.Reopen(p); },
         "open=0 write=0 protection=3"},
        {"clear protection with the right run password",
         "27、权限--清除内容保护密码",
         [](word::Document& d) { Fixture::Protected(d, word::protection::AllowOnlyComments, "原"); },
         [](Fixture& f) {
             f.SetText("txtOpenPwd", 2, "原");
             // Ticking this asks for the protection to be put back after the queue. The row
             // expects protection=-1, so a clearing in the queue must win over that request.
             f.Tick("chkOpenPWD", 2);
         },
         {},
         [](Fixture& f, const std::string& p) { return f.Reopen(p); },
         "open=0 write=0 protection=-1"},
        {"clear protection with a wrong run password",
         "27、权限--清除内容保护密码",
         [](word::Document& d) { Fixture::Protected(d, word::protection::AllowOnlyComments, "原"); },
         [](Fixture& f) { f.SetText("txtOpenPwd", 2, "错"); },
         {"   ×  此文档设置了保护！您填写的保护密码不正确。"},
         [](Fixture& f, const std::string& p) { return f.Reopen(p); },
         "open=0 write=0 protection=1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new fixture for each row keeps box values, queue and problem lines of one case out of
        // the next.
        Fixture f;
        const std::string doc = f.MakeDoc("文档.doc", "正文", r.setup);
        // Calling an empty std::function throws, so rows without a panel step are passed over
        // here.
        if (r.panel) r.panel(f);
        // The entry goes into the queue even while its password box is empty, which is how the two
        // empty-password rows reach the operation and get its problem line.
        f.Queue({r.entry});
        f.Documents({doc});
        f.Walk();
        Strings lines;
        // Problem lines start with the document's path and a TAB; the path is known only now, so
        // it is joined on here.
        for (const auto& l : r.lines) lines.push_back(doc + "\t" + l);
        EXPECT_EQ(f.ErrLines(), lines);
        EXPECT_EQ(r.check(f, doc), r.expected);
    }
}

TEST(PasswordOperations, ProtectionTypeAndFormattingLockFromThePanelForEachDocument) {
    Fixture f;
    const std::string a = f.MakeDoc("一.doc"), b = f.MakeDoc("二.doc"), c = f.MakeDoc("三.doc");
    // The Format entry stands before the protection so that its replacement below can change the
    // panel before the same document is protected.
    f.Queue({"2、格式设置", "24、权限--设置内容保护密码"});
    f.Tick("chkProtect", 0);
    f.SetText("txtPwd", 4, "护");
    // The panel changes between documents, as a user may change it during a run.
    int done = 0;
    // Stands in for the format operation and counts documents. The first keeps the formatting
    // lock, the second switches to the list at index 1, and the third moves to index 3. This works
    // only if the protection reads the panel anew for each document and not once per run.
    f.services.operations[engine::TaskKind::Format] = [&](engine::TaskContext& ctx) {
        if (++done == 2) {
            ctx.mw.get<controls::CheckBox>("chkProtect", 0).setValue(0);
            ctx.mw.get<controls::CheckBox>("chkProtect", 1).setValue(1);
            ctx.mw.get<ui::ListBox>("lstProtect").setListIndex(1);
        } else if (done == 3) {
            ctx.mw.get<ui::ListBox>("lstProtect").setListIndex(3);
        }
    };
    f.Documents({a, b, c});
    f.Walk();
    Strings protects;
    // Only entries that begin with the name and its opening bracket are kept, so a longer name
    // with the same beginning would not be counted.
    for (const auto& call : f.journal().calls("Document.Protect"))
        if (call.rfind("Document.Protect(", 0) == 0) protects.push_back(call);
    // The first argument is the type and the last the formatting lock. Document one has the lock
    // alone: type -1, lock -1. For the others the lock is 0, and list indexes 1 and 3 give types 0
    // and 2.
    EXPECT_EQ(protects, (Strings{"Document.Protect(-1, 0, \"护\", 0, -1)", "Document.Protect(0, 0, \"护\", 0, 0)",
                                 "Document.Protect(2, 0, \"护\", 0, 0)"}));
    // Index 0 is the odd one: it gives reading only, type 3, while indexes 1 to 3 give the type
    // one below the index. With the first argument false the index does not matter and the result
    // is no protection.
    EXPECT_EQ(engine::ProtectionTypeFromPanel(true, 0), word::protection::AllowOnlyReading);
    EXPECT_EQ(engine::ProtectionTypeFromPanel(true, 2), word::protection::AllowOnlyComments);
    EXPECT_EQ(engine::ProtectionTypeFromPanel(false, 2), word::protection::None);
}

// Clearing a protection is a change only where there was one to lift: a document without one is not written,
// one with one is written without it.
TEST(PasswordOperations, ClearingAProtectionWritesOnlyTheDocumentsThatHadOne) {
    Fixture f;
    const std::string plain = f.MakeDoc("无保护.doc"), guarded = f.MakeDoc("有保护.doc", "正文", [](word::Document& d) {
        Fixture::Protected(d, word::protection::AllowOnlyComments, "原");
    });
    f.Queue({"27、权限--清除内容保护密码"});
    // The password goes into the clearing panel's box and also into the run's protection box,
    // which is the one the run lifts a protection with.
    f.SetText("txtPwd", 8, "原");
    f.SetText("txtOpenPwd", 2, "原");
    f.Documents({plain, guarded});
    f.Walk();
    EXPECT_EQ(f.ErrLines(), Strings{});
    // One checked save: the protected document's.
    EXPECT_EQ(f.journal().calls("Document.SaveCopy").size(), 1u);
    // This document reads the same before and after the run, so only the save count above can tell
    // that it was left unwritten.
    EXPECT_EQ(f.Reopen(plain), "open=0 write=0 protection=-1");
    EXPECT_EQ(f.Reopen(guarded), "open=0 write=0 protection=-1");
}

// Each password used here contains "SECRET", so one search finds a trace of any of them, whichever
// step might have written it.
TEST(PasswordOperations, PasswordsAreNeverWrittenAnywhere) {
    Fixture f;
    const std::string a = f.MakeDoc("甲.doc"), b = f.MakeDoc("乙.doc", "正文", [](word::Document&d) {
        Fixture::Protected(d, word::protection::AllowOnlyReading, "旧保护SECRET4");
    });
    f.Queue({"22、权限--设置打开密码", "23、权限--设置修改密码", "24、权限--设置内容保护密码"});
    f.SetText("txtPwd", 0, "SECRET1");
    f.SetText("txtPwd", 2, "SECRET2");
    f.SetText("txtPwd", 4, "SECRET3");
    f.Tick("chkProtect", 1);
    f.SetText("txtOpenPwd", 2, "SECRET5");  // wrong: a problem line for 乙
    // The three documents take different roads: one accepts everything, one has a protection the
    // run password does not fit, and one path does not exist. Problem lines are thus written too,
    // and they must be free of passwords as well.
    f.Documents({a, b, "/nonexistent/丙.doc"});
    f.Walk();
    // 乙 stays protected: its passwords are refused (lines without them), and its protection is not lifted.
    EXPECT_EQ(f.ErrLines().size(), 4u) << ::testing::PrintToString(f.ErrLines());
    // Goes through everything below the program folder, whatever the file's name, so a file added
    // to the run state later is searched without a change here.
    for (const auto& e : fs::recursive_directory_iterator(f.mw.paths.programFolder)) {
        if (!e.is_regular_file()) continue;
        const std::string bytes = testing_support::TempFolder::read(e.path());
        EXPECT_EQ(bytes.find("SECRET"), std::string::npos) << e.path();
    }
    // Shows that the passwords really were applied to 甲; without this, the search above would also
    // pass for a run that did nothing.
    EXPECT_EQ(f.Reopen(a, "SECRET1", "SECRET2"), "open=1 write=1 protection=3");
}

}  // namespace

// ---- one table in both modes: where the two runs differ for these operations ----

namespace {

// Each expectation comes twice, for the list run and for the folder run, because the two may treat
// the same problem differently. Equal values in a pair state that the modes agree.
struct ModeRow {
    const char* name;
    std::vector<std::string> queue;
    std::function<void(EngineFixture&)> arrange;
    std::function<void(word::Document&)> setup;
    std::string listLine, folderLine;  // after "<path>\t"; "" for none
    // An empty text means that the document's content is not compared; the first-line row uses
    // this.
    std::string listText, folderText;  // the document's text after the run
    std::string listName, folderName;  // its file name after the run
};

}  // namespace

TEST(PasswordAndRenameModes, SameOperationsInTheListAndTheFolderRun) {
    // Replaces the page setup with an operation that appends "，页面". The saved text then tells
    // whether the queue went on after a problem and whether its result was written.
    auto pageSetupAppends = [](EngineFixture& f) {
        f.services.operations[engine::TaskKind::PageSetup] = [](engine::TaskContext& c) {
            c.doc->Range()->InsertAfter("，页面");
        };
    };
    const ModeRow rows[] = {
        {"a password the document refuses: the list goes on and saves, the folder leaves it unsaved",
         {"22、权限--设置打开密码", "3、页面设置"},
         [&](EngineFixture& f) {
             // Both runs report the refused password. The list run goes on and saves, giving
             // "原文，页面", while the folder run must leave "原文" on disk, although the same operations
             // are queued.
             pageSetupAppends(f);
             f.SetText("txtPwd", 0, "开");
             f.SetText("txtOpenPwd", 2, "原");  // the page setup's prologue lifts the protection
         },
         [](word::Document& d) { Fixture::Protected(d, word::protection::AllowOnlyReading, "原"); },
         "设置打开密码   × 操作此文档时出现保护性或未知错误，未处理，跳过！",
         "设置打开密码   × 操作此文档时出现保护性或未知错误，未处理，跳过！",
         "原文，页面\r",
         "原文\r",
         "文.docx",
         "文.docx"},
        {"a protection the engine refuses",
         {"24、权限--设置内容保护密码", "3、页面设置"},
         [&](EngineFixture& f) {
             pageSetupAppends(f);
             f.Tick("chkProtect", 1);
             f.SetText("txtPwd", 4, "护");
             f.SetText("txtOpenPwd", 2, "护");
             // The failure is planted when the simulated application is created, since that object
             // does not exist yet while the row is arranged. The first Document.Protect call then
             // raises the error of an already protected document.
             f.onCreate = [](word::sim::SimApplication& a) {
                 a.engine().failCall("Document.Protect", 1, word::errnum::Protected, "已有保护");
             };
         },
         {},
         "   ×  此文档原来已有保护！要重新设置，请先解除对它的保护",
         "   ×  此文档原来已有保护！要重新设置，请先解除对它的保护",
         "原文，页面\r",
         "原文\r",
         "文.docx",
         "文.docx"},
        {"insert before the third character",
         {"30、更名--插入文字"},
         [](EngineFixture& f) {
             f.SetText("txtInsert", 1, "X");
             // The name 文 has one character, so position 3 lies past its end. The text then goes
             // to the end, before the extension: 文X.docx.
             f.SetText("txtInsert", 0, "3");
         },
         {},
         "",
         "",
         "原文\r",
         "原文\r",
         "文X.docx",
         "文X.docx"},
        {"change case with both lists unchanged: nothing, and the walk goes on",
         {"29、更名--更改大小写"},
         {},
         {},
         "",
         "",
         "原文\r",
         "原文\r",
         "文.docx",
         "文.docx"},
        {"a first line with nothing usable",
         {"28、更名--替换文字", "3、页面设置"},
         [&](EngineFixture& f) {
             pageSetupAppends(f);
             // Names the file after the document's first line. That line is "?*" here, and since
             // neither character may stand in a file name, nothing is left and the old name stays.
             // The two modes word this problem differently.
             f.Tick("chkOptFileName", -1);
         },
         {},
         "   ×  第一行只有非法字符，无法作为文件名，未处理!",
         "   ×  第一行含有非法字符，无法作为文件名，未处理!",
         "",
         "",
         "文.docx",
         "文.docx"},
    };
    for (const ModeRow& r : rows) {
        for (bool folderMode : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (folderMode ? " / folder" : " / list"));
            Fixture f;
            // The documents lie one level below the folder given to the run, so the folder mode
            // has to go down into 子 to find them.
            const fs::path src = f.folder / "源";
            fs::create_directories(src / "子");
            f.SetText("txtDirPath", -1, src.string() + "/");
            f.Queue(r.queue);
            if (r.arrange) r.arrange(f);
            // The row's name decides the document's body: a name beginning with "a first line"
            // gets "?*" as its first paragraph. Rewording that name would quietly give the row the
            // ordinary body.
            const bool firstLine = std::string(r.name).rfind("a first line", 0) == 0;
            const std::string doc = f.MakeDoc("源/子/文.docx", firstLine ? "?*\r原文" : "原文", r.setup);
            // A second document after it (in name order too): both runs go on to it.
            const std::string next = f.MakeDoc("源/子/甲.docx", "甲");
            // Both branches work on the same two files. The folder run finds them from the path,
            // the list run is handed them in order.
            if (folderMode) {
                std::string strPath = src.string() + "/";
                engine::CheckFolder(f.mw, f.services, strPath);
            } else {
                f.Documents({doc, next});
                f.Walk();
            }
            const std::string& line = folderMode ? r.folderLine : r.listLine;
            Strings want;
            if (!line.empty()) want.push_back(doc + "\t" + line);
            Strings got = f.ErrLines();
            // Blank lines are taken out first, so only real problem lines are compared.
            // std::remove merely moves the kept ones forward; erase cuts off the rest.
            got.erase(std::remove(got.begin(), got.end(), std::string()), got.end());
            EXPECT_EQ(got, want);
            const std::string now = (src / "子" / (folderMode ? r.folderName : r.listName)).string();
            ASSERT_TRUE(fs::exists(now));
            const std::string& text = folderMode ? r.folderText : r.listText;
            if (!text.empty()) EXPECT_EQ(f.DocText(now), text);
            // Both documents count as processed in every row, including one that had a problem or
            // was left unsaved, which also shows that the run went on to the second.
            EXPECT_EQ(f.state.ProcessedCount, 2);
        }
    }
}
