// The per-document road on the in-memory word processor: the checks and their lines, the open
// with the run's passwords, the prologue, the error modes, the closing save, zip, and the file's
// read-only attribute and time put back on every way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "form/settings.h"
#include "platform/file_times.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;
using namespace engine::msg;

// Looks at the owner's write bit alone, the bit MakeReadOnly clears; group and other bits are
// ignored. A file that does not exist has unknown permissions with that bit set, so it reads as
// not read-only.
bool ReadOnly(const std::string& p) {
    return (fs::status(p).permissions() & fs::perms::owner_write) == fs::perms::none;
}
// The remove option takes this one bit away and leaves the rest of the mode as it is. Without it,
// permissions would replace the whole mode with owner_write and make the file writable instead.
// This overload throws on failure, so a test cannot go on with a file that stayed writable.
void MakeReadOnly(const std::string& p) {
    fs::permissions(p, fs::perms::owner_write, fs::perm_options::remove);
}

// The texts users search their records for: letter for letter, blanks and signs included.
TEST(DocumentRoad, ProblemMessagesVerbatim) {
    // The expected texts are written out in full instead of being built from shared pieces, so a
    // change to one blank shows up here. The two protection messages have two blanks after the
    // sign where the others have one. kRenameSuffix has neither indent nor sign because it is the
    // tail of a line whose middle is the error's own text; RenameErrorLineCarriesTheErrorText
    // shows the whole line.
    const std::pair<const char*, const char*> rows[] = {
        {kMissing, "   \u00d7 该文件不存在！"},
        {kDocxVersion, "   \u00d7 您的Word版本太低，无法处理DOCX类型文件！"},
        {kDocmVersion, "   \u00d7 您的Word版本太低，无法处理DOCM类型文件！"},
        {kTooLarge, "   \u00d7 文件超过限制大小，未处理，跳过！"},
        {kOpenFailed,
         "   \u00d7 此文档设置了打开密码或者已损坏！请检查您的打开密码设置是否不正确，以及文档是否已经损坏。"},
        {kInUse, "   \u00d7 此文档正被其他程序打开，未处理，跳过！"},
        {kReadOnlyRecommended, "   \u00d7 选项-->安全性中的“建议以只读方式打开文档”为选中状态，未处理！"},
        {kProtectedNoPassword, "   \u00d7  此文档设置了保护！您未填写要使用的保护密码。"},
        {kProtectedWrongPassword, "   \u00d7  此文档设置了保护！您填写的保护密码不正确。"},
        {kDocumentError, "   \u00d7 操作此文档时出现保护性或未知错误，未处理，跳过！"},
        {kRenameSuffix, "，未处理，跳过！"},
        {kNoWriteAccess, "   \u00d7 没有写入此文档或其所在文件夹的权限，未处理，跳过！"},
        {kTextNotLossless, "   \u00d7 无法无损读取此文本文件的编码，未处理，跳过！"},
        {kDamagedOrTooLarge, "   \u00d7 此文档已损坏或过大，未处理！"},
    };
    // Both sides become std::string because EXPECT_EQ on two const char* values compares
    // addresses, not letters.
    for (const auto& [code, text] : rows) EXPECT_EQ(std::string(code), std::string(text));
}

// ---- checks ----

struct CheckCase {
    const char* name;
    std::function<std::string(EngineFixture&)> make;      // the list entry
    std::function<std::string(const std::string&)> line;  // expected line ("" = none)
    // Not the same as being counted: a document refused with a line has 0 here and still raises
    // ProcessedCount to 1.
    int processed;                                         // taken up and handed to the operation
};

