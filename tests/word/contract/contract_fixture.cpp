/*
 * Gives each contract test a fresh application for the backend named by the test parameter and a
 * temporary directory of its own, and removes both afterwards. The helpers form a round trip:
 * NewDocument fills a document, SaveAndClose writes it and returns the path, Open loads that path
 * again.
 */
#include "contract_fixture.h"

#include <unistd.h>

namespace word_contract {

using namespace word;

void WordContract::SetUp() {
    app = MakeApplication(GetParam());
    ASSERT_NE(app, nullptr);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps runs side by side apart; slashes are replaced below because they would
    // make nested directories.
    std::string leaf =
        std::string("orvanta_word_") + GetParam() + "_" + std::to_string(::getpid()) + "_" + info->name();
    for (char& c : leaf)
        if (c == '/') c = '_';
    dir = std::filesystem::temp_directory_path() / leaf;
    // Clears leftovers of an earlier run that had the same name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

void WordContract::TearDown() {
    if (app) {
        try {
            // An error from quitting is swallowed so that the directory is still removed.
            app->Quit(savechanges::DoNotSave);
        } catch (const Error&) {}
    }
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

Ptr<Document> WordContract::NewDocument(const std::vector<std::string>& paragraphs) {
    auto doc = app->Documents()->Add();
    std::string text;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        // Separators only between paragraphs, as the new document already has a final mark: {"a",
        // "b"} is inserted as "a\rb".
        if (i) text += "\r";
        text += paragraphs[i];
    }
    doc->Range()->InsertAfter(text);
    return doc;
}

std::string WordContract::SaveAndClose(const Ptr<Document>& doc, const std::string& name, const std::string& password,
                                       const std::string& writePassword) {
    const std::string path = (dir / (name + ".docx")).string();
    SaveAsArgs a;
    a.FileName = path;
    a.FileFormat = format::XmlDocument;
    a.Password = password;
    a.WritePassword = writePassword;
    doc->SaveAs(a);
    // The file has just been written, so closing has nothing left to save.
    doc->Close(savechanges::DoNotSave);
    return path;
}

Ptr<Document> WordContract::Open(const std::string& path, const std::string& password,
                                 const std::string& writePassword) {
    OpenArgs a;
    a.FileName = path;
    a.ReadOnly = False;
    // An empty password is left out of the arguments altogether.
    if (!password.empty()) a.PasswordDocument = password;
    if (!writePassword.empty()) a.WritePasswordDocument = writePassword;
    a.Revert = True;
    a.Visible = False;
    return app->Documents()->Open(a);
}

// Flattens blocks in reading order: a block with rows contributes its cells, row by row and nested
// ones included, and its own text is ignored.
std::vector<std::string> ParagraphsOf(const std::vector<Block>& blocks) {
    std::vector<std::string> out;
    for (const Block& b : blocks) {
        if (b.rows.empty()) {
            out.push_back(b.text);
            continue;
        }
        for (const auto& row : b.rows)
            for (const auto& cell : row)
                for (const std::string& p : ParagraphsOf(cell)) out.push_back(p);
    }
    return out;
}

std::string WordContract::MainText(const Ptr<Document>& doc) {
    std::string t = doc->Range()->Text();
    // Drops one mark only, so an empty last paragraph still shows: "a\r\r" becomes "a\r".
    if (!t.empty() && t.back() == '\r') t.pop_back();
    return t;
}

}  // namespace word_contract
