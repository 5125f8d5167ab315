/*
 * Reads streams out of a compound file, a container whose contents lie in sectors chained through
 * an allocation table. OpenFile and OpenBytes set the source and its size, then Load reads the
 * tables and the directory; if that fails the caller gets nullopt. FindRootStream yields a
 * directory index for Size, Read and ReadAll. Read takes large streams straight from their sectors
 * and small ones from the mini stream, itself a chain of regular sectors, and remembers each chain
 * it has walked.
 */
#include "word/compound_file.h"

#include <algorithm>
#include <cstring>

namespace word {

namespace {

// Lies above any usable sector number, so Chain must test for it before its range check.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
// Far beyond any real document's directory; a hostile header cannot make the reader walk more.
constexpr std::size_t kMaxEntries = 1u << 16;

// Going through unsigned char keeps a byte of 0x80 or more from being sign-extended. The low byte
// comes first whatever the host's order: FE FF gives 0xFFFE.
std::uint16_t U16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}
std::uint32_t U32(const char* p) {
    return U16(p) | (static_cast<std::uint32_t>(U16(p + 2)) << 16);
}

// Folds ASCII letters alone; other characters must match exactly in FindRootStream.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

// Bytes come from memory or from an open file, as fromFile says. The stream is mutable because a
// const read still moves its position; for the same reason two reads must not overlap.
struct CompoundFile::Source {
    std::string bytes;
    mutable std::ifstream file;
    bool fromFile = false;

    bool ReadAt(std::uint64_t offset, std::size_t n, char* out) const {
        if (!fromFile) {
            // Offset is tested first, so the subtraction cannot wrap, and no sum is formed that
            // could overflow.
            if (offset > bytes.size() || n > bytes.size() - offset) return false;
            std::memcpy(out, bytes.data() + offset, n);
            return true;
        }
        // An earlier read past the end leaves the stream in a failed state, in which the seek
        // would fail too.
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(out, static_cast<std::streamsize>(n));
        return static_cast<std::size_t>(file.gcount()) == n;
    }
};

std::optional<CompoundFile> CompoundFile::OpenFile(const std::string& path) {
    CompoundFile cf;
    cf.src_ = std::make_shared<Source>();
    cf.src_->fromFile = true;
    cf.src_->file.open(path, std::ios::binary);
    if (!cf.src_->file) return std::nullopt;
    cf.src_->file.seekg(0, std::ios::end);
    const auto end = cf.src_->file.tellg();
    // tellg gives -1 on failure, which would turn into a huge size in the unsigned field.
    if (end < 0) return std::nullopt;
    cf.fileSize_ = static_cast<std::uint64_t>(end);
    if (!cf.Load()) return std::nullopt;
    return cf;
}

std::optional<CompoundFile> CompoundFile::OpenBytes(std::string bytes) {
    CompoundFile cf;
    cf.src_ = std::make_shared<Source>();
    // The size must be taken before the string is moved away.
    cf.fileSize_ = bytes.size();
    cf.src_->bytes = std::move(bytes);
    if (!cf.Load()) return std::nullopt;
    return cf;
}

// Follows `start` through `table` until the end of the chain or `limit` sectors, which is all the caller needs.
// A sector outside the file or the table, or a chain that comes back on itself, makes the chain unreadable.
bool CompoundFile::Chain(std::uint32_t start, const std::vector<std::uint32_t>& table, std::uint64_t limit,
                         std::vector<std::uint32_t>& out) const {
    out.clear();
    std::vector<bool> seen(table.size(), false);
    // With table[5] = 9 and table[9] the end mark, start 5 gives {5, 9}. Reaching the limit and
    // ending early both return true, so a caller that needs a certain length must check
    // out.size().
    for (std::uint32_t s = start; s != kEndOfChain && out.size() < limit;) {
        if (s >= table.size() || seen[s]) return false;
        seen[s] = true;
        out.push_back(s);
        s = table[s];
    }
    return true;
}

bool CompoundFile::ReadRegular(const std::vector<std::uint32_t>& chain, std::uint64_t offset, std::size_t n,
                               char* out) const {
    while (n > 0) {
        // With 512-byte sectors, 400 bytes from offset 700 are read as 324 bytes from position 188
        // of the second sector in the chain, then 76 from the start of the third.
        const std::uint64_t index = offset / sectorSize_;
        if (index >= chain.size()) return false;
        const std::uint32_t within = static_cast<std::uint32_t>(offset % sectorSize_);
        const std::size_t take = std::min<std::size_t>(n, sectorSize_ - within);
        // The header takes up one whole sector in front of sector 0, hence the + 1: sector 3
        // starts at byte 2048 when sectors are 512 bytes.
        const std::uint64_t at = (static_cast<std::uint64_t>(chain[index]) + 1) * sectorSize_ + within;
        // The last sector of a file may be cut short; what lies past the end was never written.
        if (at >= fileSize_) return false;
        const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(take, fileSize_ - at));
        if (!src_->ReadAt(at, have, out)) return false;
        std::memset(out + have, 0, take - have);
        out += take;
        offset += take;
        n -= take;
    }
    return true;
}

