// Offsets and cursor moves of the selection and of ranges agree on real files: a field is one step both
// ways, so an edit at an offset lands where the cursor stands and takes nothing else with it.
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "office_test_support.h"
#include "word/office/office_application.h"

namespace {

using namespace word;
using office_test::TempFolder;
using word::office::OfficeApplication;

class OfficePositions : public ::testing::Test {
protected:
    void SetUp() override { app = OfficeApplication::Create(); }
    void TearDown() override {
        if (app) app->Quit(savechanges::DoNotSave);
    }
    Ptr<Document> Open(const std::string& path) {
        OpenArgs a;
        a.FileName = path;
        a.ReadOnly = False;
        a.PasswordDocument = "358";
        a.WritePasswordDocument = "358";
        a.Revert = True;
        a.Visible = False;
        return app->Documents()->Open(a);
    }
    std::shared_ptr<OfficeApplication> app;
    TempFolder tmp;
};

// FieldCodes.docx begins with an author field, and its second paragraph with a date field.
TEST_F(OfficePositions, FieldsCountOneStepInOffsetsAndMoves) {
    const std::string path = tmp / "FieldCodes.docx";
    std::filesystem::copy_file(office_test::FixtureDocuments() / "FieldCodes.docx", path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    const std::string original = doc->Range()->Text();
    ASSERT_EQ(original.rfind("ANTONI\r16 June 2010\r", 0), 0u) << original;

    doc->Activate();
    auto sel = app->Selection();
    sel->HomeKey(unit::Story);
    EXPECT_EQ(sel->Start(), 0);
    EXPECT_EQ(sel->MoveRight(), 1);
    EXPECT_EQ(sel->Start(), 1);  // past the field: one step
    EXPECT_EQ(sel->End(), 1);
    EXPECT_EQ(sel->MoveRight(), 1);
    EXPECT_EQ(sel->Start(), 2);  // past the paragraph mark, before the date field
    EXPECT_EQ(sel->MoveRight(), 1);
    EXPECT_EQ(sel->Start(), 3);
    EXPECT_EQ(sel->MoveLeft(unit::Character, 2), 2);
    EXPECT_EQ(sel->Start(), 1);

    // An offset set is the place an offset read names.
    auto r = doc->Range(1, 3);
    EXPECT_EQ(r->Start(), 1);
    EXPECT_EQ(r->End(), 3);
    sel->End(2);
    sel->Start(2);
    EXPECT_EQ(sel->Start(), 2);
    sel->MoveLeft();
    EXPECT_EQ(sel->Start(), 1);

    // Inserted after a field: the selection is the new text, and taking it back restores the text.
    sel->InsertAfter(" ");
    EXPECT_EQ(sel->Text(), " ");
    EXPECT_EQ(sel->Start(), 1);
    EXPECT_EQ(sel->End(), 2);
    sel->TypeBackspace();
    EXPECT_EQ(doc->Range()->Text(), original);

    // The same at the very start, before the field.
    sel->HomeKey(unit::Story);
    sel->InsertAfter("前");
    EXPECT_EQ(sel->Text(), "前");
    EXPECT_EQ(sel->End(), 1);
    sel->TypeBackspace();
    EXPECT_EQ(doc->Range()->Text(), original);
    EXPECT_EQ(doc->Range()->Characters()->Count(), doc->Range()->End());
    doc->Close(savechanges::DoNotSave);
}

// A character outside the basic plane is one step, as the cursor moves over it.
TEST_F(OfficePositions, CharacterOutsideTheBasicPlaneIsOneStep) {
    auto doc = app->Documents()->Add();
    doc->Range()->InsertAfter("甲\xF0\xA0\x80\x80乙");  // 甲 U+20000 乙
    doc->Activate();
    auto sel = app->Selection();
    sel->HomeKey(unit::Story);
    sel->MoveRight(unit::Character, 2);
    EXPECT_EQ(sel->Start(), 2);
    sel->InsertAfter("丙");
    EXPECT_EQ(sel->Text(), "丙");
    EXPECT_EQ(doc->Range()->Text(), "甲\xF0\xA0\x80\x80丙乙\r");
    sel->Text("\xF0\xA0\x80\x81丁");
    EXPECT_EQ(sel->Text(), "\xF0\xA0\x80\x81丁");
    EXPECT_EQ(sel->End() - sel->Start(), 2);
    doc->Close(savechanges::DoNotSave);
}

// Ranges taken from the kept paragraph offsets stand where they were taken after a change made through another
// object: each is read after the change, not when it was taken.
TEST_F(OfficePositions, RangesTakenBeforeAChangeFollowTheirText) {
    struct Case {
        const char* change;
        std::function<void(const Ptr<Document>&)> apply;
    };
    const std::vector<Case> cases = {
        {"text inserted before", [](const Ptr<Document>& d) { d->Paragraphs()->Item(1)->Range()->InsertBefore("新"); }},
        {"paragraph deleted before",
         [](const Ptr<Document>& d) { d->Paragraphs()->Item(2)->Range()->Delete(); }},
        {"paragraph added by the selection",
         [this](const Ptr<Document>& d) {
             d->Range(0, 0)->Select();
             app->Selection()->InsertAfter("首\r");
         }},
        {"replaced through find",
         [this](const Ptr<Document>& d) {
             d->Range(0, 0)->Select();
             auto f = app->Selection()->Find();
             f->Text("甲");
             f->Replacement()->Text("甲甲");
             f->Wrap(wrap::Continue);
             FindExecuteArgs a;
             a.Replace = replace::All;
             f->Execute(a);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        auto doc = app->Documents()->Add();
        doc->Range()->InsertAfter("甲一\r乙二\r丙三\r丁四");
        doc->Activate();
        // Positions asked twice at one count: the layout is read and kept.
        ASSERT_EQ(doc->Range()->End(), 12);
        ASSERT_EQ(doc->Range()->End(), 12);
        auto third = doc->Paragraphs()->Item(3)->Range();
        auto piece = doc->Range(6, 8);  // 丙三
        c.apply(doc);
        EXPECT_EQ(third->Text(), "丙三\r");
        EXPECT_EQ(piece->Text(), "丙三");
        const long start = piece->Start();
        EXPECT_EQ(doc->Range(start, start + 2)->Text(), "丙三");
        third->Select();
        EXPECT_EQ(app->Selection()->Text(), "丙三\r");
        doc->Close(savechanges::DoNotSave);
    }
}

}  // namespace
