/*
 * Decrypts a password-protected office package held in a compound file and can take its inventory
 * without writing the plain bytes to disk. DecryptPackage reads the EncryptionInfo stream, chooses
 * Agile or Standard by its version, and each of them derives a key from the password and checks it
 * against a stored verifier. Only after that check does DecryptStream run over the
 * EncryptedPackage stream, with a segment function supplied by the scheme. Failures on the way all
 * come back as nullopt, so a caller cannot tell a wrong password from a damaged or unsupported
 * file.
 */
#include "word/package_crypto.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>

#include "word/compound_file.h"

namespace word {

namespace {

using Bytes = std::string;

// The step in which the package is decrypted. In Agile the segment's number goes into its
// initialisation vector, so another size would give wrong vectors from the second segment on.
constexpr std::size_t kSegment = 4096;
// The format allows ten million rounds: more would only be a file that holds the reader up.
constexpr long kMaxSpinCount = 10'000'000;

// The caller makes sure that four bytes exist at `at`. Each goes through unsigned char first,
// because a negative char would be sign-extended and set all the higher bits.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Fixed byte order whatever the host's, since the result is hashed: 1 becomes 01 00 00 00.
Bytes PutLe32(std::uint32_t v) {
    return Bytes{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
                 static_cast<char>((v >> 24) & 0xFF)};
}

// The password as the format hashes it: UTF-16, little-endian, no terminator. Nullopt for text that is no UTF-8.
std::optional<Bytes> Utf16Le(const std::string& s) {
    Bytes out;
    // Writes one 16-bit unit, low byte first.
    auto unit = [&](std::uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; 0 marks a stray continuation byte or an invalid
        // lead, and a sequence cut off by the end of the text is refused too.
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return std::nullopt;
        // Masks off the length bits of the lead byte. For C3 A9, n is 2, the mask is 0x1F and
        // leaves 3, and the continuation byte adds 0x29, giving 0xE9, written as E9 00.
        std::uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t >> 6) != 2) return std::nullopt;
            cp = cp << 6 | (t & 0x3F);
        }
        i += n;
        if (cp >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which
            // gives the units D83D and DE00.
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

// The digests are OpenSSL's own static objects and are not freed. An unknown name gives nullptr,
// which Params::ok() later refuses.
const EVP_MD* HashNamed(const std::string& name) {
    if (name == "SHA1" || name == "SHA-1") return EVP_sha1();
    if (name == "SHA256") return EVP_sha256();
    if (name == "SHA384") return EVP_sha384();
    if (name == "SHA512") return EVP_sha512();
    return nullptr;
}

// Digests `a` followed by `b` as one message without building the joined string. A failure gives
// an empty result, which Spin refuses as a start value because its length does not match the
// digest.
Bytes Hash(const EVP_MD* md, const Bytes& a, const Bytes& b = {}) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 || EVP_DigestUpdate(ctx.get(), a.data(), a.size()) != 1 ||
        EVP_DigestUpdate(ctx.get(), b.data(), b.size()) != 1 || EVP_DigestFinal_ex(ctx.get(), out, &n) != 1)
        return {};
    return Bytes(reinterpret_cast<char*>(out), n);
}

// The password's hash spun: `count` rounds of H(LE32(i) + h), on one digest context and one buffer (a context
// and two strings made anew every round took longer than the hashing). An empty result when the hash fails.
Bytes Spin(const EVP_MD* md, const Bytes& start, long count) {
    const int size = EVP_MD_get_size(md);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || size <= 0 || start.size() != static_cast<std::size_t>(size)) return {};
    // Holds the round number in the first four bytes and the running hash after them, so for SHA-1
    // each round digests 24 bytes.
    unsigned char buf[4 + EVP_MAX_MD_SIZE];
    std::memcpy(buf + 4, start.data(), start.size());
    unsigned int n = 0;
    for (long i = 0; i < count; ++i) {
        const auto u = static_cast<std::uint32_t>(i);
        for (int b = 0; b < 4; ++b) buf[b] = static_cast<unsigned char>(u >> (8 * b));
        // The digest is written back to buf + 4, which makes it the input of the next round
        // without a copy. This works because the update has already consumed the buffer.
        if (EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 || EVP_DigestUpdate(ctx.get(), buf, 4 + size) != 1 ||
            EVP_DigestFinal_ex(ctx.get(), buf + 4, &n) != 1)
            return {};
    }
    return Bytes(reinterpret_cast<const char*>(buf + 4), static_cast<std::size_t>(size));
}

