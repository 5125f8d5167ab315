/*
 * Turns passwords into salted, repeatedly hashed digests kept as string attributes, and checks a
 * password against such attributes. A UTF-8 password first becomes UTF-16, then one of two hash
 * inputs: its plain little-endian bytes, or a 32-bit key spelled out as hex digits. Spin mixes
 * that input with the salt, and digest and salt are stored as base64. A check reads algorithm,
 * salt and count back from the attributes, repeats the hash and compares digests, so the writing
 * and matching functions must agree on attribute names and on the input form. No state is kept
 * between calls.
 */
#include "word/office/office_protection.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace word::office {

namespace {

using Bytes = std::vector<unsigned char>;

// The legacy key's tables (high-order word seeds by password length, and the bit matrix).
constexpr std::uint16_t kInitialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                            0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};
constexpr std::uint16_t kMatrix[15][7] = {
    {0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09}, {0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF},
    {0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0}, {0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40},
    {0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5}, {0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A},
    {0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9}, {0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0},
    {0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC}, {0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10},
    {0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168}, {0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C},
    {0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD}, {0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC},
    {0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4}};

std::u16string Utf16(const std::string& s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    // Copies the code units out while `u` still owns the buffer. The length counts UTF-16 units,
    // so a character outside the BMP counts as two.
    return std::u16string(reinterpret_cast<const char16_t*>(u.getBuffer()), static_cast<size_t>(u.length()));
}

Bytes Utf16Le(const std::u16string& s) {
    Bytes out;
    for (char16_t c : s) {
        out.push_back(static_cast<unsigned char>(c & 0xFF));
        out.push_back(static_cast<unsigned char>(c >> 8));
    }
    return out;
}

// The legacy 32-bit key of a password, its bytes reversed and written as upper-case hexadecimal in UTF-16LE.
Bytes LegacyKey(const std::u16string& full) {
    // Only the first 15 UTF-16 units reach the key, which also keeps the table indexes below
    // within their 15 rows.
    const std::u16string pw = full.substr(0, 15);
    std::vector<unsigned char> b;
    for (char16_t c : pw) {
        unsigned char v = static_cast<unsigned char>(c & 0xFF);
        // A unit whose low byte is zero gives its high byte instead: U+4E00 becomes 0x4E.
        if (v == 0) v = static_cast<unsigned char>(c >> 8);
        b.push_back(v);
    }
    // An empty password skips the block and leaves the key 0, written as "00000000".
    std::uint16_t high = 0, low = 0;
    if (!b.empty()) {
        high = kInitialCode[b.size() - 1];
        // Rows are aligned to the end of the password: the last character uses row 14 whatever the
        // length. Only bits 0 to 6 count here. For "a" (0x61, bits 0, 5 and 6) the high word is
        // E1F0 ^ 1021 ^ 2462 ^ 48C4 = 9D77.
        for (size_t i = 0; i < b.size(); ++i)
            for (int bit = 0; bit < 7; ++bit)
                if ((b[i] >> bit) & 1) high ^= kMatrix[15 - b.size() + i][bit];
        // Runs from the last character to the first, rotating the low word left within 15 bits
        // before each XOR.
        for (size_t i = b.size(); i-- > 0;)
            low = static_cast<std::uint16_t>((((low >> 14) & 1) | ((low << 1) & 0x7FFF)) ^ b[i]);
        // One more rotation, then the length and a constant go in. For "a": 0x61 becomes 0xC2, and
        // C2 ^ 1 ^ CE4B = CE88.
        low = static_cast<std::uint16_t>((((low >> 14) & 1) | ((low << 1) & 0x7FFF)) ^ b.size() ^ 0xCE4B);
    }
    const std::uint32_t key = (static_cast<std::uint32_t>(high) << 16) | low;
    char hex[9];
    // Lowest byte first: key 9D77CE88 becomes "88CE779D". The ninth char of the buffer holds the
    // terminator.
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", key & 0xFF, (key >> 8) & 0xFF, (key >> 16) & 0xFF, key >> 24);
    Bytes out;
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<unsigned char>(hex[i]));
        out.push_back(0);
    }
    return out;
}

const EVP_MD* BySid(long sid) {
    switch (sid) {
        case 3:
            return EVP_md5();
        case 4:
            return EVP_sha1();
        case 12:
            return EVP_sha256();
        case 13:
            return EVP_sha384();
        case 14:
            return EVP_sha512();
        default:
            return nullptr;
    }
}

// Names must match exactly, case and hyphen included; any other gives null, which callers must
// check before Spin.
const EVP_MD* ByName(const std::string& n) {
    if (n == "SHA-1") return EVP_sha1();
    if (n == "SHA-256") return EVP_sha256();
    if (n == "SHA-384") return EVP_sha384();
    if (n == "SHA-512") return EVP_sha512();
    if (n == "MD5") return EVP_md5();
    return nullptr;
}

