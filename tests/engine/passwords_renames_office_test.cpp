// Passwords, protection and renames on the real engine, through the window as a user queues and starts
// them: the open password kept in .docx and .doc (refused without it, opened with it), the modify password
// in a .docx package's settings and refused with a line in a .doc, protection set and cleared, and renames
// of Chinese file names with a taken name and the naming after the first line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "engine/passwords.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"
#include "word/office/office_application.h"
#include "word/office/office_package.h"
#include "word/office/office_protection.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;

// The program under test runs through ProgramFixture, while the separate maker writes the input
// files and reads the results back, so the checks rest on what reached the disk. Both members are
// built from the base's folder, which is ready by then because a base class is constructed before
// the members.
struct Office : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";

    Office() {
        fs::create_directories(docs);
        app::Form_Load(mw);
    }
    // Returns the full path, the same string the tests expect at the head of a problem line. Only
    // the extension ".doc" selects the Word 97 format; any other name is saved as a .docx package.
    std::string Make(const std::string& name, const std::string& body) {
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter(body);
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = fs::path(name).extension() == ".doc" ? word::format::Document97 : word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    // Returns null when the engine refuses the file; otherwise the caller has to close the
    // document. The default "358" serves two ends: a file without passwords still opens with it,
    // as Text() relies on, and a file with a different open password refuses it.
    word::Ptr<word::Document> Open(const std::string& path, const std::string& open = "358",
                                   const std::string& write = "358") {
        word::OpenArgs o;
        o.FileName = path;
        o.ReadOnly = word::False;
        o.PasswordDocument = open;
        o.WritePasswordDocument = write;
        o.Revert = word::True;
        o.Visible = word::False;
        return maker->Documents()->Open(o);
    }
    // Gives "<unreadable>" for a refused open, so a comparison fails with a visible value and no
    // null is followed. Trailing paragraph marks are cut and inner ones kept, so a two-paragraph
    // body still shows the "\r" between its parts.
    std::string Text(const std::string& path, const std::string& open = "358") {
        auto d = Open(path, open);
        if (!d) return "<unreadable>";
        std::string t = d->Range()->Text();
        d->Close(word::savechanges::DoNotSave);
        while (!t.empty() && t.back() == '\r') t.pop_back();
        return t;
    }
};

TEST(PasswordsOffice, OpenPasswordKeptInWordFiles) {
    Office f;
    const std::string x = f.Make("合同.docx", "甲方合同"), d = f.Make("协议.doc", "乙方协议");
    f.Queue("22、权限--设置打开密码", [&] {
        f.Type("txtPwd", 0, "开门123");
        f.Type("txtPwd", 1, "开门123");
    });
    f.Run({x, d});
    EXPECT_EQ(f.Lines(), Strings{});
    for (const auto& [path, text] : {std::pair{x, "甲方合同"}, std::pair{d, "乙方协议"}}) {
        SCOPED_TRACE(path);
        // "358" is wrong outright, while "开门12" lacks only the last character of the password set,
        // so a check that compared just a beginning would show here.
        EXPECT_EQ(f.Open(path, "358"), nullptr);
        EXPECT_EQ(f.Open(path, "开门12"), nullptr);
        EXPECT_EQ(f.Text(path, "开门123"), text);
    }
}

