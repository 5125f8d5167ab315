#pragma once
// A compound file (the container of a Word 97 .doc, and of an encrypted package), read without trusting it.
//
// Every sector number, chain and length is checked against the file before it is used: a chain that leaves the
// file, loops or is shorter than its stream, a directory tree that loops, a header with impossible values — each
// makes that part unreadable, never a read outside the file, a loop or a crash. Streams are read on demand, so a
// large file is never held whole in memory.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace word {

class CompoundFile {
public:
    // One entry of the directory as stored (the tree links, the kind, where its data starts).
    struct Entry {
        std::u16string name;
        std::uint8_t type = 0;  // 1 storage, 2 stream, 5 root
        std::uint32_t left = 0xFFFFFFFF, right = 0xFFFFFFFF, child = 0xFFFFFFFF;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
        std::string raw;  // the 128 bytes as stored
    };

    // Nullopt when the file cannot be read or is no compound file this reader can walk.
    static std::optional<CompoundFile> OpenFile(const std::string& path);
    static std::optional<CompoundFile> OpenBytes(std::string bytes);

    // The directory as stored, in index order.
    const std::vector<Entry>& Entries() const { return entries_; }
    // The index of the root storage's child stream named `name` (compared without case, as the format
    // does), or -1. Streams inside sub-storages (an embedded object's own document) are not found.
    int FindRootStream(const std::string& name) const;
    // The size of entry `index`'s stream.
    std::uint64_t Size(int index) const;
    // `n` bytes from `offset` of entry `index`'s stream; false when any of them lies outside the stream or its
    // chain (nothing is read then).
    bool Read(int index, std::uint64_t offset, std::size_t n, std::string& out) const;
    // The whole stream, when it is no larger than `limit`.
    std::optional<std::string> ReadAll(int index, std::uint64_t limit) const;

private:
    struct Source;
    bool Load();
    bool Chain(std::uint32_t start, const std::vector<std::uint32_t>& table, std::uint64_t limit,
               std::vector<std::uint32_t>& out) const;
    bool ReadRegular(const std::vector<std::uint32_t>& chain, std::uint64_t offset, std::size_t n, char* out) const;

    std::shared_ptr<Source> src_;
    std::uint64_t fileSize_ = 0;
    std::uint32_t sectorSize_ = 512;
    std::uint32_t miniCutoff_ = 4096;
    std::uint64_t sectorCount_ = 0;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::vector<std::uint32_t> miniChain_;  // the root's chain: where the mini stream lies
    std::uint64_t miniSize_ = 0;
    std::vector<Entry> entries_;
    mutable std::vector<std::optional<std::vector<std::uint32_t>>> chains_;  // per entry, found on first read
};

}  // namespace word
