// Protection through a save on the real engine, for every protection type and every format a run saves
// to: kept where the format can hold it (checked by reopening, and in a package's settings), refused
// before anything is written where it cannot.
#include <filesystem>

#include <gtest/gtest.h>

#include "office_test_support.h"
#include "word/office/office_application.h"
#include "word/office/office_package.h"
#include "word/office/office_protection.h"

namespace {

using namespace word;
using office_test::TempFolder;
using word::office::OfficeApplication;

class OfficeProtectionSave : public ::testing::Test {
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
    Ptr<Document> Protected(long type, const std::string& password) {
        auto d = app->Documents()->Add();
        d->Range()->InsertAfter("受保护的正文");
        ProtectArgs p;
        p.Type = type;
        p.NoReset = False;
        p.Password = password;
        p.UseIRM = False;
        p.EnforceStyleLock = False;
        d->Protect(p);
        return d;
    }
    std::shared_ptr<OfficeApplication> app;
    TempFolder tmp;
};

// The attributes of w:documentProtection in a package's settings (empty when there is none).
office::HashAttributes SettingsProtection(const std::string& package) {
    office::HashAttributes out;
    const auto xml = office::ReadPackageMember(package, "word/settings.xml");
    if (!xml) return out;
    const size_t at = xml->find("<w:documentProtection");
    if (at == std::string::npos) return out;
    const std::string element = xml->substr(at, xml->find("/>", at) - at);
    for (size_t i = element.find(" w:"); i != std::string::npos; i = element.find(" w:", i + 1)) {
        const size_t eq = element.find("=\"", i), close = element.find('"', eq + 2);
        out[element.substr(i + 3, eq - i - 3)] = element.substr(eq + 2, close - eq - 2);
    }
    return out;
}

const long kTypes[] = {protection::AllowOnlyRevisions, protection::AllowOnlyComments, protection::AllowOnlyFormFields,
                       protection::AllowOnlyReading};
const char* const kEdit[] = {"trackedChanges", "comments", "forms", "readOnly"};

// The package formats hold every type with its password, through SaveAs and through Save in place.
TEST_F(OfficeProtectionSave, PackagesKeepEveryTypeAndItsPassword) {
    struct Format {
        const char* ext;
        long fileFormat;
    } formats[] = {{".docx", format::XmlDocument}, {".docm", format::XmlDocumentMacroEnabled}};
    for (const Format& f : formats) {
        for (long type : kTypes) {
            SCOPED_TRACE(std::string(f.ext) + " type " + std::to_string(type));
            const std::string path = tmp / ("p" + std::to_string(type) + f.ext);
            auto d = Protected(type, "锁pw");
            SaveAsArgs a;
            a.FileName = path;
            a.FileFormat = f.fileFormat;
            d->SaveAs(a);
            d->Close(savechanges::DoNotSave);

            // Reopened, marked changed and saved in place, as a run's closing save does.
            auto again = Open(path);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->ProtectionType(), type);
            again->Saved(False);
            again->Save();
            again->Close();

            const auto attrs = SettingsProtection(path);
            EXPECT_EQ(attrs.count("edit") ? attrs.at("edit") : "", kEdit[type]);
            EXPECT_TRUE(office::ProtectionPasswordMatches(attrs, "锁pw"));
            EXPECT_FALSE(office::ProtectionPasswordMatches(attrs, "锁PW"));

            auto back = Open(path);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->ProtectionType(), type);
            EXPECT_THROW(back->Unprotect(std::string("错的")), Error);
            EXPECT_EQ(back->ProtectionType(), type);
            back->Unprotect(std::string("锁pw"));
            EXPECT_EQ(back->ProtectionType(), protection::None);
            EXPECT_EQ(back->Range()->Text(), "受保护的正文\r");
            back->Close(savechanges::DoNotSave);
        }
    }
}

// What the engine cannot write in a format refuses the save with its own number, and no file is written;
// the one protection the Word 97 writer keeps (forms, without a password) survives.
TEST_F(OfficeProtectionSave, OtherFormatsRefuseWhatTheyCannotHold) {
    struct Format {
        const char* ext;
        long fileFormat;
    } formats[] = {{".doc", format::Document97}, {".rtf", format::Rtf}, {".txt", format::Text}};
    for (const Format& f : formats) {
        for (long type : kTypes) {
            for (const std::string password : {"", "pw"}) {
                SCOPED_TRACE(std::string(f.ext) + " type " + std::to_string(type) + " password '" + password + "'");
                const std::string path = tmp / ("p" + std::to_string(type) + password + f.ext);
                auto d = Protected(type, password);
                SaveAsArgs a;
                a.FileName = path;
                a.FileFormat = f.fileFormat;
                const bool kept =
                    std::string(f.ext) == ".doc" && type == protection::AllowOnlyFormFields && password.empty();
                if (!kept) {
                    try {
                        d->SaveAs(a);
                        ADD_FAILURE() << "saved without its protection";
                    } catch (const Error& e) {
                        EXPECT_EQ(e.Number(), errnum::ProtectionNotKept);
                    }
                    EXPECT_FALSE(std::filesystem::exists(path));
                    d->Close(savechanges::DoNotSave);
                    continue;
                }
                d->SaveAs(a);
                d->Close(savechanges::DoNotSave);
                auto back = Open(path);
                ASSERT_NE(back, nullptr);
                EXPECT_EQ(back->ProtectionType(), type);
                back->Close(savechanges::DoNotSave);
            }
        }
    }
}

}  // namespace