// The order is fixed: the header gives the sector size, the allocation table is needed to follow
// the directory's chain, and the root entry locates the mini stream. Damage up to the directory
// fails the load; damage to the mini stream or its table just leaves small streams unreadable.
bool CompoundFile::Load() {
    char h[512];
    if (fileSize_ < 512 || !src_->ReadAt(0, 512, h)) return false;
    static const unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(h, kMagic, 8) != 0 || U16(h + 0x1C) != 0xFFFE) return false;
    const std::uint16_t shift = U16(h + 0x1E);
    if (shift != 9 && shift != 12) return false;
    // The exponent of the mini sector size, 2^6 = 64, which the code below and Read use as a fixed
    // number.
    if (U16(h + 0x20) != 6) return false;
    sectorSize_ = 1u << shift;
    miniCutoff_ = U32(h + 0x38);
    if (miniCutoff_ == 0 || miniCutoff_ > (1u << 20)) return false;
    // Rounds up so that a cut last sector counts, then takes off the header: 1300 bytes in
    // 512-byte sectors give 3 - 1 = 2.
    sectorCount_ = (fileSize_ + sectorSize_ - 1) / sectorSize_ - 1;
    const std::uint32_t perSector = sectorSize_ / 4;

    // The allocation table's sectors: 109 in the header, the rest in a chain of their own.
    const std::uint32_t fatSectors = U32(h + 0x2C);
    // Bounds the list and the reservation below by what the file can hold.
    if (fatSectors > sectorCount_) return false;
    std::vector<std::uint32_t> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(h + 0x4C + 4 * i));
    std::uint32_t difat = U32(h + 0x44);
    std::vector<char> sector(sectorSize_);
    // Each of these sectors carries table sector numbers in all slots but the last, which links to
    // the next one: 127 numbers and a link for 512 bytes. The range test also catches a chain that
    // ends before the list is full.
    for (std::uint64_t hops = 0; fatList.size() < fatSectors; ++hops) {
        if (difat >= sectorCount_ || hops > sectorCount_) return false;
        if (!src_->ReadAt((static_cast<std::uint64_t>(difat) + 1) * sectorSize_, sectorSize_, sector.data()))
            return false;
        for (std::uint32_t i = 0; i + 1 < perSector && fatList.size() < fatSectors; ++i)
            fatList.push_back(U32(sector.data() + 4 * i));
        difat = U32(sector.data() + sectorSize_ - 4);
    }
    fat_.reserve(static_cast<std::size_t>(fatSectors) * perSector);
    for (std::uint32_t s : fatList) {
        if (s >= sectorCount_) return false;
        const std::uint64_t at = (static_cast<std::uint64_t>(s) + 1) * sectorSize_;
        const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(sectorSize_, fileSize_ - at));
        // Entries missing from a cut sector then read as 0xFFFFFFFF, which Chain refuses as
        // outside the table.
        std::fill(sector.begin(), sector.end(), '\xFF');
        if (!src_->ReadAt(at, have, sector.data())) return false;
        for (std::uint32_t i = 0; i < perSector; ++i) fat_.push_back(U32(sector.data() + 4 * i));
    }
    // Entries past the file's sectors point nowhere: cut the table there.
    if (fat_.size() > sectorCount_) fat_.resize(static_cast<std::size_t>(sectorCount_));

    // The directory.
    std::vector<std::uint32_t> dirChain;
    // An entry takes 128 bytes, so for 512-byte sectors the limit is 16385 sectors. A longer
    // directory is cut there, not refused.
    if (!Chain(U32(h + 0x30), fat_, kMaxEntries * 128 / sectorSize_ + 1, dirChain) || dirChain.empty()) return false;
    const std::size_t count = dirChain.size() * sectorSize_ / 128;
    std::string dir(count * 128, '\0');
    if (!ReadRegular(dirChain, 0, dir.size(), dir.data())) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const char* e = dir.data() + i * 128;
        Entry entry;
        entry.raw.assign(e, 128);
        const std::uint16_t nameBytes = U16(e + 0x40);
        // The stored length counts the closing null: 10 bytes give four characters. The bound of
        // 62 keeps the loop inside the 64-byte name field, whatever length is stored.
        for (unsigned k = 0; k + 2u < nameBytes && k < 62u; k += 2) entry.name.push_back(U16(e + k));
        entry.type = static_cast<std::uint8_t>(e[0x42]);
        entry.left = U32(e + 0x44);
        entry.right = U32(e + 0x48);
        entry.child = U32(e + 0x4C);
        entry.start = U32(e + 0x74);
        entry.size = U32(e + 0x78);
        // Version 3 files may hold garbage in the size's high half.
        if (sectorSize_ == 4096) entry.size |= static_cast<std::uint64_t>(U32(e + 0x7C)) << 32;
        entries_.push_back(std::move(entry));
    }
    // Entry 0 must be the root: its child starts the search in FindRootStream and its own chain
    // holds the mini stream.
    if (entries_.empty() || entries_[0].type != 5) return false;
    // A slot without a value means the chain has not been walked yet; an empty chain means it was
    // walked and came out empty or unusable.
    chains_.assign(entries_.size(), std::nullopt);

    // The mini stream (in the root's chain) and its own allocation table.
    miniSize_ = entries_[0].size;
    // The chain has to cover the stated size. If it does not, the size becomes 0, which also
    // empties the mini table further down.
    if (miniSize_ > 0 && (!Chain(entries_[0].start, fat_, sectorCount_, miniChain_) ||
                          miniChain_.size() * static_cast<std::uint64_t>(sectorSize_) < miniSize_))
        miniChain_.clear(), miniSize_ = 0;
    const std::uint32_t miniFatSectors = U32(h + 0x40);
    std::vector<std::uint32_t> miniFatChain;
    if (miniFatSectors > 0 && miniFatSectors <= sectorCount_ &&
        Chain(U32(h + 0x3C), fat_, miniFatSectors, miniFatChain)) {
        std::string bytes(miniFatChain.size() * sectorSize_, '\0');
        if (ReadRegular(miniFatChain, 0, bytes.size(), bytes.data()))
            for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) miniFat_.push_back(U32(bytes.data() + i));
    }
    // Mini sectors beyond the mini stream point nowhere.
    const std::uint64_t miniSectors = miniSize_ / 64 + (miniSize_ % 64 ? 1 : 0);
    // A mini stream of 130 bytes has three mini sectors, the last one partly used, so three
    // entries stay.
    if (miniFat_.size() > miniSectors) miniFat_.resize(static_cast<std::size_t>(miniSectors));
    return true;
}

