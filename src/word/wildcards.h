#pragma once
// The find translator: the word processor's find text (plain with ^ codes, or its wildcard syntax) to an ICU
// regular expression, and its replacement text to pieces that each engine renders in its own form.
// Both engines match with ICU regular expressions (the dialect the office engine uses too).
//
// Story text conventions: "\r" paragraph mark, "\v" (U+000B) manual line break, "\t" tab, "\f" page or
// section break.

#include <string>
#include <vector>

#include "word/error.h"

namespace word {

struct FindSpec {
    std::string text;  // UTF-8, as given to Find.Text
    bool matchCase = false;
    bool matchWholeWord = false;
    bool matchWildcards = false;
};

struct FindRegex {
    std::string pattern;  // ICU syntax, UTF-8
    bool caseInsensitive = false;
};

// Throws word::Error (errnum::BadPattern) for a text the word processor refuses (a bad wildcard pattern,
// an unknown ^ code).
FindRegex TranslateFind(const FindSpec& query);

struct ReplacementPiece {
    enum Kind { Literal, Group };
    Kind kind = Literal;
    std::string text;  // Literal: UTF-8 text with the story conventions above
    int group = 0;     // Group: 0 the whole match (^&), 1..9 a wildcard group (\1 … \9)
};

// Throws word::Error (errnum::BadPattern) for an unknown ^ code.
std::vector<ReplacementPiece> TranslateReplacement(const std::string& text, bool wildcards);

// The pieces as an ICU replacement string ($n for groups, literals escaped).
std::string ReplacementToIcu(const std::vector<ReplacementPiece>& pieces);

}  // namespace word
