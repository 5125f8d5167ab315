// The repairs of saved parts over any XML: a well-formed part in gives a well-formed part out with all its text
// kept, in order (read back with libxml2 directly); the readers of a main part never fail on it.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/xml_text_nodes.h"
#include "word/office/office_header_parts.h"
#include "word/office/office_package.h"
#include "word/office/office_run_parts.h"
#include "word/office/office_section_parts.h"

namespace {

using testing_support::XmlTextNodes;

std::string Joined(const std::vector<std::string>& nodes) {
    std::string all;
    for (const std::string& n : nodes) all += n;
    return all;
}

void CheckKept(const std::string& in, const std::optional<std::vector<std::string>>& before, const std::string& out) {
    if (out == in) return;
    if (!before) abort();  // a part that does not parse is never rewritten
    const auto after = XmlTextNodes(out);
    // Compared joined: an element taken out from between two text nodes leaves them one node when read again.
    if (!after || Joined(*after) != Joined(*before)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const auto before = XmlTextNodes(xml);
    using namespace word::office;
    CheckKept(xml, before, WithShapeTypes(xml, {xml}));
    CheckKept(xml, before, WithSoundRunProperties(xml));
    CheckKept(xml, before, WithSectionGutters(xml));
    CheckKept(xml, before, WithEdgeDistances(xml, {680, 567}, {{1, 2}, {3, 4}}));
    if (const auto out = WithWriteProtection(xml, {{"hashValue", "x"}})) CheckKept(xml, before, *out);
    ElementAttributes(xml, "w:writeProtection");
    if (const auto starts = SectionStartsInMainPart(xml)) SectionOffsetsInMainPart(xml, *starts);
    LinkParagraphsInMainPart(xml);
    WithRtfEdgeDistances(xml, {680, 567});
    WithTitlePages(xml);
    return 0;
}