// Returns the directory index, or -1 when no stream matches. The name is widened byte by byte, so
// a multi-byte UTF-8 character would not match its UTF-16 form.
int CompoundFile::FindRootStream(const std::string& name) const {
    std::u16string want;
    for (char c : name) want.push_back(Lower(static_cast<char16_t>(static_cast<unsigned char>(c))));
    // The root's children are a tree through left and right: walk it with a stack and a visited mark, so a
    // tree that loops ends.
    std::vector<bool> seen(entries_.size(), false);
    std::vector<std::uint32_t> stack{entries_[0].child};
    while (!stack.empty()) {
        const std::uint32_t i = stack.back();
        stack.pop_back();
        if (i == kNoStream || i >= entries_.size() || seen[i]) continue;
        seen[i] = true;
        const Entry& e = entries_[i];
        if (e.type == 2 && e.name.size() == want.size()) {
            bool same = true;
            for (std::size_t k = 0; k < want.size() && same; ++k) same = Lower(e.name[k]) == want[k];
            if (same) return static_cast<int>(i);
        }
        // The entry's child is not pushed, so streams inside nested storages are not found. Both
        // sides are visited without relying on the tree's sort order.
        stack.push_back(e.left);
        stack.push_back(e.right);
    }
    return -1;
}

// An index out of range, such as the -1 of a failed search, gives 0, just as an empty stream does.
std::uint64_t CompoundFile::Size(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return 0;
    return entries_[index].size;
}