// Each case gets its own fixture, so a version or limit set by one cannot reach the next. The make
// function does the arranging as well as returning the entry, and it has to run before Documents
// and Walk. Two rows return paths that are no ordinary candidates: one file that was not written
// at all, and one with a foreign extension.
TEST(DocumentRoad, ChecksGiveTheirLinesAndCountEveryDocument) {
    const CheckCase cases[] = {
        {"missing file", [](EngineFixture& f) { return (f.folder / "无.docx").string(); },
         [](const std::string& p) { return p + "\t" + kMissing; }, 0},
        {"not a document", [](EngineFixture& f) { return f.folder.write("表.xls", "x").string(); },
         [](const std::string&) { return std::string(); }, 0},
        {"docx on an old engine",
         [](EngineFixture& f) {
             // The extension is in capitals on purpose: the version check has to recognise .DOCX
             // as well as .docx.
             f.version = "11.0";
             return f.MakeDoc("新.DOCX");
         },
         [](const std::string& p) { return p + "\t" + kDocxVersion; }, 0},
        {"docm on an old engine",
         [](EngineFixture& f) {
             f.version = "11.0";
             return f.MakeDoc("宏.docm");
         },
         [](const std::string& p) { return p + "\t" + kDocmVersion; }, 0},
        {"doc on an old engine is taken",
         [](EngineFixture& f) {
             f.version = "11.0";
             return f.MakeDoc("旧.doc");
         },
         [](const std::string&) { return std::string(); }, 1},
        {"text file in capitals is taken", [](EngineFixture& f) { return f.MakeDoc("说明.TXT"); },
         [](const std::string&) { return std::string(); }, 1},
        {"larger than the limit",
         [](EngineFixture& f) {
             f.Tick("chkOpenPWD", 5);
             // Taken as megabytes, 0.00001 comes to about ten bytes, which any document made here
             // exceeds. The next row sets 5, some five million bytes, and the same kind of small
             // document passes.
             f.SetText("txtFileSize", -1, "0.00001");  // about 10 bytes
             return f.MakeDoc("大.doc");
         },
         [](const std::string& p) { return p + "\t" + kTooLarge; }, 0},
        {"within the limit",
         [](EngineFixture& f) {
             f.Tick("chkOpenPWD", 5);
             f.SetText("txtFileSize", -1, "5");
             return f.MakeDoc("小.doc");
         },
         [](const std::string&) { return std::string(); }, 1},
        {"owner file", [](EngineFixture& f) { return f.MakeDoc("~$主.docx"); },
         [](const std::string&) { return std::string(); }, 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        f.RecordEveryOperation();
        f.Queue({"2、格式设置"});
        const std::string entry = c.make(f);
        f.Documents({entry});
        f.Walk();
        const std::string line = c.line(entry);
        // An empty expected line stands for no line at all, so it turns into an empty list and not
        // into a list holding one empty string.
        EXPECT_EQ(f.ErrLines(), line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
        // A document refused by a check is one of the run's documents too: counted, with its line.
        EXPECT_EQ(f.state.ProcessedCount, c.processed || !line.empty() ? 1 : 0);
        // With one document and one queued task the recorder is called at most once, so its size
        // equals the flag.
        EXPECT_EQ(f.handed.size(), static_cast<std::size_t>(c.processed));
        // The log is compared whole: it holds this one entry, ended by a carriage return and a
        // line feed. Refused entries are not checked against it.
        if (c.processed) EXPECT_EQ(testing_support::TempFolder::read(f.mw.paths.curFileLog()), entry + "\r\n");
    }
}

// ---- open ----

TEST(DocumentRoad, OpenUsesTheRunPasswordsOrTheDummyAndNeverPrompts) {
    // No open password is entered for this first run. The locked document then has to fail with a
    // line, and the plain one after it has to open although it is also given a password it does
    // not need.
    EngineFixture f;
    f.RecordEveryOperation();
    f.Queue({"1、内容批量替换"});
    const std::string locked = f.MakeDoc("锁.docx", "机密", [](word::Document& d) { d.Password("秘密"); });
    const std::string plain = f.MakeDoc("开.docx");
    f.Documents({locked, plain});
    f.Walk();
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{locked + "\t" + kOpenFailed});
    const auto opens = f.journal().calls("Documents.Open");
    // An assertion that stops the test, since the next lines index into the list. Two opens also
    // show that the failed first open did not end the run.
    ASSERT_EQ(opens.size(), 2u);
    const std::string dummy(form::settings::kDummyOpenPassword);
    // The journal prints string arguments in quotes. Searching for the dummy with its quotes makes
    // sure it was passed as the complete argument and not as part of a longer one. opens[0]
    // belongs to the locked document, which is first in the list.
    EXPECT_NE(opens[0].find("\"" + dummy + "\""), std::string::npos) << opens[0];
    EXPECT_EQ(f.handed.size(), 1u);

    // With the password in the run's box the document opens.
    EngineFixture g;
    g.RecordEveryOperation();
    g.Queue({"1、内容批量替换"});
    const std::string again = g.MakeDoc("锁.docx", "机密", [](word::Document& d) { d.Password("秘密"); });
    g.Documents({again});
    // Index 0 of this box is the open password; the protection tests below fill index 2. It has to
    // be filled before Walk, which is when documents are opened.
    g.SetText("txtOpenPwd", 0, "秘密");
    g.Walk();
    EXPECT_TRUE(g.ErrLines().empty());
    EXPECT_EQ(g.handed.size(), 1u);
}

// A document another program holds open gets the line that says so, not the password-or-damaged one; the
// next document is processed.
TEST(DocumentRoad, DocumentHeldByAnotherProgramIsSaidToBeInUse) {
    EngineFixture f;
    f.RecordEveryOperation();
    f.Queue({"1、内容批量替换"});
    const std::string held = f.MakeDoc("占用.docx");
    const std::string free = f.MakeDoc("空闲.docx");
    // The engine is created during Walk, so its state cannot be arranged directly beforehand; this
    // hook does it as the engine comes up. It captures by reference, and the path outlives the
    // Walk.
    f.onCreate = [&](word::sim::SimApplication& a) { a.engine().lockedByOther.push_back(held); };
    f.Documents({held, free});
    f.Walk();
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{held + "\t" + kInUse});
    EXPECT_EQ(f.handed.size(), 1u);
}

// Write access is decided before the open, from the file and its folder. Tests run as root, where the
// system's check never refuses, so the check is injected here.
TEST(DocumentRoad, NoWriteAccessToTheFileOrItsFolderGetsItsOwnLine) {
    struct Case {
        const char* name;
        bool file, folder, open;
    };
    const Case cases[] = {
        {"both writable", true, true, true},
        {"file not writable", false, true, false},
        {"folder not writable", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        f.RecordEveryOperation();
        f.Queue({"1、内容批量替换"});
        const std::string doc = f.MakeDoc("权限.docx");
        std::vector<std::string> asked;
        // Stands in for the system's access check. The document's own path gets the case's file
        // answer and any other path the folder answer; the requested mode is ignored. Each path is
        // noted so the order of questions can be checked below.
        f.services.access = [&](const std::string& path, int) {
            asked.push_back(path);
            return path == doc ? c.file : c.folder;
        };
        // The decision is first tested on its own, then the noted paths are dropped so that what
        // remains afterwards comes from the Walk.
        EXPECT_EQ(engine::CanSaveInPlace(doc, f.services.access), c.open);
        asked.clear();
        f.Documents({doc});
        f.Walk();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), doc);
        // The folder is expected as the last question when the file itself is writable. With an
        // unwritable file the answer is already settled, so nothing is required about further
        // questions.
        if (c.file) EXPECT_EQ(asked.back(), fs::path(doc).parent_path().string());
        EXPECT_EQ(f.ErrLines(),
                  c.open ? std::vector<std::string>{} : std::vector<std::string>{doc + "\t" + kNoWriteAccess});
        // A refusal has to come before the engine is asked: no open is journalled for the two
        // refused cases, not even one that is closed again.
        EXPECT_EQ(f.journal().calls("Documents.Open").size(), c.open ? 1u : 0u);
        EXPECT_EQ(f.handed.size(), c.open ? 1u : 0u);
    }
}