// Also serves as the test for a valid key length: Params::ok() and Decrypt both rely on nullptr
// for anything but 16, 24 or 32 bytes.
const EVP_CIPHER* Aes(std::size_t keyBytes, bool cbc) {
    switch (keyBytes) {
        case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
        case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
        case 32: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
        default: return nullptr;
    }
}

// AES without padding over whole blocks; nullopt on a wrong key size or a length that is no whole blocks.
std::optional<Bytes> Decrypt(const Bytes& key, const Bytes& iv, const Bytes& data, bool cbc) {
    const EVP_CIPHER* cipher = Aes(key.size(), cbc);
    if (!cipher || data.size() % 16 != 0 || (cbc && iv.size() != 16)) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // One block more than the input, the room OpenSSL may ask for when decrypting.
    Bytes out(data.size() + 16, '\0');
    int n = 0, tail = 0;
    // Padding is switched off because the plain text carries no PKCS padding: the final call would
    // otherwise check the last block for it and fail. Callers cut the result to its real length
    // themselves. In ECB mode the vector is not used and may be empty.
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           cbc ? reinterpret_cast<const unsigned char*>(iv.data()) : nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                          reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

std::optional<Bytes> Base64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    // Four characters give three bytes, and the decoder counts padding as zero bytes: "QUI="
    // decodes to three bytes, of which two are data.
    Bytes out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    std::size_t size = static_cast<std::size_t>(n);
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --size;
    out.resize(size);
    return out;
}

// `b` cut or padded to `n` bytes, as the format sizes keys and initialisation vectors.
Bytes Sized(Bytes b, std::size_t n, char pad) {
    // One call does both: a 64-byte hash is cut to a 32-byte key, while a 20-byte one gets twelve
    // pad bytes.
    b.resize(n, pad);
    return b;
}

// The settings of one encryption element. A default one fails ok(), so ReadParams can return early
// and leave the refusal to its caller.
struct Params {
    const EVP_MD* md = nullptr;
    std::size_t keyBytes = 0, hashSize = 0, blockSize = 0;
    Bytes salt;
    bool ok() const { return md && Aes(keyBytes, true) && blockSize == 16 && !salt.empty(); }
};

// An attribute without namespace ("" when absent).
std::string Attribute(xmlNode* n, const char* name) {
    std::string v;
    // xmlGetProp returns an allocated copy, which has to be released with xmlFree.
    if (xmlChar* p = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name))) {
        v = reinterpret_cast<const char*>(p);
        xmlFree(p);
    }
    return v;
}

// A count of at most eight digits, 0 when it is none.
unsigned long Number(const std::string& v) {
    // Eight digits always fit, so stoul cannot throw. A sign or a blank is not a digit, so "-1"
    // gives 0.
    return v.empty() || v.size() > 8 || v.find_first_not_of("0123456789") != std::string::npos ? 0ul : std::stoul(v);
}

Params ReadParams(xmlNode* n) {
    auto attr = [&](const char* name) { return Attribute(n, name); };
    auto number = [&](const char* name) { return Number(attr(name)); };
    Params p;
    if (attr("cipherAlgorithm") != "AES" || attr("cipherChaining") != "ChainingModeCBC") return p;
    p.md = HashNamed(attr("hashAlgorithm"));
    // The file gives bits and the code works in bytes: 256 becomes 32. A missing value becomes 0,
    // which is no AES key length.
    p.keyBytes = number("keyBits") / 8;
    p.hashSize = number("hashSize");
    p.blockSize = number("blockSize");
    // A missing or malformed salt becomes empty, which ok() refuses.
    p.salt = Base64(attr("saltValue")).value_or("");
    // The stated hash size must be the digest's real one, because Agile later cuts the decrypted
    // verifier hash to it. Clearing `md` makes ok() fail.
    if (p.md && p.hashSize != static_cast<std::size_t>(EVP_MD_get_size(p.md))) p.md = nullptr;
    return p;
}

