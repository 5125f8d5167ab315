// The package model over any bytes: opened as a zip from memory, every member read under the caps (smaller ones
// here, inside the fuzzer's memory limit), every XML part parsed and walked, every part's relationships resolved,
// and the office backend's check of what the engine may be given.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_file.h"
#include "word/office/office_package.h"
#include "word/ooxml/package.h"
#include "word/ooxml/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzFile file(data, size);
    if (!file.ok()) return 0;
    const std::string path = file.path();
    ooxml::Caps caps;
    caps.memberBytes = 16u << 20;
    if (auto p = ooxml::Package::Open(path, nullptr, caps)) {
        for (const std::string& name : p->Zip().Names()) {
            ooxml::ReadError error = ooxml::ReadError::None;
            const auto bytes = p->Read(name, &error);
            // A member read whole is within the caps, whatever its header claimed.
            if (bytes && bytes->size() > caps.memberBytes) abort();
            if (!bytes) continue;
            p->ContentType(name);
            for (const ooxml::Relationship& r : p->Relationships(name))
                if (!r.external && (r.target.empty() || r.target[0] == '/' || r.target.find("..") == 0)) abort();
            if (auto doc = ooxml::XmlDoc::Parse(*bytes)) {
                ooxml::Text(doc->Root());
                ooxml::Walk(doc->Root(), [](xmlNode* n) {
                    ooxml::Attr(n, ooxml::Ns::W, "val");
                    return true;
                });
                doc->Serialize();
            }
        }
        p->MainPart();
        p->RelatedParts(p->MainPart(), ooxml::RelType::Header);
    }
    if (size < (1u << 16)) {
        word::office::PackageFault(path);
        word::office::ScanPackageText(path);
    }
    return 0;
}
