#pragma once
// Reading the members of a zip package with every read capped: a member is read in chunks and refused as soon as
// it grows past the size cap, or past the ratio cap against its compressed size, so a size a zip header claims is
// never allocated and a compression bomb costs at most about one cap of memory. No engine, no XML here.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ooxml {

// The limits of one member read. A member is refused when its bytes (claimed or read) pass `memberBytes`, or when,
// past `ratioFloor` bytes, it holds more than `ratio` times its compressed size.
struct Caps {
    std::uint64_t memberBytes = 256ull << 20;
    std::uint64_t ratio = 200;
    std::uint64_t ratioFloor = 1ull << 20;
};

enum class ReadError {
    None,
    NotAZip,   // the file is no zip (or cannot be opened)
    Missing,   // no member of that name
    TooLarge,  // over the size or the ratio cap
    Damaged,   // the member's data cannot be read whole (a short or corrupt stream, a bad checksum)
};

// One opening of a zip file, read only.
class ZipReader {
public:
    static std::unique_ptr<ZipReader> Open(const std::string& path, ReadError* error = nullptr, Caps caps = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The member names in the zip's order.
    const std::vector<std::string>& Names() const { return names_; }
    bool Has(const std::string& name) const;
    // The name as stored of the member whose name equals `name` ignoring ASCII case ("" when none): part names of
    // a package are compared that way.
    std::string StoredName(const std::string& name) const;
    // The size the zip's directory claims for a member (nothing when there is no such member). A claim, not a fact.
    std::optional<std::uint64_t> ClaimedSize(const std::string& name) const;

    // The bytes of one member, read whole under the caps; nothing with `error` set otherwise.
    std::optional<std::string> Read(const std::string& name, ReadError* error = nullptr) const;
    // The bytes of one member handed to `sink` in chunks, under the caps; `sink` returns false to stop early (then
    // the read counts as done). False with `error` set when the member cannot be read whole.
    bool ReadChunks(const std::string& name, const std::function<bool(std::string_view)>& sink,
                    ReadError* error = nullptr) const;

    const Caps& caps() const { return caps_; }

private:
    ZipReader() = default;
    struct Zip;
    Zip* zip_ = nullptr;
    Caps caps_;
    std::vector<std::string> names_;
    std::map<std::string, std::uint64_t> index_;
};

// Replaces or adds members of the zip at `path` in place; untouched members are copied as stored (the same
// compressed bytes). False when the zip cannot be opened or written (then the file is as it was).
bool ReplaceMembers(const std::string& path, const std::map<std::string, std::string>& members);

// Writes a new zip at `to` with the members of `from` in the same order: those named in `replaced` with the given
// bytes, the others copied raw. False when `from` cannot be read or `to` cannot be written (nothing is left at
// `to` then).
bool WritePackageCopy(const std::string& from, const std::string& to,
                      const std::map<std::string, std::string>& replaced);

}  // namespace ooxml