// ---- prologue ----

TEST(DocumentRoad, ReadOnlyRecommendedNamesTheCurrentTaskAndClosesUnsaved) {
    EngineFixture f;
    // Leaves a visible mark if it runs. The text staying 原文 at the end shows that no such edit
    // reached the file.
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) { c.doc->Range()->Text("改过"); };
    f.Queue({"2、格式设置", "3、页面设置"});
    // -1 is the word processor's value for true.
    const std::string ro = f.MakeDoc("荐.doc", "原文", [](word::Document& d) { d.ReadOnlyRecommended(-1); });
    f.Documents({ro});
    f.Walk();
    // Two tasks are queued but one line is expected: the document leaves the road at the first,
    // and the line names that task without its number, so "2、格式设置" appears as "格式设置".
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{ro + "\t格式设置" + kReadOnlyRecommended});
    // The first argument 0 means do not save changes; the dashes are arguments left out. A close
    // that saved would write a document the run had refused.
    EXPECT_EQ(f.journal().calls("Document.Close"), std::vector<std::string>{"Document.Close(0, -, -)"});
    EXPECT_TRUE(f.journal().calls("Document.Save").empty());
    EXPECT_EQ(f.DocText(ro), "原文\r");
}

TEST(DocumentRoad, ProtectedDocumentsByPassword) {
    // Applied while the document is being made, so the file already carries protection when the
    // run meets it. The password 对 is what the rows below leave out, get wrong or get right.
    auto protect = [](word::Document& d) {
        word::ProtectArgs p;
        p.Type = word::protection::AllowOnlyComments;
        p.Password = "对";
        d.Protect(p);
    };
    struct Row {
        const char* password;
        const char* line;  // nullptr: processed
    } rows[] = {{"", kProtectedNoPassword}, {"错", kProtectedWrongPassword}, {"对", nullptr}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.password);
        EngineFixture f;
        f.RecordEveryOperation();
        f.Queue({"2、格式设置"});
        const std::string doc = f.MakeDoc("护.docx", "受保护", protect);
        f.Documents({doc});
        // Index 2 is the protection password, and the tick at the same index goes with it in all
        // three rows, even where the text is empty. That is how the empty row reaches the
        // no-password message.
        f.SetText("txtOpenPwd", 2, r.password);
        f.Tick("chkOpenPWD", 2);
        f.Walk();
        if (r.line) {
            EXPECT_EQ(f.ErrLines(), std::vector<std::string>{doc + "\t" + r.line});
            EXPECT_TRUE(f.handed.empty());
            EXPECT_TRUE(f.journal().calls("Document.SaveCopy").empty());
        } else {
            EXPECT_TRUE(f.ErrLines().empty());
            EXPECT_EQ(f.handed.size(), 1u);
            // Protected again with the type it had.
            std::vector<std::string> protects;
            // The name also matches longer members that begin the same way. Keeping only entries
            // with an opening parenthesis right after it leaves the real Protect calls.
            for (const auto& c : f.journal().calls("Document.Protect"))
                if (c.rfind("Document.Protect(", 0) == 0) protects.push_back(c);
            // One call, the one that restores protection after the operation. The call that
            // protected the document while it was being made does not show up in this journal.
            ASSERT_EQ(protects.size(), 1u);
            // 1 is AllowOnlyComments, the type set above. Restoring with another type would change
            // what later readers may do with the document.
            EXPECT_EQ(protects[0].rfind("Document.Protect(1,", 0), 0u) << protects[0];
        }
    }
}

// ---- error modes ----

TEST(DocumentRoad, DocumentErrorLineThenTheNextEntryAndTheSave) {
    EngineFixture f;
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
        // The edit comes before the throw on purpose. It survives, because an error ends the
        // operation but does not undo it or discard the document.
        c.doc->Range()->Text("格式前");
        throw word::Error(5, "失败");
    };
    f.services.operations[engine::TaskKind::PageSetup] = [](engine::TaskContext& c) {
        c.doc->Range()->InsertAfter("，页面");
    };
    f.Queue({"2、格式设置", "3、页面设置"});
    const std::string doc = f.MakeDoc("错.docx");
    f.Documents({doc});
    f.Walk();
    // The line carries the task's name and the fixed text. The thrown text 失败 does not appear,
    // unlike in a rename error.
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{doc + "\t格式设置" + kDocumentError});
    // The result traces both operations: 格式前 from the one that failed, ，页面 added by the next, then
    // the paragraph mark. It is read from the file, so the save took place in spite of the error.
    EXPECT_EQ(f.DocText(doc), "格式前，页面\r");
}

TEST(DocumentRoad, IgnoredErrorsAfterUnprotectLetTheOperationRunOn) {
    EngineFixture f;
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
        // step takes up the error and the operation goes on with its next statement. In the test
        // before, the same error number thrown outside step ends the operation and produces a
        // line.
        c.E.step([] { throw word::Error(5, "忽略"); });
        c.doc->Range()->Text("继续");
    };
    f.Queue({"2、格式设置"});
    // Protected without a password, so the run can lift the protection although no protection
    // password is entered.
    const std::string doc = f.MakeDoc("忽.docx", "x", [](word::Document& d) {
        word::ProtectArgs p;
        p.Type = word::protection::AllowOnlyRevisions;
        d.Protect(p);
    });
    f.Documents({doc});
    f.Walk();
    EXPECT_TRUE(f.ErrLines().empty());
    EXPECT_EQ(f.DocText(doc), "继续\r");
}

