/*
 * Reads the members of a zip through libzip with every read bounded, and writes changed copies of
 * packages. Opening a reader lists the names once and maps each to its entry index, and lookups
 * and reads then go through that map. Read collects what ReadChunks delivers, so the caps are
 * enforced in one place. The two writing functions share no state with the reader. They queue
 * sources on a libzip handle, and the bytes are written only when zip_close runs.
 */
#include "word/ooxml/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ooxml {

// Keeps the libzip handle type out of the header, which only declares this struct.
struct ZipReader::Zip {
    zip_t* z = nullptr;
};

namespace {

// Lets callers pass no error pointer when they need only success or failure.
void Set(ReadError* error, ReadError value) {
    if (error) *error = value;
}

// Folds ASCII letters only, independent of the locale, so the bytes of multi-byte UTF-8 names stay
// unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A libzip source over a copy of `bytes` that libzip frees; nullptr when it cannot be made.
zip_source_t* BufferSource(zip_t* z, const std::string& bytes) {
    // Must come from malloc, because libzip releases the buffer with free. One byte is asked for
    // when there are none, since malloc(0) may return null and would look like a failure.
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!copy) return nullptr;
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
    // Ownership passes to libzip only when the source is made, so the copy is freed here
    // otherwise.
    if (!src) std::free(copy);
    return src;
}

}  // namespace

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, ReadError* error, Caps caps) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!z) {
        Set(error, ReadError::NotAZip);
        return nullptr;
    }
    std::unique_ptr<ZipReader> reader(new ZipReader);
    // From here the reader's destructor closes the archive on every way out.
    reader->zip_ = new Zip{z};
    reader->caps_ = caps;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        reader->names_.push_back(name);
        // With duplicate names emplace keeps the first index, so reads by name get the first such
        // member while Names() lists both.
        reader->index_.emplace(name, static_cast<std::uint64_t>(i));
    }
    Set(error, ReadError::None);
    return reader;
}

ZipReader::~ZipReader() {
    // Discard rather than close, as a read-only opening has nothing to write back.
    if (zip_) zip_discard(zip_->z);
    delete zip_;
}

bool ZipReader::Has(const std::string& name) const { return index_.count(name) != 0; }

std::string ZipReader::StoredName(const std::string& name) const {
    // An exact match wins, so two members that differ only in case stay separately reachable.
    if (Has(name)) return name;
    const std::string want = Lower(name);
    for (const std::string& n : names_)
        if (n.size() == want.size() && Lower(n) == want) return n;
    return "";
}

std::optional<std::uint64_t> ZipReader::ClaimedSize(const std::string& name) const {
    const auto it = index_.find(name);
    zip_stat_t st;
    if (it == index_.end() || zip_stat_index(zip_->z, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    return st.size;
}

bool ZipReader::ReadChunks(const std::string& name, const std::function<bool(std::string_view)>& sink,
                           ReadError* error) const {
    const auto it = index_.find(name);
    if (it == index_.end()) {
        Set(error, ReadError::Missing);
        return false;
    }
    zip_stat_t st;
    // Both sizes are needed below: the full size for the end check, the compressed one for the
    // ratio.
    if (zip_stat_index(zip_->z, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_COMP_SIZE)) {
        Set(error, ReadError::Damaged);
        return false;
    }
    // The claim alone may refuse the member; it is never trusted for an allocation.
    if (st.size > caps_.memberBytes) {
        Set(error, ReadError::TooLarge);
        return false;
    }
    zip_file_t* f = zip_fopen_index(zip_->z, it->second, 0);
    if (!f) {
        Set(error, ReadError::Damaged);
        return false;
    }
    constexpr std::size_t kChunk = 64 * 1024;
    std::unique_ptr<char[]> buf(new char[kChunk]);
    std::uint64_t total = 0;
    ReadError result = ReadError::None;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buf.get(), kChunk);
        if (n < 0) {
            result = ReadError::Damaged;
            break;
        }
        if (n == 0) {
            // A stream that ends cleanly but at another length than claimed counts as damaged.
            if (total != st.size) result = ReadError::Damaged;
            break;
        }
        // Counted before the chunk reaches the sink, so the sink never receives bytes past a cap.
        // With the default ratio of 200, a member of 10,000 compressed bytes is refused once its
        // total reaches 2,000,200.
        total += static_cast<std::uint64_t>(n);
        // Divided, not multiplied: the compressed size is a claim too and may be made to overflow a product.
        if (total > caps_.memberBytes ||
            (total > caps_.ratioFloor && caps_.ratio && total / caps_.ratio > st.comp_size)) {
            result = ReadError::TooLarge;
            break;
        }
        // An early stop leaves the result at None, and the length check at the end of the stream
        // is then not made.
        if (!sink(std::string_view(buf.get(), static_cast<std::size_t>(n)))) break;
    }
    zip_fclose(f);
    Set(error, result);
    return result == ReadError::None;
}

