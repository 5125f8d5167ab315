#pragma once
// The program as main() composes it, with its office backend, for the header, footer and watermark
// office tests: real documents copied or made by an engine of the test's own, the run started as a
// user starts it, and the saved files read back through the engine and from their packages.
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "support/fixtures.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"

namespace headfoot_testing {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;

using testing_support::FixtureDocuments;

// The members of a .docx whose names match `pattern`, their texts joined.
inline std::string PackageText(const std::string& file, const std::string& pattern) {
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!z) return "<not a package>";
    std::string out;
    const std::regex re(pattern);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const char* name = zip_get_name(z, i, 0);
        if (!name || !std::regex_match(name, re)) continue;
        zip_file_t* f = zip_fopen_index(z, i, 0);
        if (!f) continue;
        char buf[8192];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        zip_fclose(f);
        out += "\n";
    }
    zip_close(z);
    return out;
}

inline std::size_t Count(const std::string& s, const std::string& part) {
    std::size_t n = 0;
    for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
    return n;
}

inline std::string Trim(std::string t) {
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    return t;
}

struct HeaderRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";

    HeaderRun() {
        fs::create_directories(docs);
        app::Form_Load(mw);
    }

    std::string Copy(const std::string& fixture) {
        fs::copy_file(FixtureDocuments() / fixture, docs / fixture);
        fs::permissions(docs / fixture, fs::perms::owner_write, fs::perm_options::add);
        return (docs / fixture).string();
    }
    // A document of `sections` sections; the second has a header and footer of its own, the third follows it.
    std::string MakeSections(const std::string& name, long format, int sections = 3) {
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter("第一节正文");
        d->Activate();
        auto sel = maker->Selection();
        for (int i = 2; i <= sections; ++i) {
            sel->EndKey(word::unit::Story);
            sel->InsertBreak(word::brk::SectionNextPage);
            sel->TypeText("第" + std::to_string(i) + "节正文");
        }
        auto s1 = d->Sections()->Item(1);
        s1->Headers()->Item(1)->Range()->Text("旧页眉一");
        s1->Footers()->Item(1)->Range()->Text("旧页脚一");
        if (sections >= 2) {
            auto h2 = d->Sections()->Item(2)->Headers()->Item(1);
            h2->LinkToPrevious(word::False);
            h2->Range()->Text("旧页眉二");
            d->Sections()->Item(2)->Footers()->Item(1)->Range()->Text("旧页脚二");
        }
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = format;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    word::Ptr<word::Document> Open(const std::string& path) {
        word::OpenArgs o;
        o.FileName = path;
        o.ReadOnly = word::False;
        o.Visible = word::False;
        return maker->Documents()->Open(o);
    }
    static std::string Shown(const word::Ptr<word::Document>& d, long section, bool header, long item = 1) {
        auto s = d->Sections()->Item(section);
        return Trim((header ? s->Headers() : s->Footers())->Item(item)->Range()->Text());
    }

    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Choose(const char* catalogueText) {
        const tasks::CatalogueItem* item = tasks::ItemForText(catalogueText);
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    }
    // The documents through the add-files command and a saved list, then the start button; every
    // question is answered with its first button (OK, Yes).
    void RunOn(const Strings& paths) {
        dialogs.answerDialog([&](ui::CommonDialogState& st) {
            st.FileName = docs.string();
            for (const std::string& p : paths) st.FileName += std::string(1, '\0') + fs::path(p).filename().string();
            return true;
        });
        Click("cmdImportlist", 3);
        ASSERT_EQ(list("lstFilePath").ListCount(), static_cast<int>(paths.size()));
        dialogs.answerOpen((folder / "文档列表.wordLst").string());
        Click("cmdImportlist", 1);
        Click("cmdPatch", 0);
    }
};

}  // namespace headfoot_testing