TEST(DocumentRoad, RenameErrorLineCarriesTheErrorText) {
    EngineFixture f;
    f.RecordEveryOperation();
    // Replaces the recorder for this one kind, so it has to come after RecordEveryOperation. It
    // also means the rename leaves no entry in the handed list.
    f.services.operations[engine::TaskKind::RenameInsertText] = [](engine::TaskContext&) {
        throw word::Error(58, "文件已存在");
    };
    f.Queue({"30、更名--插入文字", "2、格式设置"});
    const std::string doc = f.MakeDoc("名.doc");
    f.Documents({doc});
    f.Walk();
    // The pieces are the path, a tab, the task's name without 更名--, then the sign, the error's
    // text and kRenameSuffix.
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{doc + "\t插入文字   × 文件已存在，未处理，跳过！"});
    // The recorder's entry reads kind, queue entry and file name. The name is still 名.doc, so the
    // failed rename left the document's identity alone, and the task queued after it ran.
    EXPECT_EQ(f.handed, std::vector<std::string>{"格式设置|2、格式设置|名.doc"});
}

TEST(DocumentRoad, OnlyRenamesQueuedLeavesTheDocumentClosed) {
    EngineFixture f;
    f.services.operations[engine::TaskKind::RenameInsertText] = [](engine::TaskContext& c) {
        const fs::path to = fs::path(c.file.Path).parent_path() / ("新" + c.file.Name);
        fs::rename(c.file.Path, to);
        // The operation has to hand the new path and name back through the context; otherwise
        // whatever follows on the road would look for a file that has moved. Here 新 put before
        // 旧.doc gives 新旧.doc.
        c.file = {to.string(), to.filename().string()};
    };
    f.Queue({"30、更名--插入文字"});
    const std::string doc = f.MakeDoc("旧.doc");
    f.Documents({doc});
    f.Walk();
    EXPECT_TRUE(f.ErrLines().empty());
    EXPECT_TRUE(f.apps.empty());  // renames alone need no engine, so nothing was opened
    EXPECT_TRUE(fs::exists(f.folder / "新旧.doc"));
    // Counted although no engine was started, so the count does not depend on an open.
    EXPECT_EQ(f.state.ProcessedCount, 1);
}

// ---- closing save and zip ----

TEST(DocumentRoad, SaveCloseAndZipFailuresAreProblemLines) {
    struct Row {
        const char* name;
        std::function<void(EngineFixture&)> arrange;
        std::function<std::string(const std::string&)> line;
    } rows[] = {
        {"save fails",
         [](EngineFixture& f) {
             // The closing save goes through SaveCopy, so this is the member that has to fail, not
             // Document.Save.
             f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("Document.SaveCopy"); };
         },
         [](const std::string& p) { return p + "\t" + kSaveFailed; }},
        {"the format cannot keep the protection",
         [](EngineFixture& f) {
             f.onCreate = [](word::sim::SimApplication& a) {
                 // The same call fails as in the row above, but with its own error number, and
                 // that number selects a different line. The text passed with it is not part of
                 // the line.
                 a.engine().failCall("Document.SaveCopy", 0, word::errnum::ProtectionNotKept, "不能保存保护");
             };
         },
         [](const std::string& p) { return p + "\t" + kProtectionNotKept; }},
        {"close fails",
         [](EngineFixture& f) {
             f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("Document.Close"); };
         },
         [](const std::string& p) { return p + "\t" + kCloseFailed; }},
        {"zip not made",
         [](EngineFixture& f) {
             f.Tick("chkOpenPWD", 3);
             // The zip folder is kept in this control's tooltip, and the tick at index 3 turns
             // zipping on.
             f.get("cmdTxtTihuan", 28).setToolTipText((f.folder / "zips").string());
             // A nonzero result means the archive was not made. The value itself does not appear
             // in the line.
             f.services.zip = [](const std::string&, const std::string&, const std::string&) { return 15; };
         },
         [](const std::string& p) { return p + "\t" + kZipFailed; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EngineFixture f;
        f.RecordEveryOperation();
        // A document the queue changed: only such a one is saved.
        f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) { c.doc->Range()->Text("改"); };
        f.Queue({"2、格式设置"});
        // Runs before Walk because the engine hooks and the zip service have to be in place by
        // then.
        r.arrange(f);
        const std::string doc = f.MakeDoc("存.docx");
        f.Documents({doc});
        f.Walk();
        // Comparing the whole list shows that one failure gives one line. A failed save, for
        // example, does not bring a second line about the close or the archive.
        EXPECT_EQ(f.ErrLines(), std::vector<std::string>{r.line(doc)});
    }
}

TEST(DocumentRoad, ZipArchiveNamedAfterTheDocumentInTheZipFolder) {
    EngineFixture f;
    f.RecordEveryOperation();
    f.Queue({"2、格式设置"});
    fs::create_directories(f.folder / "zips");
    f.Tick("chkOpenPWD", 3);
    // The path has no closing separator, so one has to be put in when the archive's name is joined
    // on. Plain joining would give zipsa.zip beside the folder instead of a.zip inside it.
    f.get("cmdTxtTihuan", 28).setToolTipText((f.folder / "zips").string());  // no trailing "/"
    // The extension stands twice: taking out each .doc leaves a, which becomes a.zip. Removing
    // just the last one would give a.doc.zip.
    const std::string doc = f.MakeDoc("a.doc.doc");
    f.Documents({doc});
    f.Walk();
    EXPECT_TRUE(f.ErrLines().empty());
    EXPECT_TRUE(fs::exists(f.folder / "zips" / "a.zip"));  // the extension goes wherever it stands
}