std::optional<std::string> ZipReader::Read(const std::string& name, ReadError* error) const {
    std::string out;
    const auto claimed = ClaimedSize(name);
    // Reserve no more than a chunk's worth beyond what is read: the claim may lie.
    if (claimed && *claimed <= caps_.memberBytes) out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*claimed, 1u << 20)));
    // On failure the part already gathered is dropped, so callers get the whole member or nothing.
    if (!ReadChunks(name, [&](std::string_view chunk) {
            out.append(chunk);
            return true;
        }, error))
        return std::nullopt;
    return out;
}

bool ReplaceMembers(const std::string& path, const std::map<std::string, std::string>& members) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), 0, &code);
    if (!z) return false;
    for (const auto& [name, bytes] : members) {
        zip_source_t* src = BufferSource(z, bytes);
        if (!src) {
            zip_discard(z);
            return false;
        }
        // A negative index means no member has exactly this name, so it is added instead of
        // replaced.
        const zip_int64_t index = zip_name_locate(z, name.c_str(), 0);
        const bool ok = index >= 0 ? zip_file_replace(z, static_cast<zip_uint64_t>(index), src, 0) == 0
                                   : zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) >= 0;
        if (!ok) {
            // libzip takes over the source only when the call succeeds; after a failure it still
            // belongs to this function.
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    if (zip_close(z) != 0) {
        // A failed zip_close leaves the handle allocated, so it has to be discarded.
        zip_discard(z);
        return false;
    }
    return true;
}

bool WritePackageCopy(const std::string& from, const std::string& to,
                      const std::map<std::string, std::string>& replaced) {
    int code = 0;
    zip_t* src = zip_open(from.c_str(), ZIP_RDONLY, &code);
    if (!src) return false;
    // Truncation makes the copy start empty even if a zip is already there.
    zip_t* dst = zip_open(to.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!dst) {
        zip_discard(src);
        return false;
    }
    bool ok = true;
    const zip_int64_t n = zip_get_num_entries(src, 0);
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(src, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            ok = false;
            break;
        }
        const std::string name = st.name;
        // The loop follows the source's entries, so a name in `replaced` that the source lacks is
        // not added.
        const auto it = replaced.find(name);
        // Copied compressed, the member's bytes pass through as stored: nothing is inflated, so no cap applies.
        zip_source_t* s = it != replaced.end() ? BufferSource(dst, it->second)
                                               : zip_source_zip(dst, src, index, ZIP_FL_COMPRESSED, 0, -1);
        if (!s) {
            ok = false;
            break;
        }
        const zip_int64_t added = zip_file_add(dst, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            zip_source_free(s);
            ok = false;
            break;
        }
        // Sets the original method on a raw copy, so libzip does not recompress it with its
        // default one.
        if (it == replaced.end() && (st.valid & ZIP_STAT_COMP_METHOD))
            ok = zip_set_file_compression(dst, static_cast<zip_uint64_t>(added), st.comp_method, 0) == 0;
        if (ok && (st.valid & ZIP_STAT_MTIME)) zip_file_set_mtime(dst, static_cast<zip_uint64_t>(added), st.mtime, 0);
    }
    // The raw sources read from `src` during this close, so `src` may be discarded only
    // afterwards.
    if (ok && zip_close(dst) == 0) {
        zip_discard(src);
        return true;
    }
    zip_discard(dst);
    zip_discard(src);
    std::error_code ec;
    std::filesystem::remove(to, ec);
    return false;
}

}  // namespace ooxml
