/*
 * Takes the SHAPE field off a watermark shape in RTF text and leaves the shape group in its place.
 * UnwrapWatermarkShapeFields reads the whole file into memory, lets WithoutWatermarkShapeFields
 * build the new text and writes only if it differs. That scan relies on GroupEnd to match braces
 * and on NamesWatermark to choose the shapes; a field that fails a test is copied through
 * unchanged.
 */
#include "word/office/office_rtf_shapes.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace word::office {

namespace {

// The end (one past its closing brace) of the group that opens at `open`; npos when it never closes. Escaped
// braces and backslashes are text, not grouping.
std::size_t GroupEnd(const std::string& rtf, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return std::string::npos;
}

bool NamesWatermark(const std::string& group) {
    for (const char* name : {"{\\sv PowerPlusWaterMarkObject", "{\\sv WordPictureWatermark"})
        if (group.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string WithoutWatermarkShapeFields(const std::string& rtf) {
    static const std::string kField = "{\\field{\\*\\fldinst SHAPE", kResult = "{\\fldrslt";
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = rtf.find(kField); at != std::string::npos; at = rtf.find(kField, at + 1)) {
        if (at > 0 && rtf[at - 1] == '\\') continue;  // an escaped brace
        const std::size_t end = GroupEnd(rtf, at);
        if (end == std::string::npos) break;
        const std::size_t instEnd = GroupEnd(rtf, at + 7);
        const std::size_t result = rtf.find(kResult, at);
        if (instEnd == std::string::npos || result == std::string::npos || result >= end) continue;
        // The instruction is SHAPE alone (its switches aside), and the result one shape group.
        const std::string inst = rtf.substr(at + kField.size(), instEnd - 1 - (at + kField.size()));
        // Something other than a space straight after SHAPE means a different instruction, so the
        // field is kept. With {\field{\*\fldinst SHAPE } at 0, instEnd is 26 and inst is the one
        // space at 24.
        if (!inst.empty() && inst[0] != ' ') continue;
        const std::size_t resultEnd = GroupEnd(rtf, result);
        if (resultEnd == std::string::npos || resultEnd > end) continue;
        const std::string inner = rtf.substr(result + kResult.size(), resultEnd - 1 - (result + kResult.size()));
        // The first group must span the whole of inner: a second shape or text after it would make
        // GroupEnd stop short of inner.size(), and the field stays.
        if (inner.rfind("{\\shp", 0) != 0 || GroupEnd(inner, 0) != inner.size() || !NamesWatermark(inner)) continue;
        out.append(rtf, copied, at - copied);
        out += inner;
        copied = end;
        at = end - 1;
    }
    if (copied == 0) return rtf;
    out.append(rtf, copied, std::string::npos);
    return out;
}

bool UnwrapWatermarkShapeFields(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is released here before the same path is opened for truncation.
    in.close();
    const std::string text = WithoutWatermarkShapeFields(before);
    if (text == before) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace word::office