// The closing save writes only a changed document, through a copy beside it that replaces the file only when
// it kept everything the queue did not ask to change; the text is never touched to force a save.
TEST(DocumentRoad, ClosingSaveWritesOnlyAChangedDocumentThroughAVerifiedCopy) {
    struct Row {
        const char* name;
        const char* entry;
        bool edits;             // the operation changes the main text
        bool writerDropsShapes;  // the engine's writer leaves the text box out
        bool written;           // the file is replaced
        std::string line;       // its problem line, if any
    };
    const Row rows[] = {
        {"nothing changed", "2、格式设置", false, false, false, ""},
        {"changed, kept whole", "1、内容批量替换", true, false, true, ""},
        {"changed, a text box would be lost", "1、内容批量替换", true, true, false,
         "   × 文字处理引擎保存此文档会丢失文本框1个，未保存！"},
        {"nothing changed, a text box would be lost", "1、内容批量替换", false, true, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EngineFixture f;
        // Puts in the real function that tells which changes a queued task asks for, because the
        // check of the copy compares the two files against that.
        f.services.changesOf = engine::ChangesOf;
        const bool edits = r.edits;
        f.services.operations[engine::TaskKind::ContentReplace] = [edits](engine::TaskContext& c) {
            if (edits) c.doc->Range()->Text("新文");
        };
        // Reads the text and drops it. Reading must not mark the document as changed, or the first
        // row would be saved.
        f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) { c.doc->Range()->Text(); };
        // The hook is set only where the row asks for it. In the last row the writer is just as
        // lossy, but with no edit there is no save and therefore no loss to report.
        if (r.writerDropsShapes)
            f.onCreate = [](word::sim::SimApplication& a) { a.engine().saveDropsShapes = true; };
        f.Queue({r.entry});
        // Gives the document something besides main text that a save could lose. Its single text
        // box is the 1 in the expected line 文本框1个.
        const std::string doc = f.MakeDoc("原.docx", "原文", [](word::Document& d) {
            d.Shapes()->AddTextbox(1, 10, 10, 100, 50)->TextFrame()->TextRange()->Text("框中字");
        });
        // An old write time makes a rewrite visible, since a new file would carry the current
        // time. It has to be set before the stat below, which records it as the state to compare
        // with.
        fs::last_write_time(doc, testing_support::OldTime());
        struct stat before {};
        ASSERT_EQ(::stat(doc.c_str(), &before), 0);
        // The bytes are taken before the run, because the comparison afterwards needs the file as
        // it was, including parts the main text does not show.
        std::ifstream in(doc, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        f.Documents({doc});
        f.Walk();
        EXPECT_EQ(f.ErrLines(), r.line.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{doc + "\t" + r.line});
        EXPECT_EQ(f.DocText(doc), r.written ? "新文\r" : "原文\r");
        if (!r.written) {
            std::ifstream again(doc, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), bytes);
            struct stat after {};
            ASSERT_EQ(::stat(doc.c_str(), &after), 0);
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            // Swapping in a copy gives the path a new inode even when content and time are the
            // same. An equal inode therefore rules out a replacement that was tidied up
            // afterwards.
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        // The count follows the edits and not the writing. The row that would lose its text box
        // still makes one copy, finds the loss in it and drops it, so it has a SaveCopy while the
        // file stays.
        EXPECT_EQ(f.journal().calls("Document.SaveCopy").size(), r.edits ? 1u : 0u);
        // Setting Saved to 0 would mark an untouched document as changed and force a save.
        EXPECT_TRUE(f.journal().calls("Document.Saved=0").empty());
        // No copy is left beside the document.
        for (const auto& e : fs::directory_iterator(f.folder.path()))
            EXPECT_EQ(e.path().filename().string().rfind("~$", 0), std::string::npos) << e.path();
    }
}

TEST(DocumentRoad, NoKeystrokesTheLinguisticDataOptionIsSetDirectly) {
    EngineFixture f;
    f.version = "11.0";
    f.RecordEveryOperation();
    f.Queue({"2、格式设置"});
    f.Tick("chkOpenPWD", 4);
    const std::string doc = f.MakeDoc("语.doc");
    f.Documents({doc});
    f.Walk();
    // The equals sign in the name picks out assignments, so reading the option would not count.
    // One assignment of 0 is expected, with no dialog opened to reach it.
    EXPECT_EQ(f.journal().calls("Document.EmbedLinguisticData="),
              std::vector<std::string>{"Document.EmbedLinguisticData=0"});
    EXPECT_TRUE(f.journal().calls("Application.Dialogs").empty());
}

// ---- read-only attribute and file time on every way out ----

TEST(DocumentRoad, ReadOnlyAttributeAndFileTimeComeBackOnEveryWayOut) {
    // The arrange function shapes the run and setup shapes the document while it is made; an empty
    // setup makes a plain one. The rows leave the road at different points, from the size check
    // before the open to the closing save.
    struct Row {
        const char* name;
        std::function<void(EngineFixture&)> arrange;
        std::function<void(word::Document&)> setup;
        bool lineExpected;
    } rows[] = {
        {"saved", [](EngineFixture&) {}, {}, false},
        {"open fails", [](EngineFixture&) {}, [](word::Document& d) { d.Password("p"); }, true},
        {"read-only recommended", [](EngineFixture&) {}, [](word::Document& d) { d.ReadOnlyRecommended(-1); }, true},
        {"protected without password", [](EngineFixture&) {},
         [](word::Document& d) {
             word::ProtectArgs p;
             p.Type = 1;
             p.Password = "x";
             d.Protect(p);
         },
         true},
        {"document error",
         [](EngineFixture& f) {
             // Replaces the default operation, which works because arrange is called after that
             // one has been installed.
             f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext&) { throw word::Error(5, "x"); };
         },
         {},
         true},
        {"save fails",
         [](EngineFixture& f) {
             f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("Document.SaveCopy"); };
         },
         {},
         true},
        {"engine lost mid-document",
         [](EngineFixture& f) {
             f.services.operations[engine::TaskKind::Format] = [&f](engine::TaskContext& c) {
                 c.doc->Range()->Text("半途");
                 // The engine goes away between two edits, so the second edit meets a dead engine
                 // halfway through the document. The captured fixture is used at that moment
                 // because the application does not exist until Walk has created it.
                 f.app().engine().loseEngine();
                 c.doc->Range()->Text("不到");
             };
         },
         {},
         true},
        {"too large",
         [](EngineFixture& f) {
             f.Tick("chkOpenPWD", 5);
             f.SetText("txtFileSize", -1, "0.00001");
         },
         {},
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EngineFixture f;
        // The default operation changes the text, so the saved row really writes the file. Without
        // a change there would be no new file to put the attribute and time back on.
        f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) { c.doc->Range()->Text("新"); };
        r.arrange(f);
        f.Queue({"2、格式设置"});
        const std::string doc = f.MakeDoc("只读.doc", "旧", r.setup);
        ASSERT_TRUE(platform::SetFileTimeFromDate(doc, 2, "2020年01月02日 03:04:05"));
        // Comes last, once the document has been written and given its time.
        MakeReadOnly(doc);
        f.Documents({doc});
        f.Walk();
        // Checked for each row alike: a saved document must get the attribute back on the written
        // file, a refused one must not lose it on the way out.
        EXPECT_TRUE(ReadOnly(doc));
        std::string time;
        ASSERT_TRUE(platform::GetFileTimeText(doc, time));
        EXPECT_EQ(time, "2020年01月02日 03:04:05");
        // Only whether there is a line is checked here; the wording belongs to the tests above.
        EXPECT_EQ(!f.ErrLines().empty(), r.lineExpected);
    }
}

