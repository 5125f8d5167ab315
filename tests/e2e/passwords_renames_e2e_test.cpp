// An open password and a rename done by the built executable, driven from outside (e2e/e2e_driver.h):
// a .docx with a Chinese name is added through the add-files dialog, the open password is typed twice
// into its panel and queued, an insert-text rename queued after it, and the run started. Afterwards the
// file is found under its new name only, refuses to open without the password, opens with it, and no
// file of the program holds the password.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/e2e_driver.h"
#include "e2e/x_screen.h"
#include "support/program_fixture.h"
#include "word/constants.h"

namespace {

using namespace e2e;
using testing_support::Screenshot;

using PasswordsRenamesE2e = ProgramE2e;

TEST_F(PasswordsRenamesE2e, OpenPasswordAndInsertTextRename) {
    failureShot = "passwords-failure.png";
    for (const char* old : {"passwords-panel.png", "passwords-finished.png", "passwords-failure.png"})
        fs::remove(shots / old);
    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    const std::string password = "Kai-2024";
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter("甲方签订合同。");
        word::SaveAsArgs a;
        a.FileName = (docs / "合同.docx").string();
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
    }
    const std::string listFile = (docs / "list.wordLst").string();

    Start();
    if (HasFatalFailure()) return;

    addDocumentsAndSaveList(docs, {"合同.docx"}, listFile);
    if (HasFatalFailure()) return;

    // 22: the open password, typed twice.
    selectCatalogueItem(22);
    if (HasFatalFailure()) return;
    click(layout.Centre("txtPwd", 0));
    user->Type(password);
    click(layout.Centre("txtPwd", 1));
    user->Type(password);
    ASSERT_TRUE(Screenshot(x->display(), shots / "passwords-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 17));
    // 30: "新" before the first character.
    selectCatalogueItem(30);
    if (HasFatalFailure()) return;
    click(layout.Centre("txtInsert", 1));
    user->Type("新");
    click(layout.Centre("cmdTxtTihuan", 24));

    ASSERT_NO_FATAL_FAILURE(RunToSummary("passwords-finished.png"));

    EXPECT_EQ(TempFolder::read(programFolder / "CurFile.log"), "运行正常，无异常文件！\r\n");
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "") << "problem lines were written";
    Close();

    // Renamed on disk, and the password really in the file.
    EXPECT_FALSE(fs::exists(docs / "合同.docx"));
    const fs::path renamed = docs / "新合同.docx";
    ASSERT_TRUE(fs::exists(renamed));
    testing_support::OfficeMaker reader(folder / "reader-engines");
    word::OpenArgs o;
    o.FileName = renamed.string();
    o.Visible = word::False;
    o.PasswordDocument = "358";
    EXPECT_EQ(reader->Documents()->Open(o), nullptr);
    o.PasswordDocument = password;
    auto d = reader->Documents()->Open(o);
    ASSERT_TRUE(d);
    EXPECT_EQ(Trim(d->Range()->Text()), "甲方签订合同。");
    d->Close(word::savechanges::DoNotSave);

    // The password is nowhere in the program's files.
    for (const auto& e : fs::recursive_directory_iterator(home)) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(TempFolder::read(e.path()).find(password), std::string::npos) << e.path();
    }
}

}  // namespace
