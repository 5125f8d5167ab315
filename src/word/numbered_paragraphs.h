#pragma once
// Bolding the paragraphs that start with a Chinese heading number (一、 十二． …).

#include <functional>

#include "word/object_model.h"

namespace word {

// Sets Bold on the whole range of every paragraph of doc's main text that begins with one or more of
// 一二三四五六七八九十 followed at once by "." "．" or "、". doEvents runs once per paragraph (the
// window's message pump). No error handling: a failing call ends the routine and reaches the caller.
void BoldNumberedParagraphs(const Ptr<Document>& doc, const std::function<void()>& doEvents = {});

}  // namespace word