TEST(DocumentRoad, UnreadableFileTimeIsNeverTheEarlierDocuments) {
    EngineFixture f;
    f.RecordEveryOperation();
    f.Queue({"2、格式设置"});
    const std::string one = f.MakeDoc("一.doc"), two = f.MakeDoc("二.doc");
    std::vector<std::pair<std::string, long>> set;
    long reads = 0;  // every read differs: the files count as written
    // Fills in a time even when it returns false for the second file, so code that ignored the
    // result would pick up a plausible value. The nanoseconds go up by one with each read: 5
    // first, then 6, 7 and so on.
    f.services.getWriteTime = [&](const std::string& path, timespec& time) {
        time = {1577934245, 5 + reads++};
        return path != two;
    };
    f.services.setWriteTime = [&](const std::string& path, const timespec& time) {
        set.emplace_back(path, time.tv_nsec);
        return true;
    };
    f.Documents({one, two});
    f.Walk();
    // One entry is expected. The first file gets 5, from the first read, and not a later number.
    // The second file could not be read, so it gets nothing, least of all the 5 kept for the
    // first.
    EXPECT_EQ(set, (std::vector<std::pair<std::string, long>>{{one, 5}}));  // the time read after the open
}

// A document the run did not write keeps its times exactly; a saved one gets its last-write time
// back to the nanosecond.
TEST(DocumentRoad, FileTimesExactWhetherSavedOrNot) {
    struct Row {
        const char* name;
        std::function<void(EngineFixture&)> arrange;
        std::function<void(word::Document&)> setup;
        bool saved;
    } rows[] = {
        {"saved", [](EngineFixture&) {}, {}, true},
        {"read-only recommended", [](EngineFixture&) {}, [](word::Document& d) { d.ReadOnlyRecommended(-1); }, false},
        {"save fails",
         [](EngineFixture& f) {
             f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("Document.SaveCopy"); };
         },
         {},
         false},
        {"engine lost before the save",
         [](EngineFixture& f) {
             // Loses the engine without editing. This replaces the default operation, so the text
             // stays 旧 and nothing reaches the save.
             f.services.operations[engine::TaskKind::Format] = [&f](engine::TaskContext&) {
                 f.app().engine().loseEngine();
             };
         },
         {},
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EngineFixture f;
        f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) { c.doc->Range()->Text("新"); };
        r.arrange(f);
        f.Queue({"2、格式设置"});
        const std::string doc = f.MakeDoc("时.doc", "旧", r.setup);
        // utimensat takes the access time first and the modification time second, so 1600000000 is
        // the value checked below. The odd nanoseconds reveal a time that was rounded to seconds
        // or microseconds on its way back.
        const timespec times[2] = {{1500000000, 123456789}, {1600000000, 987654321}};
        ASSERT_EQ(utimensat(AT_FDCWD, doc.c_str(), times, 0), 0);
        struct stat before {};
        ASSERT_EQ(stat(doc.c_str(), &before), 0);
        f.Documents({doc});
        f.Walk();
        // Taken before DocText opens the file, so the reading cannot influence the values
        // compared.
        struct stat after {};
        ASSERT_EQ(stat(doc.c_str(), &after), 0);
        EXPECT_EQ(after.st_mtim.tv_sec, 1600000000);
        EXPECT_EQ(after.st_mtim.tv_nsec, 987654321);
        EXPECT_EQ(f.DocText(doc), r.saved ? "新\r" : "旧\r");
        // The change time moves with each write, permission change or setting of times, and a
        // program cannot set it back. This is also why the file is not made read-only in this
        // test: lifting and restoring the attribute would move it.
        if (!r.saved) {
            // Not even set to the same value: the change time stays as it was.
            EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
            EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
        }
    }
}

