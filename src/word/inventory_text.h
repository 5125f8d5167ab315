#pragma once
// What the inventory's readers and its comparison share: text folded as the comparison sees it, and a field's
// instruction read. Not part of the word library's interface.
#include <cstdint>
#include <string>

namespace word::inventory {

void AppendUtf8(std::string& out, std::uint32_t cp);
// White space of every kind folded to one blank and trimmed, invisible characters left out, a symbol font's
// private-use characters as their low byte.
std::string Fold(const std::string& s);
// The address a field's instruction links to ("" when it is no HYPERLINK field); "#anchor" for \l.
std::string HyperlinkFieldAddress(const std::string& instr);
// The instruction's first word in capitals ("PAGE" for " page \* MERGEFORMAT").
std::string FieldWord(const std::string& instr);

}  // namespace word::inventory
