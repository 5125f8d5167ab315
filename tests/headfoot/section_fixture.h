#pragma once
// Documents of several sections for the header, footer and watermark tables on the in-memory word
// processor, run through the list run or the folder run.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "engine/folder_walk.h"
#include "headfoot/header_footer.h"
#include "test_png.h"
#include "word/constants.h"

namespace headfoot_testing {

using testing_support::EngineFixture;
using namespace word;

// A section: its layout, and which of its headers and footers show the previous section's.
struct Sec {
    bool oddEven = false;
    bool firstPage = false;
    bool linked = false;       // primary and even pages
    bool firstLinked = false;  // first page
};
inline Sec L1(bool linked = false, bool firstLinked = false) {
    return {true, true, linked, firstLinked};
}
inline Sec L2(bool linked = false) {
    return {true, false, linked, linked};
}
inline Sec L3(bool linked = false, bool firstLinked = false) {
    return {false, true, linked, firstLinked};
}
inline Sec L4(bool linked = false, bool firstLinked = false) {
    return {false, false, linked, firstLinked};
}

namespace fs = std::filesystem;

// Both runs carry the operations out alike; `folderMode` picks the folder run over the source folder.
struct Fixture : EngineFixture {
    std::string picture;
    bool folderMode = false;
    fs::path src = folder / "源";
    explicit Fixture(bool folder = false) : folderMode(folder) {
        headfoot::AddOperations(services.operations);
        picture = (this->folder / "pic.png").string();
        testing_support::WritePng(picture, 40, 20);
        fs::create_directories(src);
        SetText("txtDirPath", -1, src.string() + "/");
    }

    // Every header and footer a section owns holds "旧"; a linked one shows the previous section's.
    std::string Doc(const std::string& name, const std::vector<Sec>& secs,
                    const std::function<void(Document&)>& setup = {}) {
        auto maker = sim::CreateApplication();
        auto doc = maker->Documents()->Add();
        doc->Range()->Text("第1节");
        doc->Activate();
        auto sel = maker->Selection();
        for (std::size_t i = 1; i < secs.size(); ++i) {
            sel->EndKey(unit::Story);
            sel->InsertBreak(brk::SectionNextPage);
            sel->TypeText("第" + std::to_string(i + 1) + "节");
        }
        for (std::size_t i = 0; i < secs.size(); ++i) {
            auto s = doc->Sections()->Item(static_cast<long>(i + 1));
            s->PageSetup()->OddAndEvenPagesHeaderFooter(secs[i].oddEven ? True : False);
            s->PageSetup()->DifferentFirstPageHeaderFooter(secs[i].firstPage ? True : False);
            for (auto set : {s->Headers(), s->Footers()})
                for (long item : {1L, 2L, 3L}) {
                    const bool linked = item == headerfooter::FirstPage ? secs[i].firstLinked : secs[i].linked;
                    if (i == 0 || !linked) {
                        set->Item(item)->LinkToPrevious(False);
                        set->Item(item)->Range()->Text("旧");
                    }
                }
        }
        if (setup) setup(*doc);
        SaveAsArgs a;
        a.FileName = (src / name).string();
        doc->SaveAs(a);
        doc->Close();
        return a.FileName.value();
    }

    void Run(const std::string& path, const std::string& entry) {
        Queue({entry});
        if (folderMode) {
            std::string strPath = src.string() + "/";
            engine::CheckFolder(mw, services, strPath);
            return;
        }
        Documents({path});
        Walk();
    }

    Ptr<Document> Reopen(const std::string& path) {
        reader = sim::CreateApplication();
        OpenArgs o;
        o.FileName = path;
        return reader->Documents()->Open(o);
    }
    static Ptr<HeaderFooter> Hf(const Ptr<Document>& d, long section, bool header, long item) {
        auto s = d->Sections()->Item(section);
        return (header ? s->Headers() : s->Footers())->Item(item);
    }
    static std::string Shown(const Ptr<Document>& d, long section, bool header, long item) {
        std::string t = Hf(d, section, header, item)->Range()->Text();
        while (!t.empty() && t.back() == '\r') t.pop_back();
        return t;
    }
    std::shared_ptr<sim::SimApplication> reader;
};


}  // namespace headfoot_testing