// Compares the namespace URI and not the prefix; an element without a namespace never matches.
bool Named(xmlNode* n, const char* ns, const char* name) {
    return n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(n->ns->href), ns) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

// Searches the node, its descendants and then its following siblings, so the first match in
// document order wins. A null start gives nullptr, which also ends the recursion at childless
// nodes.
xmlNode* Find(xmlNode* n, const char* ns, const char* name) {
    for (; n; n = n->next) {
        if (Named(n, ns, name)) return n;
        if (xmlNode* in = Find(n->children, ns, name)) return in;
    }
    return nullptr;
}

// The whole EncryptedPackage stream decrypted, segment by segment; the package's own length says where it ends.
template <class DecryptSegment>
std::optional<Bytes> DecryptStream(const CompoundFile& cf, int index, std::uint64_t limit, DecryptSegment&& segment) {
    Bytes head;
    const std::uint64_t streamSize = cf.Size(index);
    // The stream begins with the plain length of the package as 64 bits, little-endian and
    // unencrypted; the cipher text follows at offset 8.
    if (!cf.Read(index, 0, 8, head)) return std::nullopt;
    const std::uint64_t size = static_cast<std::uint64_t>(Le32(head, 0)) | static_cast<std::uint64_t>(Le32(head, 4)) << 32;
    // The length is only a claim, so it is held against the limit and the bytes present before
    // memory is reserved for it.
    if (size > limit || size > streamSize - 8) return std::nullopt;
    Bytes out;
    out.reserve(static_cast<std::size_t>(size));
    for (std::uint64_t at = 0, i = 0; at < size; at += kSegment, ++i) {
        // Whole blocks only. A package of 5000 bytes is encrypted as 5008: the first segment takes
        // 4096, the second the remaining 912, which is 57 blocks.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kSegment, streamSize - 8 - at)) / 16 * 16;
        Bytes chunk;
        if (n == 0 || !cf.Read(index, 8 + at, n, chunk)) return std::nullopt;
        auto plain = segment(static_cast<std::uint32_t>(i), chunk);
        if (!plain) return std::nullopt;
        out += *plain;
    }
    // Cuts off what fills the last block, in that example the final 8 bytes.
    out.resize(static_cast<std::size_t>(size));
    return out;
}

