/*
 * Turns the bytes of a text file into UTF-8 with LF line ends, and back again. Decoding tries the
 * encodings in a fixed order and fills a TextForm; encoding takes that TextForm to rebuild the
 * byte-order mark, line ends and encoding. Both directions go through one iconv helper that gives
 * either the whole result or nothing, so a half-converted text does not reach the caller.
 */
#include "word/office/office_text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace word::office {

namespace {

// Strict conversion: nullopt at the first sequence the converter cannot take.
std::optional<std::string> Convert(std::string_view bytes, const char* to, const char* from) {
    // The byte order is named in the UTF-16 names passed here, so iconv neither expects nor writes
    // a byte-order mark; the callers strip and add it themselves.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buf[8192];
    bool ok = true;
    // Each pass refills the 8192-byte buffer. E2BIG means just that the buffer is full, and iconv
    // has moved `in` and `inLeft` past what it took, so the next pass goes on from there. Any
    // other error, such as a sequence cut off at the end of the input, ends the conversion.
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (ok) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        // A call without input makes iconv write out what it still holds back; it has to come
        // after the last input and before iconv_close.
        if (iconv(cd, nullptr, nullptr, &o, &oLeft) == static_cast<size_t>(-1)) ok = false;
        out.append(buf, static_cast<size_t>(o - buf));
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    return out;
}

const char* IconvName(TextForm::Encoding e) {
    switch (e) {
        case TextForm::Encoding::Utf16Le:
            return "UTF-16LE";
        case TextForm::Encoding::Utf16Be:
            return "UTF-16BE";
        case TextForm::Encoding::Gbk:
            return "GBK";
        case TextForm::Encoding::Utf8:
            break;
    }
    return "UTF-8";
}

// The first line end found stands for the whole file: "a\r\nb" gives CR LF, "a\rb" gives CR.
// Without one, `lineEnd` keeps its default.
void NoteLineEnds(const std::string& text, TextForm& form) {
    const size_t at = text.find_first_of("\r\n");
    if (at != std::string::npos)
        form.lineEnd = text[at] == '\n' ? "\n" : (at + 1 < text.size() && text[at + 1] == '\n') ? "\r\n" : "\r";
    form.finalLineEnd = !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

}  // namespace

std::optional<std::string> DecodeTextFile(std::string_view bytes, TextForm& form) {
    // Starting from a fresh form keeps nothing of an earlier file. On nullopt the form may be
    // partly filled and means nothing.
    form = TextForm{};
    std::optional<std::string> text;
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        form.encoding = bytes[0] == '\xFF' ? TextForm::Encoding::Utf16Le : TextForm::Encoding::Utf16Be;
        form.bom = true;
        bytes.remove_prefix(2);
        // UTF-16 units are two bytes, so an odd count after the mark means a cut file.
        if (bytes.size() % 2 != 0) return std::nullopt;
        text = Convert(bytes, "UTF-8", IconvName(form.encoding));
    } else {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            form.bom = true;
            bytes.remove_prefix(3);
        }
        text = Convert(bytes, "UTF-8", "UTF-8");
        // GBK is tried last because UTF-8 has the stricter byte patterns. A file with a UTF-8 mark
        // has stated its encoding, so GBK is not tried for it.
        if (!text && !form.bom) {
            form.encoding = TextForm::Encoding::Gbk;
            text = Convert(bytes, "UTF-8", "GBK");
        }
    }
    if (!text) return std::nullopt;
    // Read without loss only when the text gives the same bytes back.
    if (form.encoding != TextForm::Encoding::Utf8) {
        const auto back = Convert(*text, IconvName(form.encoding), "UTF-8");
        if (!back || *back != bytes) return std::nullopt;
    }
    NoteLineEnds(*text, form);
    // Every line end as LF, the line end the engine is told to read: it takes the one it is told and keeps
    // any other as a character of the line (a CR LF file would come back with CR CR LF).
    std::string lf;
    lf.reserve(text->size());
    for (size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        // CR LF is taken as one line end by stepping over its LF: "a\r\n\rb" becomes "a\n\nb".
        if (c == '\r') {
            if (i + 1 < text->size() && (*text)[i + 1] == '\n') ++i;
            lf += '\n';
        } else {
            lf += c;
        }
    }
    return lf;
}

std::optional<std::string> EncodeTextFile(std::string_view textLf, const TextForm& form) {
    std::string body(textLf);
    // One final LF is dropped here, and the form decides below whether a line end goes back. "a\n"
    // and "a" thus give the same bytes, while "a\n\n" keeps its empty line.
    if (!body.empty() && body.back() == '\n') body.pop_back();
    std::string text;
    text.reserve(body.size() + body.size() / 16);
    for (char c : body) {
        if (c == '\n') {
            text += form.lineEnd;
        } else {
            text += c;
        }
    }
    if (form.finalLineEnd) text += form.lineEnd;
    std::optional<std::string> out = form.encoding == TextForm::Encoding::Utf8
                                         ? std::optional<std::string>(text)
                                         : Convert(text, IconvName(form.encoding), "UTF-8");
    if (!out) return std::nullopt;
    if (form.bom) {
        switch (form.encoding) {
            case TextForm::Encoding::Utf8:
                out->insert(0, "\xEF\xBB\xBF");
                break;
            case TextForm::Encoding::Utf16Le:
                out->insert(0, "\xFF\xFE");
                break;
            case TextForm::Encoding::Utf16Be:
                out->insert(0, "\xFE\xFF");
                break;
            case TextForm::Encoding::Gbk:
                break;
        }
    }
    return out;
}

}  // namespace word::office
