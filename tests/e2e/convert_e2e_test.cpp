// Type conversion and traditional/simplified conversion done by the built executable, driven from
// outside (e2e/e2e_driver.h): a real .docx and a Chinese .docx saved as a list, the Chinese
// conversion (traditional to simplified) and the type conversion to .doc queued, the output folder
// chosen through its dialog, and the run started. Afterwards the outputs are opened by the engine:
// they are Word 97 files holding the simplified text, and the sources are as they were, since the
// conversion was the last task.
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/e2e_driver.h"
#include "e2e/x_screen.h"
#include "support/fixtures.h"
#include "support/program_fixture.h"
#include "word/constants.h"

namespace {

using namespace e2e;
using testing_support::Screenshot;

using testing_support::FixtureDocuments;

const char* kTraditional = "軟體與資訊網路";
const char* kSimplified = "软件与信息网络";

class ConvertE2e : public ProgramE2e {};

TEST_F(ConvertE2e, ChineseThenTypeConversionOfTwoDocuments) {
    failureShot = "convert-failure.png";
    for (const char* old : {"convert-type-panel.png", "convert-chinese-panel.png", "convert-finished.png",
                            "convert-failure.png"})
        fs::remove(shots / old);

    const fs::path docs = folder / "docs";
    const fs::path out = folder / "输出";
    fs::create_directories(docs);
    fs::create_directories(out);
    fs::copy_file(FixtureDocuments() / "DiffFirstPageHeadFoot.docx", docs / "a.docx");
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter(kTraditional);
        word::SaveAsArgs a;
        a.FileName = (docs / "中文.docx").string();
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
    }
    const std::string sourceBefore = TempFolder::read(docs / "中文.docx");
    const std::string listFile = (docs / "list.wordLst").string();

    Start();
    if (HasFatalFailure()) return;

    addDocumentsAndSaveList(docs, {"a.docx", "中文.docx"}, listFile);
    if (HasFatalFailure()) return;

    // Chinese conversion: traditional to simplified is the start choice.
    selectCatalogueItem(21);
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "convert-chinese-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 9));

    // Type conversion: the first type, Word 97, and the output folder through its dialog.
    selectCatalogueItem(20);
    if (HasFatalFailure()) return;
    click(layout.FirstRow("lstConv"));
    click(layout.Centre("cmdSaveDir"));
    answerFolderDialog("请为转换后的文件指定保存的位置", out);
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "convert-type-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 7));
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the task was refused");

    ASSERT_NO_FATAL_FAILURE(RunToSummary("convert-finished.png"));
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "") << "problem lines were written";
    Close();

    EXPECT_EQ(TempFolder::read(docs / "中文.docx"), sourceBefore);
    testing_support::OfficeMaker reader(folder / "reader-engines");
    for (const char* name : {"a.doc", "中文.doc"}) {
        SCOPED_TRACE(name);
        const fs::path at = out / name;
        ASSERT_TRUE(fs::exists(at));
        EXPECT_EQ(TempFolder::read(at).substr(0, 8), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
        word::OpenArgs o;
        o.FileName = at.string();
        o.Visible = word::False;
        auto d = reader->Documents()->Open(o);
        ASSERT_TRUE(d);
        if (std::string(name) == "中文.doc") {
            EXPECT_EQ(Trim(d->Range()->Text()), kSimplified);
        }
        d->Close(word::savechanges::DoNotSave);
    }
}

}  // namespace