// A document that leaves the road at the prologue was not processed: it is neither saved, nor
// protected with the run's password, nor zipped (an archive would pass it off as processed); its
// file stays as it was, byte for byte and time for time, and its one line says why.
TEST(DocumentRoad, DocumentLeavingAtThePrologueStaysAsItWas) {
    auto protect = [](word::Document& d) {
        word::ProtectArgs p;
        p.Type = word::protection::AllowOnlyComments;
        p.Password = "对";
        d.Protect(p);
    };
    struct Row {
        const char* name;
        const char* password;
        std::function<void(word::Document&)> setup;
        std::string message;
    } rows[] = {
        {"read-only recommended", "对", [](word::Document& d) { d.ReadOnlyRecommended(-1); },
         std::string("格式设置") + kReadOnlyRecommended},
        {"protected, no password", "", protect, kProtectedNoPassword},
        {"protected, wrong password", "错", protect, kProtectedWrongPassword},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EngineFixture f;
        f.RecordEveryOperation();
        bool namedAfterFirstLine = false;
        // Notes a rename after the first line, a step that belongs to no queue entry and so would
        // not appear in the handed list.
        f.services.firstLineRename = [&](engine::TaskContext&) { namedAfterFirstLine = true; };
        f.Tick("chkOptFileName", -1);
        // The queue holds ordinary tasks and a rename, so the check that nothing was handed over
        // covers both kinds. The line names the first task in the queue.
        f.Queue({"2、格式设置", "3、页面设置", "28、更名--替换文字"});
        f.Tick("chkOpenPWD", 2);
        f.SetText("txtOpenPwd", 2, r.password);
        f.Tick("chkOpenPWD", 3);
        // Made in advance and empty, so an archive of any name would be seen in it afterwards.
        fs::create_directories(f.folder / "zips");
        f.get("cmdTxtTihuan", 28).setToolTipText((f.folder / "zips").string());
        const std::string doc = f.MakeDoc("离.doc", "原文", r.setup);
        const timespec times[2] = {{1500000000, 1}, {1600000000, 987654321}};
        ASSERT_EQ(utimensat(AT_FDCWD, doc.c_str(), times, 0), 0);
        const std::string bytes = testing_support::TempFolder::read(doc);
        struct stat before {};
        ASSERT_EQ(stat(doc.c_str(), &before), 0);
        // Done after the stat. Changing the mode moves the change time but not the modification
        // time, and only the latter is compared at the end.
        MakeReadOnly(doc);
        f.Documents({doc});
        f.Walk();
        EXPECT_EQ(f.ErrLines(), std::vector<std::string>{doc + "\t" + r.message});
        EXPECT_TRUE(f.handed.empty());
        EXPECT_TRUE(f.journal().calls("Document.SaveCopy").empty());
        // Looks at the start of each entry for the same reason as the filter in
        // ProtectedDocumentsByPassword: members with longer names may appear, a call to Protect
        // may not.
        for (const auto& c : f.journal().calls("Document.Protect")) EXPECT_NE(c.rfind("Document.Protect(", 0), 0u) << c;
        EXPECT_TRUE(fs::is_empty(f.folder / "zips"));
        EXPECT_FALSE(namedAfterFirstLine);
        EXPECT_EQ(testing_support::TempFolder::read(doc), bytes);
        EXPECT_TRUE(ReadOnly(doc));
        struct stat after {};
        ASSERT_EQ(stat(doc.c_str(), &after), 0);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

TEST(DocumentRoad, ProblemLinesStayOneLineWhateverThePathHolds) {
    EngineFixture f;
    f.Queue({"2、格式设置"});
    // The file is not created, so the entry earns the missing-file line. A line has a tab between
    // path and message and ends at a line break, so either of them inside a path would split it.
    const std::string odd = (f.folder / "换\n行\t制表.docx").string();
    f.Documents({odd});
    f.Walk();
    const auto lines = f.ErrLines();
    ASSERT_EQ(lines.size(), 1u);
    // Each of the two characters becomes one blank: 换\n行\t制表 turns into 换 行 制表. The tab before the
    // message stays, as it is the separator.
    EXPECT_EQ(lines[0], (f.folder / "换 行 制表.docx").string() + "\t" + kMissing);
}

}  // namespace

// ---- containment ----

// A document whose processing throws anything but a lost engine (here: no memory left, once in the operation,
// once in the open) costs that document alone: one line, the file as it was, and the run goes on with the rest.
TEST(DocumentRoad, OutOfMemoryOnOneDocumentCostsThatDocumentOnly) {
    for (const char* member : {"Range.InsertAfter", "Documents.Open"}) {
        SCOPED_TRACE(member);
        EngineFixture f;
        f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
            c.doc->Range()->InsertAfter("，改");
        };
        // The 2 means the second call. Each document makes one call to either member and they are
        // taken in list order, so the second call belongs to the second document.
        f.onCreate = [&](word::sim::SimApplication& a) { a.engine().exhaustMemoryAt(member, 2); };
        f.Queue({"2、格式设置"});
        const std::string a = f.MakeDoc("甲.docx", "一"), b = f.MakeDoc("乙.docx", "二"), c = f.MakeDoc("丙.docx", "三");
        const std::string before = testing_support::TempFolder::read(b);
        f.Documents({a, b, c});
        f.Walk();
        EXPECT_EQ(f.ErrLines(), std::vector<std::string>{b + "\t" + kUnexpected});
        EXPECT_EQ(f.DocText(a), "一，改\r");
        EXPECT_EQ(testing_support::TempFolder::read(b), before);
        EXPECT_EQ(f.DocText(c), "三，改\r");
        // All three count, the failed one included.
        EXPECT_EQ(f.mw.state.ProcessedCount, 3);
        // Every document opened was closed again, the failed one unsaved: none is left open in the engine.
        EXPECT_EQ(f.journal().calls("Document.Close").size(), f.journal().calls("Documents.Open").size() -
                                                                   (std::string(member) == "Documents.Open" ? 1 : 0));
    }
}

