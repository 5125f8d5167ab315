// The folder run end to end in the program as main() composes it, with its office backend, played
// as a user plays it: pre-scan off, the source folder, move-to folder and zip folder chosen on the
// settings tab, pairs added, content replace queued, start pressed. A tree of fifteen real .docx,
// .doc, .rtf and .txt files in three levels; afterwards every moved document is reopened, every
// archive read, and the source tree holds only what had to stay.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "engine/document_road.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using testing_support::TempFolder;
using Strings = std::vector<std::string>;

// The bytes of one member of an archive (unzip reads it; no shell sees the names).
std::string Member(const fs::path& zip, const std::string& member) {
    std::string out;
    int fds[2];
    if (pipe(fds) != 0) return out;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execlp("unzip", "unzip", "-p", zip.c_str(), member.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

struct FolderRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path src = folder / "源文件夹", out = folder / "处理完毕", zips = folder / "压缩包";

    FolderRun() {
        fs::create_directories(src);
        fs::create_directories(out);
        fs::create_directories(zips);
        app::Form_Load(mw);
    }
    std::string Make(const std::string& rel, long format, const std::string& body) {
        fs::create_directories((src / rel).parent_path());
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter(body);
        word::SaveAsArgs a;
        a.FileName = (src / rel).string();
        a.FileFormat = format;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    std::string Write(const std::string& rel, const std::string& bytes) {
        return folder.write((src / rel).lexically_relative(folder.path()).string(), bytes).string();
    }
    std::string Text(const fs::path& p) {
        word::OpenArgs o;
        o.FileName = p.string();
        o.ReadOnly = word::False;
        o.PasswordDocument = "358";
        o.WritePasswordDocument = "358";
        o.Revert = word::True;
        o.Visible = word::False;
        auto d = maker->Documents()->Open(o);
        if (!d) return "<unreadable>";
        std::string t = d->Range()->Text();
        d->Close(word::savechanges::DoNotSave);
        while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
        return t;
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Tick(const char* name, int index, bool on) {
        auto& box = get<controls::CheckBox>(name, index);
        if ((box.Value() == 1) != on) box.userClick();
    }
    void AddPair(const std::string& find, const std::string& replacement) {
        get<ui::TextBox>("txtFind").userType(find);
        get<ui::TextBox>("txtReplace").userType(replacement);
        Click("cmdAdd");
    }
};

TEST(FolderRunOffice, ThreeLevelTreeMovedZippedAndChecked) {
    FolderRun f;
    const char* body = "甲方签订合同，Apple 第一段。";
    const char* after = "甲方签订协议，Pear 第一段。";
    // Documents the run processes, by their place below the source folder.
    const Strings processed{
        "合同.docx",
        "旧格式.doc",
        "富文本.rtf",
        "纯文本.txt",
        "一级/合同.docx",
        "一级/旧格式.doc",
        "一级/富文本.rtf",
        "一级/纯文本.txt",
        "一级/同名.docx",
        "一级/二级/合同.docx",
        "一级/二级/旧格式.doc",
        "一级/二级/同名.docx",
        "一级/二级/纯文本.txt",
    };
    for (const std::string& rel : processed) {
        const std::string ext = fs::path(rel).extension().string();
        if (ext == ".txt")
            f.Write(rel, std::string(body) + "\r\n");
        else
            f.Make(rel,
                   ext == ".docx"  ? word::format::XmlDocument
                   : ext == ".doc" ? word::format::Document97
                                   : word::format::Rtf,
                   body);
    }
    // What stays: an owner file, a damaged document, a document in a system folder, another file.
    const std::string owner = f.Write("~$合同.docx", "owner");
    const std::string damaged = f.Write("一级/二级/损坏.docx", std::string("PK\x03\x04", 4) + "这不是一个文档包");
    const std::string recycled = f.Make("RECYCLE.BIN/回收.docx", word::format::XmlDocument, body);
    const std::string other = f.Write("一级/说明.xls", "x");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 100);
    std::map<std::string, fs::file_time_type> times;
    for (const std::string& rel : processed) {
        fs::last_write_time(f.src / rel, old);
        times[rel] = fs::last_write_time(f.src / rel);
    }
    fs::permissions(f.src / "一级/合同.docx", fs::perms::owner_write, fs::perm_options::remove);

    // Folder mode and the source folder, then the settings tab: move-to and zip folders.
    f.Tick("chkPreSearch", -1, false);
    ASSERT_TRUE(f.get<controls::OptionButton>("optUseListOrDir", 1).Value());
    f.dialogs.answerFolder(f.src.string());
    f.Click("cmdTxtTihuan", 0);
    ASSERT_EQ(f.get<ui::TextBox>("txtDirPath").Text(), f.src.string());
    f.get<ui::TabStrip>("sTab").setSelectedItem(3);
    f.Tick("chkSet", 0, true);
    f.dialogs.answerFolder(f.out.string());
    f.Click("cmdTxtTihuan", 31);
    f.Tick("chkOpenPWD", 3, true);
    f.dialogs.answerFolder(f.zips.string());
    f.Click("cmdTxtTihuan", 28);
    // The tasks tab: pairs added, the operation queued.
    f.get<ui::TabStrip>("sTab").setSelectedItem(1);
    const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
    f.list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    f.AddPair("合同", "协议");
    f.AddPair("Apple", "Pear");
    f.Click("cmdTxtTihuan", 1);
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"1、内容批量替换"});

    f.Click("cmdPatch", 0);

    EXPECT_EQ(f.list("lstLog").items(), Strings{damaged + "\t" + engine::msg::kOpenFailed});
    EXPECT_EQ(f.state.ProcessedCount, 14);
    for (const std::string& rel : processed) {
        SCOPED_TRACE(rel);
        EXPECT_FALSE(fs::exists(f.src / rel));
        const fs::path moved = rel == "一级/二级/同名.docx" ? f.out / "一级/二级/同名.docx" : f.out / rel;
        ASSERT_TRUE(fs::exists(moved));
        EXPECT_EQ(f.Text(moved), after);
        const auto diff = std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(moved) - times[rel]);
        EXPECT_LE(std::abs(diff.count()), 1);
    }
    EXPECT_EQ(fs::status(f.out / "一级/合同.docx").permissions() & fs::perms::owner_write, fs::perms::none);
    for (const std::string& stays : {owner, damaged, recycled, other}) EXPECT_TRUE(fs::exists(stays)) << stays;
    // One archive per processed document, named after it; the second 同名 gets the next free name.
    int zipCount = 0;
    for (const auto& e : fs::directory_iterator(f.zips)) {
        (void)e;
        ++zipCount;
    }
    EXPECT_EQ(zipCount, 13);
    EXPECT_EQ(Member(f.zips / "同名.zip", "同名.docx"), TempFolder::read(f.out / "一级/同名.docx"));
    EXPECT_EQ(Member(f.zips / "同名 (2).zip", "同名.docx"), TempFolder::read(f.out / "一级/二级/同名.docx"));
    EXPECT_EQ(Member(f.zips / "富文本 (2).zip", "富文本.rtf"), TempFolder::read(f.out / "一级/富文本.rtf"));
}

}  // namespace
