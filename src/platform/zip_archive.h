#pragma once
// Packing documents into zip archives (over libzip).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Results of CreateZipArchive: the status numbers of the zip library interface the engines were written against.
enum ZipStatus : int32_t {
    kZipOk = 0,
    kZipMemory = 4,
    kZipNothingToDo = 12,  // no name of the list named a file, or nothing was newer (update/freshen)
    kZipWrite = 14,
    kZipCreate = 15,      // the archive could not be created or opened
    kZipParameters = 16,  // bad count or archive path, or two files would be stored under one name
    kZipOpen = 18,        // a file to pack could not be read
};

// The name list holds at most this many names.
constexpr int kZipNameListSize = 100;

// Placeholders the engines put first in the name list; they never name a document, so they are never packed,
// even when the root folder holds a file of that name.
inline constexpr const char* kZipPlaceholderNames[] = {"querty", "xzaeec"};

// Packs the first `nameCount` names of `names` into the archive at `archivePath`. Names that name no file, and
// the placeholders, are passed over; relative names and a relative archive path are taken from `rootFolder`. Entry names are UTF-8 (the
// zip UTF-8 flag is set for non-ASCII names). `junkDirectories` != 0 stores each file under its file name alone;
// `recurse` != 0 packs folders with their contents. With `update` and `freshen` 0 an existing archive is never
// touched: the archive gets the next free name "<stem> (2).zip", "(3)"… and `archiveWritten` tells which path was
// written. `update` adds new files and replaces entries whose file is newer; `freshen` only replaces entries whose
// file is newer. `pump` is called now and then while the archive is written, so the window stays responsive.
int32_t CreateZipArchive(int16_t nameCount, const std::string& archivePath, const std::vector<std::string>& names,
                         int16_t junkDirectories, int16_t recurse, int16_t update, int16_t freshen,
                         const std::string& rootFolder, std::string* archiveWritten = nullptr,
                         const std::function<void()>& pump = {});

}  // namespace platform