// In a list run a link is followed to a target in the folder of a listed document only; the link stays a
// link and the target takes the change. Any other link gets its line and nothing is touched.
TEST(DocumentRoad, ListRunFollowsLinksOnlyIntoTheListedFolders) {
    EngineFixture f;
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
        c.doc->Range()->InsertAfter("，改");
    };
    f.Queue({"2、格式设置"});
    // The listed documents lie in 列. The folder 下 inside it and 外 beside it hold no listed
    // document of their own, which is what the two refused links depend on.
    fs::create_directories(f.folder / "列" / "下");
    fs::create_directories(f.folder / "外");
    const std::string plain = f.MakeDoc("列/本.docx", "本");
    const std::string beside = f.MakeDoc("列/旁.docx", "旁");
    const std::string below = f.MakeDoc("列/下/下.docx", "下");
    const std::string outside = f.MakeDoc("外/外.docx", "外");
    const std::string toBeside = (f.folder / "列" / "旁链.docx").string();
    const std::string toBelow = (f.folder / "列" / "下链.docx").string();
    const std::string toOutside = (f.folder / "列" / "外链.docx").string();
    // The target 旁.docx is not in the list itself, so a change to it can only have come through
    // this link.
    fs::create_symlink(beside, toBeside);
    fs::create_symlink(below, toBelow);
    fs::create_symlink(outside, toOutside);
    const std::string belowBytes = testing_support::TempFolder::read(below);
    const std::string outsideBytes = testing_support::TempFolder::read(outside);
    f.Documents({plain, toBeside, toBelow, toOutside});
    f.Walk();
    // The lines name the links as listed, not their targets, and come in list order. The folder
    // below the listed one is refused like the one outside: a match means the same folder, not
    // somewhere under it.
    EXPECT_EQ(f.ErrLines(), (std::vector<std::string>{toBelow + "\t" + kLinkOutside, toOutside + "\t" + kLinkOutside}));
    EXPECT_EQ(f.DocText(plain), "本，改\r");
    EXPECT_EQ(f.DocText(beside), "旁，改\r");
    // Replacing the file at the link's own path would leave an ordinary file there and the target
    // unchanged. The text of the target above and this check together rule that out.
    EXPECT_TRUE(fs::is_symlink(toBeside));
    EXPECT_TRUE(fs::is_symlink(toBelow));
    EXPECT_TRUE(fs::is_symlink(toOutside));
    EXPECT_EQ(testing_support::TempFolder::read(below), belowBytes);
    EXPECT_EQ(testing_support::TempFolder::read(outside), outsideBytes);
    // Searches all the folders, because a temporary copy could be left beside the link or beside
    // its target.
    for (const auto& e : fs::recursive_directory_iterator(f.folder.path()))
        EXPECT_EQ(e.path().filename().string().find("~$"), std::string::npos) << e.path();
}

// A save that sets or clears the open password is checked like any other: the copy is read back with the
// password it was given, so a writer that drops a text box is caught; a copy that cannot be read back is never
// written.
TEST(DocumentRoad, OpenPasswordSavesAreCheckedWithTheCopysOwnPassword) {
    struct Row {
        const char* name;
        const char* entry;
        const char* had;         // the file's open password before the run ("" none)
        bool writerDropsShapes;  // the engine's writer leaves the text box out
        bool copyUnreadable;     // reading the copy back fails
        bool written;
        std::string line;
        const char* opensWith;   // the password the file opens with afterwards
    };
    const std::string lost = "   × 文字处理引擎保存此文档会丢失文本框1个，未保存！";
    // Each task has the same three outcomes: kept whole, loss found, copy unreadable. Only the
    // first writes. In the other two the file must still open the old way, so opensWith equals
    // had; after a write it is the new password or none.
    const Row rows[] = {
        {"set, kept whole", "22、权限--设置打开密码", "", false, false, true, "", "新密"},
        {"set, a text box would be lost", "22、权限--设置打开密码", "", true, false, false, lost, ""},
        {"set, the copy cannot be read back", "22、权限--设置打开密码", "", false, true, false, kCopyUnreadable, ""},
        {"cleared, kept whole", "25、权限--清除打开密码", "旧密", false, false, true, "", ""},
        {"cleared, a text box would be lost", "25、权限--清除打开密码", "旧密", true, false, false, lost, "旧密"},
        {"cleared, the copy cannot be read back", "25、权限--清除打开密码", "旧密", false, true, false, kCopyUnreadable,
         "旧密"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EngineFixture f;
        f.services.changesOf = engine::ChangesOf;
        f.onCreate = [&](word::sim::SimApplication& a) {
            a.engine().saveDropsShapes = r.writerDropsShapes;
            // The first inventory is the original's, the second the copy's.
            if (r.copyUnreadable) a.engine().failCall("Documents.FileInventory", 2);
        };
        f.Queue({r.entry});
        // Entered in both boxes for all rows. In the clearing rows it must have no effect: the
        // written file opens with no password afterwards.
        f.SetText("txtPwd", 0, "新密");
        f.SetText("txtPwd", 1, "新密");
        // The run needs the present password to open the file at all. Without it the clearing rows
        // would stop at the open and not reach the save.
        f.SetText("txtOpenPwd", 0, r.had);
        const std::string had = r.had;
        const std::string doc = f.MakeDoc("密.docx", "正文", [&](word::Document& d) {
            d.Shapes()->AddTextbox(1, 10, 10, 100, 50)->TextFrame()->TextRange()->Text("框中字");
            if (!had.empty()) d.Password(had);
        });
        const std::string bytes = testing_support::TempFolder::read(doc);
        f.Documents({doc});
        f.Walk();
        EXPECT_EQ(f.ErrLines(), r.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{doc + "\t" + r.line});
        // Setting or clearing a password changes the bytes even with the same text, so comparing
        // bytes tells whether the file was written. Neither task edits the text, so the password
        // alone has to count as a change worth saving.
        EXPECT_EQ(testing_support::TempFolder::read(doc) != bytes, r.written);
        // A separate engine reads the result. It does not pass through the hook above, so the
        // failure and the lossy writer arranged there cannot distort the reading.
        auto reader = word::sim::CreateApplication();
        word::OpenArgs o;
        o.FileName = doc;
        o.PasswordDocument = r.opensWith;
        const word::Inventory inv = reader->Documents()->FileInventory(o);
        EXPECT_TRUE(inv.read);
        // A successful read with a password does not prove the file has one, since a file without
        // a password may be opened with one given. This checks that the file is locked exactly
        // when the row names a password.
        EXPECT_EQ(inv.openPassword, std::string(r.opensWith) != "");
        for (const auto& e : fs::directory_iterator(f.folder.path()))
            EXPECT_EQ(e.path().filename().string().find("~$"), std::string::npos) << e.path();
    }
}