TEST(PasswordsOffice, ModifyPasswordInTheDocxPackageAndALineForTheDoc) {
    Office f;
    const std::string x = f.Make("报表.docx", "数据"), d = f.Make("旧报表.doc", "数据");
    f.Queue("23、权限--设置修改密码", [&] {
        f.Type("txtPwd", 2, "改动");
        f.Type("txtPwd", 3, "改动");
    });
    f.Run({x, d});
    // The whole list is compared: the .doc has its one line, and the .docx must not have added
    // any.
    EXPECT_EQ(f.Lines(), Strings{d + "\t设置修改密码" + engine::msg::kPasswordNotKept});
    const auto settings = word::office::ReadPackageMember(x, "word/settings.xml");
    ASSERT_TRUE(settings);
    std::map<std::string, std::string> hash;
    // Attribute names carry their namespace prefix; substr(2) turns "w:hash" into "hash", the form
    // of key that ProtectionPasswordMatches gets below.
    for (const auto& [k, v] : word::office::ElementAttributes(*settings, "w:writeProtection")) hash[k.substr(2)] = v;
    // Checked before the reads through operator[], which would insert an empty value for a missing
    // key and hide the cause. On failure the message shows the settings text.
    ASSERT_TRUE(hash.count("hash")) << *settings;
    EXPECT_EQ(hash["cryptAlgorithmSid"], "14");
    EXPECT_TRUE(word::office::ProtectionPasswordMatches(hash, "改动"));
    EXPECT_FALSE(word::office::ProtectionPasswordMatches(hash, "改"));
    // The settings may hold the hash but not the password in clear.
    EXPECT_EQ(settings->find("改动"), std::string::npos);
    auto opened = f.Open(x, "358", "改动");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->WriteReserved(), word::True);
    opened->Close(word::savechanges::DoNotSave);

    // Cleared by a run that opens it with the modify password.
    f.list("lstPatchOpt", 1).Clear();
    // "原来的" is not the password in the file. The document opens and is cleared through "改动", typed
    // into txtOpenPwd 1 for the run.
    f.Queue("26、权限--清除修改密码", [&] { f.Type("txtPwd", 7, "原来的"); });
    f.Type("txtOpenPwd", 1, "改动");
    f.Run({x});
    EXPECT_EQ(f.Lines(), Strings{});
    const auto after = word::office::ReadPackageMember(x, "word/settings.xml");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->find("w:writeProtection"), std::string::npos);
    EXPECT_EQ(f.Text(x), "数据");
}

TEST(PasswordsOffice, ProtectionSetAndCleared) {
    Office f;
    const std::string x = f.Make("制度.docx", "第一条");
    f.Queue("24、权限--设置内容保护密码", [&] {
        f.get<controls::CheckBox>("chkProtect", 1).userClick();
        f.list("lstProtect").userSelect(2);  // 批注
        f.Type("txtPwd", 4, "护");
        f.Type("txtPwd", 5, "护");
    });
    f.Run({x});
    EXPECT_EQ(f.Lines(), Strings{});
    {
        auto d = f.Open(x);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->ProtectionType(), word::protection::AllowOnlyComments);
        // A wrong password has to throw, which proves that the protection was set with a password
        // and not with its type alone.
        EXPECT_THROW(d->Unprotect(std::string("错")), word::Error);
        d->Close(word::savechanges::DoNotSave);
    }
    // Formatting protection alone: this engine cannot keep it, and says so.
    const std::string y = f.Make("规定.docx", "第二条");
    // This second click takes the tick off again, so the formatting box is the only one left
    // ticked. The queue is not cleared before the run, so the same protection entry is applied to
    // the new document.
    f.get<controls::CheckBox>("chkProtect", 1).userClick();
    f.get<controls::CheckBox>("chkProtect", 0).userClick();
    f.Run({y});
    EXPECT_EQ(f.Lines(), Strings{y + "\t" + engine::msg::kPasswordNotKept});

    f.list("lstPatchOpt", 1).Clear();
    // "任意" is not the document's password either; the run lifts the protection with "护" from
    // txtOpenPwd 2.
    f.Queue("27、权限--清除内容保护密码", [&] { f.Type("txtPwd", 8, "任意"); });
    f.get<controls::CheckBox>("chkOpenPWD", 2).setValue(1);  // protect again after the queue, but not this one
    f.Type("txtOpenPwd", 2, "护");
    f.Run({x});
    EXPECT_EQ(f.Lines(), Strings{});
    auto d = f.Open(x);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ProtectionType(), word::protection::None);
    d->Close(word::savechanges::DoNotSave);
}

