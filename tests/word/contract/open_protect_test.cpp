// Contract: passwords, protection and read-only recommendation survive a save and act on open.
#include "contract_fixture.h"

namespace word_contract {
namespace {

using namespace word;

// Open answers a refused password with a null pointer, not with an exception, so an Error thrown
// on either wrong attempt would fail this test.
TEST_P(WordContract, OpenWithRightAndWrongPassword) {
    auto doc = NewDocument({"机密内容"});
    const std::string path = SaveAndClose(doc, "secret", "pw-123");

    EXPECT_EQ(Open(path, "wrong"), nullptr);
    EXPECT_EQ(Open(path, "358"), nullptr);  // the dummy password of an empty field

    auto ok = Open(path, "pw-123");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(MainText(ok), "机密内容");
    // HasPassword tells of the password the document carries, so it stays True after the right one
    // has opened it.
    EXPECT_EQ(ok->HasPassword(), True);
    ok->Close(savechanges::DoNotSave);

    // A document without an open password ignores the one given.
    const std::string plain = SaveAndClose(NewDocument({"公开"}), "plain");
    auto p = Open(plain, "358");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->HasPassword(), False);
}

// The passwords are set on an open document and reach the file with Save, so each step is checked
// by opening the path again: first with both set, then with both cleared.
TEST_P(WordContract, PasswordsSetOnTheDocumentAndCleared) {
    const std::string path = SaveAndClose(NewDocument({"正文"}), "pw");
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->Password("abc");
    doc->WritePassword("def");
    doc->Save();
    doc->Close();

    EXPECT_EQ(Open(path), nullptr);
    // The second argument of Open is the open password and the third the modify password.
    // WriteReserved is True even when the right modify password was given.
    auto again = Open(path, "abc", "def");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->WriteReserved(), True);
    again->Password("");
    again->WritePassword("");
    again->Save();
    again->Close();

    auto open = Open(path);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->HasPassword(), False);
    EXPECT_EQ(open->WriteReserved(), False);
}

TEST_P(WordContract, ModifyPasswordSetOnTheDocumentAndCleared) {
    const std::string path = SaveAndClose(NewDocument({"正文"}), "modify");
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->WritePassword("改动");
    doc->Save();
    doc->Close();

    // Without the modify password the document opens, but may not be saved in place.
    auto readOnly = Open(path);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(readOnly->WriteReserved(), True);
    // The edit itself is accepted in memory and only Save throws. The close then has to drop the
    // edit, or closing would try to write the reserved file.
    readOnly->Range()->InsertAfter("改");
    EXPECT_THROW(readOnly->Save(), Error);
    readOnly->Close(savechanges::DoNotSave);

    auto again = Open(path, "", "改动");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->WriteReserved(), True);
    again->Range()->InsertAfter("再改");
    again->Save();  // saved with the password it has
    again->Close();
    auto still = Open(path, "", "改动");
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->WriteReserved(), True);
    // A search in the whole text, not a comparison, so the check holds wherever the engine puts
    // the added text around the last paragraph mark.
    EXPECT_NE(std::string(still->Range()->Text()).find("再改"), std::string::npos);
    still->WritePassword("");
    still->Save();
    still->Close();

    auto open = Open(path);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->WriteReserved(), False);
    open->Close(savechanges::DoNotSave);
}

// Protection is followed through three states of one file: protected and saved, unprotected and
// saved in place, then opened once more to see that it stayed off.
TEST_P(WordContract, ProtectionWithPasswordSurvivesSaveAndUnprotectChecksIt) {
    auto doc = NewDocument({"受保护的文字"});
    ProtectArgs p;
    p.Type = protection::AllowOnlyComments;
    p.NoReset = False;
    p.Password = "lock";
    p.UseIRM = False;
    p.EnforceStyleLock = False;
    doc->Protect(p);
    EXPECT_EQ(doc->ProtectionType(), protection::AllowOnlyComments);
    const std::string path = SaveAndClose(doc, "protected");

    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ProtectionType(), protection::AllowOnlyComments);
    // A wrong password must throw and also leave the protection on, which the next line checks.
    EXPECT_THROW(d->Unprotect(std::string("nope")), Error);
    EXPECT_EQ(d->ProtectionType(), protection::AllowOnlyComments);
    // A second protection is refused while the first is on.
    EXPECT_THROW(d->Protect(p), Error);
    d->Unprotect(std::string("lock"));
    EXPECT_EQ(d->ProtectionType(), protection::None);
    d->Save();
    d->Close();

    auto e = Open(path);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ProtectionType(), protection::None);
}

// The flag is off on a new document. Once set and saved it is only a recommendation: Open still
// returns the document.
TEST_P(WordContract, ReadOnlyRecommendedRoundTrip) {
    auto doc = NewDocument({"x"});
    EXPECT_EQ(doc->ReadOnlyRecommended(), False);
    doc->ReadOnlyRecommended(True);
    const std::string path = SaveAndClose(doc, "ror");
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ReadOnlyRecommended(), True);
}

TEST_P(WordContract, DamagedFileGivesNoDocument) {
    const std::string path = (dir / "broken.docx").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The file begins with the signature of a ZIP archive, as a real docx does, so an engine
        // that looks only at the first bytes has to notice the damage later. The space after \x04
        // ends the hex escape.
        std::fputs("PK\x03\x04 this is not a document", f);
        // Closed before Open is called, so that the bytes are flushed to disk.
        std::fclose(f);
    }
    Ptr<Document> d;
    try {
        d = Open(path);
    } catch (const Error&) {
        d = nullptr;  // a refusal as an error is no document too
    }
    EXPECT_EQ(d, nullptr);
}

}  // namespace
}  // namespace word_contract
