#pragma once
// Plain-text documents as their bytes stand: the encoding, byte-order mark and line ends a .txt file was
// read with, so that it is written back in the same form. A file that cannot be read without loss is not
// taken at all (so it is never saved as something else).
#include <optional>
#include <string>
#include <string_view>

namespace word::office {

struct TextForm {
    enum class Encoding { Utf8, Utf16Le, Utf16Be, Gbk };
    Encoding encoding = Encoding::Utf8;
    bool bom = false;
    std::string lineEnd = "\r\n";  // the first line end of the file (CR LF when it has none)
    bool finalLineEnd = false;     // the last line ends with a line end
};

// Decodes the bytes of a text file: UTF-8 (with or without BOM) and UTF-16 LE/BE with BOM first, then the
// Chinese code page (GBK). The text comes back as UTF-8 with its lines ended by LF (CR LF, CR and LF each end
// a line) and no BOM; `form` keeps the file's own line end. nullopt when
// no reading gives the bytes back unchanged (another 8-bit code page, a damaged UTF-16 file).
std::optional<std::string> DecodeTextFile(std::string_view bytes, TextForm& form);

// Encodes UTF-8 text whose lines end with LF (a final LF or none) in the form the file was read with: its
// encoding, BOM, line ends and final line end. nullopt when a character has no place in the encoding.
std::optional<std::string> EncodeTextFile(std::string_view textLf, const TextForm& form);

}  // namespace word::office
