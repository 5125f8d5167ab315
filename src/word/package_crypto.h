#pragma once
// An encrypted Word package opened here, without an engine: the compound file around it holds the encryption's
// description ("EncryptionInfo") and the package itself encrypted ("EncryptedPackage"). The password derives the
// key (agile encryption: AES with SHA-1/256/384/512, as current writers make it; standard encryption: AES-ECB
// with SHA-1, as older writers make it); a wrong password is told by the file's own verifier, never by a package
// that fails to read.
//
// The package comes out in memory only: a decrypted document never lies on disk. The password is neither kept
// nor written anywhere.
#include <optional>
#include <string>

#include "word/inventory.h"

namespace word {

// The file is a compound file that holds an encrypted package.
bool IsEncryptedPackage(const std::string& path);

// The package inside, as its zip bytes; nullopt when the file is no encrypted package this reader knows, the
// password is wrong, or the package would be larger than `limit` bytes.
std::optional<std::string> DecryptPackage(const std::string& path, const std::string& password,
                                          std::uint64_t limit = 1ULL << 30);

// The package inventory of an encrypted package opened with `password`, its openPassword set; `read` false when
// it cannot be opened with that password.
Inventory ReadEncryptedPackageInventory(const std::string& path, const std::string& password);

}  // namespace word