std::optional<Bytes> Agile(const CompoundFile& cf, int package, const Bytes& info, const Bytes& password,
                           std::uint64_t limit) {
    static const char* kEncryption = "http://schemas.microsoft.com/office/2006/encryption";
    static const char* kPassword = "http://schemas.microsoft.com/office/2006/keyEncryptor/password";
    // The XML starts after the eight bytes of version and flags; DecryptPackage has checked that
    // they are there and limited the stream to 1 MiB, so the length fits an int.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(info.data() + 8, static_cast<int>(info.size() - 8), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc) return std::nullopt;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    xmlNode* keyDataNode = Find(root, kEncryption, "keyData");
    xmlNode* keyNode = Find(root, kPassword, "encryptedKey");
    if (!keyDataNode || !keyNode) return std::nullopt;
    // Two separate sets of settings: `keyData` governs the package itself, `key` the protection of
    // its key by the password. Their salts, digests and key sizes may differ, so they must not be
    // mixed up.
    const Params keyData = ReadParams(keyDataNode), key = ReadParams(keyNode);
    if (!keyData.ok() || !key.ok()) return std::nullopt;
    auto prop = [&](const char* name) { return Attribute(keyNode, name); };
    const std::string spinText = prop("spinCount");
    const long spinCount = static_cast<long>(Number(spinText));
    // Refused before any hashing, as the file itself chooses how much work the derivation costs.
    if (spinText.empty() || spinCount > kMaxSpinCount) return std::nullopt;
    const auto verifierInput = Base64(prop("encryptedVerifierHashInput"));
    const auto verifierValue = Base64(prop("encryptedVerifierHashValue"));
    const auto keyValue = Base64(prop("encryptedKeyValue"));
    if (!verifierInput || !verifierValue || !keyValue) return std::nullopt;

    // The password's hash, spun; then one key per purpose from its block key.
    const Bytes h = Spin(key.md, Hash(key.md, key.salt, password), spinCount);
    if (h.empty()) return std::nullopt;
    // Hashes the spun password hash together with a block key and fits the result to the key size,
    // so the costly rounds run once for all three purposes.
    auto keyFor = [&](const unsigned char (&block)[8]) {
        return Sized(Hash(key.md, h, Bytes(reinterpret_cast<const char*>(block), 8)), key.keyBytes, 0x36);
    };
    static const unsigned char kVerifierInput[8] = {0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79};
    static const unsigned char kVerifierValue[8] = {0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e};
    static const unsigned char kKeyValue[8] = {0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6};
    // All three values below share this vector, made from the password salt; the package segments
    // use others.
    const Bytes iv = Sized(key.salt, key.blockSize, 0x36);
    const auto input = Decrypt(keyFor(kVerifierInput), iv, *verifierInput, true);
    const auto value = Decrypt(keyFor(kVerifierValue), iv, *verifierValue, true);
    // Guards the lengths that the two cuts below rely on.
    if (!input || !value || input->size() < key.salt.size() || value->size() < key.hashSize) return std::nullopt;
    // A wrong password is detected here: the hash of the decrypted input must equal the decrypted
    // hash. Both are cut first because they were filled up to whole blocks; a 20-byte SHA-1 value
    // takes 32.
    if (Hash(key.md, input->substr(0, key.salt.size())) != value->substr(0, key.hashSize)) return std::nullopt;
    const auto secret = Decrypt(keyFor(kKeyValue), iv, *keyValue, true);
    if (!secret || secret->size() < keyData.keyBytes) return std::nullopt;
    // The decrypted value may be longer for the same reason: a 24-byte key occupies 32 bytes.
    const Bytes packageKey = secret->substr(0, keyData.keyBytes);

    // Each segment has its own vector, from the package salt and the segment number counted from
    // 0, so segments decrypt independently of one another.
    return DecryptStream(cf, package, limit, [&](std::uint32_t i, const Bytes& chunk) {
        return Decrypt(packageKey, Sized(Hash(keyData.md, keyData.salt, PutLe32(i)), keyData.blockSize, 0x36), chunk,
                       true);
    });
}

