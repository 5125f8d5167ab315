// Encrypted packages opened here: a real agile-encrypted file from another writer opened with its password and
// refused with any other, its package checked by an unzip that shares nothing with the reader; and files that
// only claim to be encrypted refused without a crash.
#include "word/package_crypto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fixtures.h"
#include "support/hand_made_docx.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FixtureDocuments;

const fs::path kEncrypted = FixtureDocuments() / "bug53475-password-is-pass.docx";

TEST(PackageCrypto, OpensAnAgilePackageWithItsPasswordOnly) {
    ASSERT_TRUE(word::IsEncryptedPackage(kEncrypted.string()));
    const auto package = word::DecryptPackage(kEncrypted.string(), "pass");
    ASSERT_TRUE(package);
    testing_support::TempFolder folder;
    const fs::path plain = folder.path() / "plain.docx";
    std::ofstream(plain, std::ios::binary) << *package;
    const std::string document = testing_support::PackagePart(plain.string(), "word/document.xml");
    EXPECT_NE(document.find("<w:body>"), std::string::npos) << document.substr(0, 200);

    const word::Inventory inv = word::ReadEncryptedPackageInventory(kEncrypted.string(), "pass");
    EXPECT_TRUE(inv.read);
    EXPECT_TRUE(inv.openPassword);
    EXPECT_EQ(inv.paragraphs.empty(), testing_support::PartText(document).empty());

    for (const char* wrong : {"", "Pass", "pass ", "密码"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(word::DecryptPackage(kEncrypted.string(), wrong));
        EXPECT_FALSE(word::ReadEncryptedPackageInventory(kEncrypted.string(), wrong).read);
    }
    // The package is never taken larger than asked for.
    EXPECT_FALSE(word::DecryptPackage(kEncrypted.string(), "pass", package->size() - 1));
}

TEST(PackageCrypto, WhatIsNoEncryptedPackageIsRefused) {
    testing_support::TempFolder folder;
    const fs::path plain = folder.path() / "plain.docx";
    testing_support::HandMadeDocx(plain, testing_support::Para("正文"));
    const fs::path doc = FixtureDocuments() / "simple-table.doc";
    const fs::path truncated = folder.path() / "truncated.docx";
    {
        std::ifstream in(kEncrypted, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
    }
    for (const fs::path& p : {plain, doc, truncated, folder.path() / "missing.docx"}) {
        SCOPED_TRACE(p.string());
        EXPECT_FALSE(word::DecryptPackage(p.string(), "pass"));
        EXPECT_FALSE(word::ReadEncryptedPackageInventory(p.string(), "pass").read);
    }
    EXPECT_FALSE(word::IsEncryptedPackage(plain.string()));
    EXPECT_FALSE(word::IsEncryptedPackage(doc.string()));
}

}  // namespace
