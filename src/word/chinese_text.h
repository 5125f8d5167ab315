#pragma once
// Traditional/simplified conversion of plain text, the one table both document engines convert
// with (through OpenCC), so a document converts the same on either. The object model's arguments
// choose the table: CommonTerms converts phrases as well as characters (the regional terms of
// the other script, such as 軟體/软件), UseVariants takes the Taiwan variant characters when
// converting to traditional.
#include <string>

namespace word {

// The text (UTF-8) converted in `direction` (tcsc::TraditionalToSimplified or
// tcsc::SimplifiedToTraditional). Throws word::Error (NotAvailable) when the tables cannot be
// loaded and (InvalidArgument) for another direction.
std::string ConvertChineseText(const std::string& text, long direction, bool commonTerms, bool useVariants);

// False only when no conversion of any part of the text, cut or joined anyhow, can change it: no key of the
// tables `direction` converts with is made of characters the text holds only. True when unsure.
bool ChineseTextMayChange(const std::string& text, long direction, bool commonTerms, bool useVariants);

// tcsc::Auto resolved for a text: traditional to simplified when converting so changes it.
long ChineseDirectionOf(const std::string& text);

}  // namespace word