std::optional<Bytes> Standard(const CompoundFile& cf, int package, const Bytes& info, const Bytes& password,
                              std::uint64_t limit) {
    if (info.size() < 12) return std::nullopt;
    const std::uint32_t headerSize = Le32(info, 8);
    // Added up in 64 bits so that a huge header size cannot wrap around and pass. Every fixed
    // offset read below lies within this length.
    if (headerSize < 32 || info.size() < 12 + std::uint64_t{headerSize} + 4 + 16 + 16 + 4 + 32) return std::nullopt;
    const std::uint32_t algId = Le32(info, 12 + 8), hashId = Le32(info, 12 + 12), keyBits = Le32(info, 12 + 16);
    const bool aes = algId == 0x660E || algId == 0x660F || algId == 0x6610;
    if (!aes || (hashId != 0 && hashId != 0x8004) || (keyBits != 128 && keyBits != 192 && keyBits != 256))
        return std::nullopt;
    // Start of the verifier part. With a header of 164 bytes it is 176, the salt is at 180, the
    // verifier at 196 and its hash at 216, ending at 248, the least size accepted above.
    const std::size_t v = 12 + headerSize;
    if (Le32(info, v) != 16) return std::nullopt;
    const Bytes salt = info.substr(v + 4, 16), verifier = info.substr(v + 20, 16), verifierHash = info.substr(v + 40, 32);

    const EVP_MD* sha1 = EVP_sha1();
    // The number of rounds is fixed in this scheme, so none is read from the file.
    Bytes h = Spin(sha1, Hash(sha1, salt, password), 50000);
    if (h.empty()) return std::nullopt;
    // One more hash with block number 0; this scheme uses a single key for everything.
    h = Hash(sha1, h, PutLe32(0));
    // The hash is XORed into the start of two 64-byte blocks of constant bytes. Their digests
    // joined give 40 bytes, enough for the longest key of 32, where one SHA-1 value alone would
    // not be.
    Bytes x1(64, 0x36), x2(64, 0x5c);
    for (std::size_t i = 0; i < h.size(); ++i) {
        x1[i] = static_cast<char>(x1[i] ^ h[i]);
        x2[i] = static_cast<char>(x2[i] ^ h[i]);
    }
    const Bytes key = (Hash(sha1, x1) + Hash(sha1, x2)).substr(0, keyBits / 8);
    const auto plainVerifier = Decrypt(key, {}, verifier, false);
    const auto plainHash = Decrypt(key, {}, verifierHash, false);
    // The same password test as in Agile, but the stored hash is 32 bytes after decryption and
    // only the first 20 are the SHA-1 value.
    if (!plainVerifier || !plainHash || Hash(sha1, *plainVerifier) != plainHash->substr(0, 20)) return std::nullopt;
    // ECB needs no vector, so the segment number is ignored.
    return DecryptStream(cf, package, limit,
                         [&](std::uint32_t, const Bytes& chunk) { return Decrypt(key, {}, chunk, false); });
}

}  // namespace

// Both streams must be present. Nothing is decrypted, so this does not show whether the scheme is
// supported.
bool IsEncryptedPackage(const std::string& path) {
    const auto cf = CompoundFile::OpenFile(path);
    return cf && cf->FindRootStream("EncryptionInfo") >= 0 && cf->FindRootStream("EncryptedPackage") >= 0;
}

std::optional<std::string> DecryptPackage(const std::string& path, const std::string& password, std::uint64_t limit) {
    const auto cf = CompoundFile::OpenFile(path);
    if (!cf) return std::nullopt;
    const int infoIndex = cf->FindRootStream("EncryptionInfo"), package = cf->FindRootStream("EncryptedPackage");
    if (infoIndex < 0 || package < 0) return std::nullopt;
    // The description is small, so it is read with a limit of its own, apart from the one for the
    // package.
    const auto info = cf->ReadAll(infoIndex, 1 << 20);
    const auto pw = Utf16Le(password);
    if (!info || info->size() < 8 || !pw) return std::nullopt;
    // Two 16-bit numbers share the first four bytes, the major one in the low half: 04 00 04 00
    // reads as 4 and 4.
    const std::uint32_t major = Le32(*info, 0) & 0xFFFF, minor = Le32(*info, 0) >> 16;
    if (major == 4 && minor == 4) return Agile(*cf, package, *info, *pw, limit);
    if ((major == 2 || major == 3 || major == 4) && minor == 2) return Standard(*cf, package, *info, *pw, limit);
    return std::nullopt;
}

Inventory ReadEncryptedPackageInventory(const std::string& path, const std::string& password) {
    Inventory inv;
    const auto package = DecryptPackage(path, password);
    if (!package) return inv;
    // Read by the package reader through a file that exists in memory only.
    const int fd = memfd_create("package", MFD_CLOEXEC);
    if (fd < 0) return inv;
    std::size_t done = 0;
    // A write may take fewer bytes than offered, so it goes on from where the last one ended.
    while (done < package->size()) {
        const ssize_t n = ::write(fd, package->data() + done, package->size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Reads only a complete copy. The path names this process's open descriptor, so it must stay
    // open until the reader returns.
    if (done == package->size()) inv = ReadPackageInventory("/proc/self/fd/" + std::to_string(fd));
    ::close(fd);
    // Set only after a successful read, so an inventory that failed does not claim an open
    // password.
    if (inv.read) inv.openPassword = true;
    return inv;
}

}  // namespace word
