/*
 * Scans each main-text paragraph from its start, one character at a time, and bolds it when a run
 * of numerals ends in a mark. FirstUnit turns each character's text into one value that can be
 * looked up in the two sets.
 */
#include "word/numbered_paragraphs.h"

#include <string_view>

namespace word {

namespace {

constexpr std::u16string_view kNumerals = u"一二三四五六七八九十";
constexpr std::u16string_view kMarks = u".．、";

// The one UTF-16 unit of a one-character UTF-8 text (the numerals and marks are all in the BMP).
char16_t FirstUnit(const std::string& s) {
    // 0 is in neither set, so an empty text ends the scan of its paragraph.
    if (s.empty()) return 0;
    const auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80) return b;
    if ((b & 0xE0) == 0xC0 && s.size() >= 2) return static_cast<char16_t>(((b & 0x1F) << 6) | (s[1] & 0x3F));
    if ((b & 0xF0) == 0xE0 && s.size() >= 3)
        return static_cast<char16_t>(((b & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
    return 0xFFFF;  // outside the BMP: neither numeral nor mark
}

}  // namespace

void BoldNumberedParagraphs(const Ptr<Document>& doc, const std::function<void()>& doEvents) {
    doc->Activate();
    const long count = doc->Range()->Paragraphs()->Count();
    for (long i = 1; i <= count; ++i) {
        const long s = doc->Range()->Paragraphs()->Item(i)->Range()->Start();
        if (doEvents) doEvents();
        const long m = doc->Range()->Paragraphs()->Item(i)->Range()->Characters()->Count();
        for (long j = 1; j <= m; ++j) {
            const char16_t c = FirstUnit(doc->Range(s + j - 1, s + j)->Text());
            if (kNumerals.find(c) != std::u16string_view::npos) continue;
            // j > 1 demands a numeral first: "十二、" passes 十 and 二 and matches at j = 3, while a
            // leading "、" stops unbolded.
            if (j > 1 && kMarks.find(c) != std::u16string_view::npos)
                doc->Range()->Paragraphs()->Item(i)->Range()->Bold(True);
            break;
        }
    }
}

}  // namespace word