// Clearing a password a document does not have is no change: neither a .docx nor a .doc is written.
TEST(PasswordsOffice, ClearingAPasswordADocumentLacksLeavesItsFileAlone) {
    // Pairs each queue entry with the index of the txtPwd box its panel takes the password from.
    const struct {
        const char* entry;
        int box;
    } clears[] = {{"25、权限--清除打开密码", 6}, {"26、权限--清除修改密码", 7}};
    Office f;
    const std::string x = f.Make("通知.docx", "通知正文"), d = f.Make("旧通知.doc", "通知正文");
    // Binary mode keeps line-end translation out, so the comparison is byte for byte.
    const auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string xBytes = slurp(x), dBytes = slurp(d);
    // The times are kept besides the bytes because a save that wrote identical content would pass
    // the byte comparison alone.
    const auto xTime = fs::last_write_time(x), dTime = fs::last_write_time(d);
    for (const auto& c : clears) {
        SCOPED_TRACE(c.entry);
        // Entries stay in the queue after a run, so the previous case's entry has to go first.
        f.list("lstPatchOpt", 1).Clear();
        f.Queue(c.entry, [&] { f.Type("txtPwd", c.box, "旧的"); });
        f.Run({x, d});
        EXPECT_EQ(f.Lines(), Strings{});
        EXPECT_EQ(slurp(x), xBytes);
        EXPECT_EQ(slurp(d), dBytes);
        EXPECT_EQ(fs::last_write_time(x), xTime);
        EXPECT_EQ(fs::last_write_time(d), dTime);
    }
}

TEST(RenamesOffice, ChineseNamesWithATakenNameAndTheFirstLine) {
    Office f;
    const std::string a = f.Make("年度报告.docx", "年度正文"), b = f.Make("季度报告.doc", "季度正文");
    f.Make("年度总结.docx", "别的文件");
    f.Queue("28、更名--替换文字", [&] {
        f.Type("txtInFName", 0, "报告");
        f.Type("txtInFName", 1, "总结");
    });
    f.Queue("30、更名--插入文字", [&] {
        f.Type("txtInsert", 1, "新");
        f.Type("txtInsert", 0, "1");
    });
    f.Run({a, b});
    // The replace would turn 年度报告 into 年度总结, which is taken, so that step is skipped with a line.
    // The insertion still follows and gives 新年度报告. The second file goes through both steps: 季度报告,
    // 季度总结, 新季度总结.
    EXPECT_EQ(f.Lines(), Strings{a + "\t替换文字   × 同名文件已经存在，未处理，跳过！"});
    const std::string a2 = (f.docs / "新年度报告.docx").string(), b2 = (f.docs / "新季度总结.doc").string();
    // The file list must follow the renames, or a later run would look for paths that are gone.
    EXPECT_EQ(f.list("lstFilePath").items(), (Strings{a2, b2}));
    EXPECT_EQ(f.Text(a2), "年度正文");
    EXPECT_EQ(f.Text(b2), "季度正文");
    EXPECT_EQ(f.Text((f.docs / "年度总结.docx").string()), "别的文件");
    EXPECT_FALSE(fs::exists(a) || fs::exists(b));

    // Named after the first line, with a replace before it in the queue.
    const std::string c = f.Make("草稿.docx", "第一章：总则/概述\r正文");
    f.list("lstPatchOpt", 1).Clear();
    f.Queue("28、更名--替换文字", [&] { f.get<controls::CheckBox>("chkOptFileName").userClick(); });
    // The rename is queued ahead of this replace, so the edit has to end up in the file under its
    // new name. The row holds the text to find and its replacement, parted by the semicolon.
    f.Queue("1、内容批量替换", [&] { f.list("lstTxtRpc").AddItem("正文;改后"); });
    f.Run({c});
    EXPECT_EQ(f.Lines(), Strings{});
    // The slash is dropped because a file name cannot hold it, while the full-width colon stays.
    // The document's own first line keeps its slash.
    const std::string c2 = (f.docs / "第一章：总则概述.docx").string();
    EXPECT_EQ(f.Text(c2), "第一章：总则/概述\r改后");
    EXPECT_EQ(f.list("lstFilePath").items(), Strings{c2});
}

}  // namespace
