#include "platform/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

namespace platform {
namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name;  // name inside the archive
    fs::path file;     // file on disk; empty for a folder entry
    time_t mtime = 0;
};

fs::path FromRoot(const std::string& name, const std::string& rootFolder) {
    fs::path p(name);
    if (p.is_relative() && !rootFolder.empty()) p = fs::path(rootFolder) / p;
    return p.lexically_normal();
}

// The name a file gets inside the archive when folder names are kept: relative to the root folder when it lies
// below it, otherwise its path without the leading "/".
std::string StoredPath(const fs::path& file, const std::string& rootFolder) {
    if (!rootFolder.empty()) {
        fs::path rel = file.lexically_relative(fs::path(rootFolder).lexically_normal());
        if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    }
    return file.relative_path().generic_string();
}

// Collects what to pack. Returns false when two files would be stored under one name.
bool Collect(const fs::path& path, const std::string& rootFolder, bool junk, bool recurse, std::vector<Entry>& entries,
             std::set<std::string>& taken) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return true;  // names no file: passed over
    auto add = [&](Entry e) {
        if (!taken.insert(e.name).second) return false;
        entries.push_back(std::move(e));
        return true;
    };
    if (S_ISREG(st.st_mode)) {
        std::string name = junk ? path.filename().string() : StoredPath(path, rootFolder);
        return add({name, path, st.st_mtime});
    }
    if (!S_ISDIR(st.st_mode) || !recurse) return true;
    if (!junk) {
        std::string name = StoredPath(path, rootFolder);
        if (!name.empty() && !add({name + "/", {}, st.st_mtime})) return false;
    }
    std::error_code ec;
    std::vector<fs::path> children;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) children.push_back(it->path());
    std::sort(children.begin(), children.end());
    for (const auto& child : children)
        if (!Collect(child, rootFolder, junk, recurse, entries, taken)) return false;
    return true;
}

// The archive path itself when it is free, else "<stem> (n)<ext>". The name is reserved by creating it empty, so
// two callers never pick the same one.
int ReserveFreeName(const fs::path& wanted, fs::path& chosen) {
    for (int n = 1; n < 10000; ++n) {
        fs::path candidate = wanted;
        if (n > 1)
            candidate.replace_filename(wanted.stem().string() + " (" + std::to_string(n) + ")" +
                                       wanted.extension().string());
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            chosen = candidate;
            return kZipOk;
        }
        if (errno != EEXIST) return kZipCreate;
    }
    return kZipCreate;
}

void Progress(zip_t*, double, void* state) {
    auto* pump = static_cast<const std::function<void()>*>(state);
    if (*pump) (*pump)();
}

}  // namespace

int32_t CreateZipArchive(int16_t nameCount, const std::string& archivePath, const std::vector<std::string>& names,
                         int16_t junkDirectories, int16_t recurse, int16_t update, int16_t freshen,
                         const std::string& rootFolder, std::string* archiveWritten,
                         const std::function<void()>& pump) {
    if (archiveWritten) archiveWritten->clear();
    if (nameCount < 0 || nameCount > kZipNameListSize || static_cast<size_t>(nameCount) > names.size() ||
        archivePath.empty())
        return kZipParameters;

    std::vector<Entry> entries;
    std::set<std::string> taken;
    for (int i = 0; i < nameCount; ++i) {
        if (names[i].empty() || std::find(std::begin(kZipPlaceholderNames), std::end(kZipPlaceholderNames),
                                          std::string_view(names[i])) != std::end(kZipPlaceholderNames))
            continue;
        if (!Collect(FromRoot(names[i], rootFolder), rootFolder, junkDirectories != 0, recurse != 0, entries, taken))
            return kZipParameters;
    }
    if (entries.empty()) return kZipNothingToDo;

    const fs::path wanted = FromRoot(archivePath, rootFolder);
    const bool modify = update != 0 || freshen != 0;
    fs::path target = wanted;
    bool reserved = false;
    if (!modify) {
        if (int status = ReserveFreeName(wanted, target); status != kZipOk) return status;
        reserved = true;
    }
    auto dropReservation = [&] {
        if (reserved) unlink(target.c_str());
    };

    int error = 0;
    // A reserved name is an empty file: it is ours, its contents are ignored.
    zip_t* archive = zip_open(target.c_str(), reserved ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CREATE, &error);
    if (!archive) {
        dropReservation();
        return error == ZIP_ER_MEMORY ? kZipMemory : kZipCreate;
    }

    int changed = 0;
    for (const auto& e : entries) {
        zip_int64_t existing = modify ? zip_name_locate(archive, e.name.c_str(), 0) : -1;
        if (modify) {
            if (existing < 0 && freshen != 0) continue;
            if (existing >= 0) {
                zip_stat_t st;
                // Entry times are stored to two seconds: only a file newer by more than that is newer.
                if (zip_stat_index(archive, existing, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME) &&
                    e.mtime - st.mtime < 2)
                    continue;
            }
        }
        zip_source_t* source = e.file.empty() ? nullptr : zip_source_file_create(e.file.c_str(), 0, -1, nullptr);
        if (!e.file.empty() && !source) {
            zip_discard(archive);
            dropReservation();
            return kZipOpen;
        }
        zip_int64_t index;
        if (e.file.empty()) {
            index = existing >= 0 ? existing : zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_GUESS);
        } else if (existing >= 0) {
            index = zip_file_replace(archive, existing, source, 0) == 0 ? existing : -1;
        } else {
            index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_GUESS);
        }
        if (index < 0) {
            if (source) zip_source_free(source);
            zip_discard(archive);
            dropReservation();
            return kZipWrite;
        }
        zip_file_set_mtime(archive, index, e.mtime, 0);
        ++changed;
    }
    if (changed == 0) {
        zip_discard(archive);
        dropReservation();
        return kZipNothingToDo;
    }

    zip_register_progress_callback_with_state(archive, 0.05, Progress, nullptr,
                                              const_cast<std::function<void()>*>(&pump));
    if (zip_close(archive) != 0) {
        zip_error_t* err = zip_get_error(archive);
        int code = zip_error_code_zip(err);
        // A file that cannot be read only shows when the archive is written.
        int32_t status = (code == ZIP_ER_OPEN || code == ZIP_ER_READ) ? kZipOpen : kZipWrite;
        zip_discard(archive);
        dropReservation();
        return status;
    }
    if (archiveWritten) *archiveWritten = target.string();
    return kZipOk;
}

}  // namespace platform