// H0 = H(salt + input); Hn = H(Hn-1 + iterator as 32-bit little-endian), spin times.
Bytes Spin(const EVP_MD* md, const Bytes& salt, const Bytes& input, long spin) {
    unsigned char h[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, md, nullptr);
    EVP_DigestUpdate(ctx, salt.data(), salt.size());
    EVP_DigestUpdate(ctx, input.data(), input.size());
    EVP_DigestFinal_ex(ctx, h, &n);
    // The counter starts at 0 and is hashed after the previous digest; swapping the two would no
    // longer match stored hashes. A count of zero or less leaves H0 as the result.
    for (long i = 0; i < spin; ++i) {
        const unsigned char it[4] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
                                     static_cast<unsigned char>(i >> 16), static_cast<unsigned char>(i >> 24)};
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, h, n);
        EVP_DigestUpdate(ctx, it, 4);
        EVP_DigestFinal_ex(ctx, h, &n);
    }
    EVP_MD_CTX_free(ctx);
    return Bytes(h, h + n);
}

std::string Base64(const Bytes& b) {
    // The extra byte is for the terminator EVP_EncodeBlock writes; the resize drops it. A 64-byte
    // digest gives 88 characters.
    std::string out(4 * ((b.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), b.data(), static_cast<int>(b.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

Bytes Unbase64(const std::string& s) {
    if (s.empty()) return {};
    Bytes out(3 * s.size() / 4 + 3);
    const int n =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
    if (n < 0) return {};
    size_t len = static_cast<size_t>(n);
    // "QQ==" decodes to 3 bytes, and its two padding signs reduce that to 1.
    for (size_t i = s.size(); i > 0 && s[i - 1] == '='; --i) --len;  // padding decodes to zeros
    out.resize(len);
    return out;
}

Bytes Salt() {
    Bytes salt(16);
    RAND_bytes(salt.data(), static_cast<int>(salt.size()));
    return salt;
}

// A missing attribute reads as an empty string, so a missing count becomes 0 through atol and a
// missing salt becomes no bytes.
std::string Get(const HashAttributes& a, const char* k) {
    auto it = a.find(k);
    return it == a.end() ? "" : it->second;
}

}  // namespace

HashAttributes ProtectionPasswordHash(const std::string& password) {
    if (password.empty()) return {};
    const Bytes salt = Salt();
    const long spin = 100000;
    return {{"cryptProviderType", "rsaAES"},
            {"cryptAlgorithmClass", "hash"},
            {"cryptAlgorithmType", "typeAny"},
            {"cryptAlgorithmSid", "14"},
            {"cryptSpinCount", std::to_string(spin)},
            {"hash", Base64(Spin(EVP_sha512(), salt, LegacyKey(Utf16(password)), spin))},
            {"salt", Base64(salt)}};
}

bool ProtectionPasswordMatches(const HashAttributes& stored, const std::string& password) {
    // A non-empty `hash` settles the form: if its algorithm number is unknown, the other form is
    // not tried.
    if (!Get(stored, "hash").empty()) {
        const EVP_MD* md = BySid(std::atol(Get(stored, "cryptAlgorithmSid").c_str()));
        if (!md) return false;
        const Bytes want = Unbase64(Get(stored, "hash"));
        // A hash that does not decode is a mismatch, decided before any hashing. The comparison
        // covers length as well as content.
        return !want.empty() && Spin(md, Unbase64(Get(stored, "salt")), LegacyKey(Utf16(password)),
                                     std::atol(Get(stored, "cryptSpinCount").c_str())) == want;
    }
    if (!Get(stored, "hashValue").empty()) {
        const EVP_MD* md = ByName(Get(stored, "algorithmName"));
        if (!md) return false;
        const Bytes want = Unbase64(Get(stored, "hashValue"));
        // This form hashes the whole password as UTF-16LE, not the legacy key, so characters past
        // the fifteenth count.
        return !want.empty() && Spin(md, Unbase64(Get(stored, "saltValue")), Utf16Le(Utf16(password)),
                                     std::atol(Get(stored, "spinCount").c_str())) == want;
    }
    return false;
}

HashAttributes ModifyPasswordInfo(const std::string& password) {
    if (password.empty()) return {};
    const Bytes salt = Salt();
    const long spin = 100000;
    return {{"algorithm-name", "SHA-512"},
            {"salt", Base64(salt)},
            {"iteration-count", std::to_string(spin)},
            {"hash", Base64(Spin(EVP_sha512(), salt, Utf16Le(Utf16(password)), spin))}};
}

bool ModifyPasswordMatches(const HashAttributes& info, const std::string& password) {
    const EVP_MD* md = ByName(Get(info, "algorithm-name"));
    const Bytes want = Unbase64(Get(info, "hash"));
    // Empty attributes, as ModifyPasswordInfo returns for an empty password, end here and match no
    // password.
    if (!md || want.empty()) return false;
    const Bytes salt = Unbase64(Get(info, "salt"));
    const long spin = std::atol(Get(info, "iteration-count").c_str());
    const std::u16string pw = Utf16(password);
    // The plain form, which ModifyPasswordInfo writes, is tried first; a mismatch costs a second
    // full run with the legacy key.
    return Spin(md, salt, Utf16Le(pw), spin) == want || Spin(md, salt, LegacyKey(pw), spin) == want;
}

}  // namespace word::office
