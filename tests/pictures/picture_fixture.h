#pragma once
// Documents with floating shapes, inline pictures and links for the picture and hyperlink tables on
// the in-memory word processor, run through the list run or the folder run.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "../headfoot/test_png.h"
#include "controls/option_button.h"
#include "engine/folder_walk.h"
#include "pictures/operations.h"
#include "word/constants.h"

namespace pictures_testing {

using testing_support::EngineFixture;
using namespace word;
namespace fs = std::filesystem;

inline constexpr const char* kPictures = "5、图片--替换、设置";
inline constexpr const char* kHyperlinks = "6、超链接--替换、清除";

struct Fixture : EngineFixture {
    std::string picture, newPicture;
    bool folderMode = false;
    fs::path src = folder / "源";
    explicit Fixture(bool folder = false) : folderMode(folder) {
        pictures::AddOperations(services.operations);
        picture = (this->folder / "pic.png").string();
        newPicture = (this->folder / "new.png").string();
        testing_support::WritePng(picture, 40, 20);
        testing_support::WritePng(newPicture, 64, 32, 0xCC3300);
        fs::create_directories(src);
        SetText("txtDirPath", -1, src.string() + "/");
    }

    std::string Doc(const std::string& name, const std::function<void(Document&)>& setup) {
        auto maker = sim::CreateApplication();
        auto doc = maker->Documents()->Add();
        doc->Range()->Text("第一段\r第二段\r第三段");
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

    void Choose(int option) {
        // As a click does: the option's group is cleared, then the handler enables.
        get<controls::OptionButton>("optBtn", option).userClick();
    }
    void Layout(const char* combo, int item) { get<ui::ComboBox>(combo).setListIndex(item); }
    std::shared_ptr<sim::SimApplication> reader;
};

// A floating picture of the main text with a wrap type and a name to find it by.
inline Ptr<Shape> AddFloating(Document& d, const std::string& file, long wrap, const std::string& name,
                              float left = 10, float top = 20) {
    auto s = d.Shapes()->AddPicture(file, False, True, d.Paragraphs()->Item(1)->Range());
    s->Name(name);
    s->WrapFormat()->Type(wrap);
    s->RelativeHorizontalPosition(relh::Margin);
    s->RelativeVerticalPosition(relv::Paragraph);
    s->Left(left);
    s->Top(top);
    return s;
}

// An inline picture at the end of a paragraph.
inline Ptr<InlineShape> AddInline(Document& d, const std::string& file, long paragraph) {
    auto r = d.Paragraphs()->Item(paragraph)->Range();
    r->Start(r->End() - 1);
    r->End(r->Start());
    return r->InlineShapes()->AddPicture(file, False, True);
}

inline std::vector<std::string> ShapeNames(const Ptr<Document>& d) {
    std::vector<std::string> out;
    for (long i = 1; i <= d->Shapes()->Count(); ++i) out.push_back(d->Shapes()->Item(i)->Name());
    return out;
}

}  // namespace pictures_testing