// Index 0 is the root and is refused like any entry that is not a stream. The output is untouched
// if the checks fail, but may be partly filled if a later sector cannot be read.
bool CompoundFile::Read(int index, std::uint64_t offset, std::size_t n, std::string& out) const {
    if (index <= 0 || static_cast<std::size_t>(index) >= entries_.size() || entries_[index].type != 2) return false;
    const Entry& e = entries_[index];
    if (offset > e.size || n > e.size - offset) return false;
    const bool mini = e.size < miniCutoff_;
    auto& chain = chains_[index];
    if (!chain) {
        std::vector<std::uint32_t> c;
        const std::uint64_t unit = mini ? 64 : sectorSize_;
        // Rounds up to whole units: a 100-byte stream in the mini stream needs (100 + 63) / 64 =
        // 2.
        const std::uint64_t need = (e.size + unit - 1) / unit;
        if (e.size > 0 && !Chain(e.start, mini ? miniFat_ : fat_, need, c)) c.clear();
        // A chain shorter than its stream leaves the stream unreadable.
        if (c.size() < need) c.clear();
        // Failures are stored as well, as an empty chain, so a broken stream is walked once.
        chain = std::move(c);
    }
    if (chain->empty() && e.size > 0) return false;
    out.assign(n, '\0');
    if (!mini) return ReadRegular(*chain, offset, n, out.data());
    char* to = out.data();
    while (n > 0) {
        const std::uint64_t index64 = offset / 64;
        const std::uint32_t within = static_cast<std::uint32_t>(offset % 64);
        const std::size_t take = std::min<std::size_t>(n, 64 - within);
        // Positions are mapped twice: the stream's chain gives a place in the mini stream, and
        // ReadRegular maps that through miniChain_. Offset 70 with chain {4, 9} is 9 * 64 + 6 =
        // 582, byte 70 of the second 512-byte sector. The index needs no test, since the chain
        // covers the size checked above.
        const std::uint64_t at = static_cast<std::uint64_t>((*chain)[index64]) * 64 + within;
        if (at + take > miniSize_ || !ReadRegular(miniChain_, at, take, to)) return false;
        to += take;
        offset += take;
        n -= take;
    }
    return true;
}

std::optional<std::string> CompoundFile::ReadAll(int index, std::uint64_t limit) const {
    const std::uint64_t size = Size(index);
    // Tested before Read allocates the buffer. A bad index passes here with size 0 and is then
    // refused by Read.
    if (size > limit) return std::nullopt;
    std::string out;
    if (!Read(index, 0, static_cast<std::size_t>(size), out)) return std::nullopt;
    return out;
}

}  // namespace word
