// Type conversion and traditional/simplified conversion end to end in the program as main()
// composes it, with its office backend: the panels filled as a user fills them, real .docx, .doc
// and .rtf files converted to each type of the list, every output opened by the engine and
// checked by its first bytes, the sources left unchanged, and Chinese text converted to
// simplified and back, checked against known pairs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "engine/convert.h"
#include "engine/run_state.h"
#include "support/fixtures.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using testing_support::TempFolder;
using Strings = std::vector<std::string>;

using testing_support::FixtureDocuments;

struct OfficeRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";

    OfficeRun() {
        fs::create_directories(docs);
        app::Form_Load(mw);
    }
    std::string Copy(const std::string& fixture, const std::string& name) {
        fs::copy_file(FixtureDocuments() / fixture, docs / name);
        return (docs / name).string();
    }
    // A document of the given paragraphs saved by the maker in the format its name asks for.
    std::string Make(const std::string& name, const std::string& text, long format) {
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter(text);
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
    std::string MainText(const std::string& path) {
        auto d = Open(path);
        if (!d) return "<unreadable>";
        std::string t = d->Range()->Text();
        d->Close(word::savechanges::DoNotSave);
        return t;
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Show(const char* text) {
        get<ui::TabStrip>("sTab").userSelectTab(1);  // a run with problems ends on the record tab
        const tasks::CatalogueItem* item = tasks::ItemForText(text);
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    }
    void RunOn(const Strings& queue, const Strings& paths) {
        list("lstPatchOpt", 1).Clear();
        for (const auto& q : queue) {
            Show(q.c_str());
            Click("cmdTxtTihuan", tasks::ItemForText(q)->addButton);
        }
        ASSERT_EQ(list("lstPatchOpt", 1).items(), queue);
        auto& l = list("lstFilePath");
        l.Clear();
        for (const auto& p : paths) l.AddItem(p);
        dialogs.answerOpen((folder / "文档列表.wordLst").string());
        Click("cmdImportlist", 1);
        Click("cmdPatch", 0);
    }
};

std::string Head(const fs::path& p, std::size_t n) {
    return TempFolder::read(p).substr(0, n);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(ConvertOffice, RealDocumentsToEachTypeOpenAgainAndTheSourcesStayAsTheyWere) {
    OfficeRun f;
    const std::string docx = f.Copy("DiffFirstPageHeadFoot.docx", "甲.docx");
    const std::string doc = f.Copy("DiffFirstPageHeadFoot.doc", "乙.doc");
    const std::string rtf = f.Make("丙.rtf", "丙文档\r第二段", word::format::Rtf);
    const Strings sources{docx, doc, rtf};
    std::map<std::string, std::string> before;
    for (const auto& s : sources) before[s] = TempFolder::read(s);

    // The engine opens Word documents only (a web page could make it fetch what the page links to): an XML
    // or web-page copy is read here, its Word XML or HTML and the text it holds.
    struct Target {
        int index;
        const char* extension;
        std::function<bool(const std::string& head)> looksRight;
        bool opens;
    };
    const std::string ole = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    const Target targets[] = {
        {0, ".doc", [&](const std::string& h) { return h.rfind(ole, 0) == 0; }, true},
        {1, ".rtf", [](const std::string& h) { return h.rfind("{\\rtf", 0) == 0; }, true},
        {2, ".txt", [](const std::string& h) { return h.find('\0') == std::string::npos && !h.empty(); }, true},
        {3, ".xml",
         [](const std::string& h) { return h.rfind("<?xml", 0) == 0 && h.find("w:wordDocument") != std::string::npos; },
         false},
        {4, ".htm", [](const std::string& h) { return Lower(h).find("<html") != std::string::npos; }, false},
        {6, ".dot", [&](const std::string& h) { return h.rfind(ole, 0) == 0; }, true},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.extension);
        const fs::path out = f.folder / (std::string("输出") + std::string(t.extension).substr(1));
        fs::create_directories(out);
        f.Show("20、转换类型");
        f.list("lstConv").userSelect(t.index);
        f.dialogs.answerFolder(out.string());
        f.Click("cmdSaveDir");
        ASSERT_EQ(f.get<ui::TextBox>("txtSaveDir").Text(), out.string() + "/");
        f.RunOn({"20、转换类型"}, sources);
        EXPECT_TRUE(f.list("lstLog").items().empty()) << f.list("lstLog").items().front();
        for (const char* base : {"甲", "乙", "丙"}) {
            const fs::path written = out / (std::string(base) + t.extension);
            SCOPED_TRACE(written.string());
            ASSERT_TRUE(fs::exists(written));
            EXPECT_TRUE(t.looksRight(Head(written, 400))) << Head(written, 80);
            if (!t.opens) {
                if (std::string(base) == "丙")
                    EXPECT_NE(TempFolder::read(written).find("丙文档"), std::string::npos);
                continue;
            }
            auto d = f.Open(written.string());
            ASSERT_TRUE(d);
            const std::string text = d->Range()->Text();
            d->Close(word::savechanges::DoNotSave);
            if (std::string(base) == "丙") EXPECT_NE(text.find("丙文档"), std::string::npos) << text;
        }
        for (const auto& s : sources) EXPECT_EQ(TempFolder::read(s), before[s]) << s;
    }
    // The text copy holds the text as UTF-8 with CR LF line ends.
    const std::string txt = TempFolder::read(f.folder / "输出txt" / "丙.txt");
    EXPECT_NE(txt.find("丙文档\r\n第二段"), std::string::npos) << txt;

    // A single-file web page cannot be written: one line per document naming the type, nothing written.
    const fs::path mht = f.folder / "输出mht";
    fs::create_directories(mht);
    f.Show("20、转换类型");
    f.list("lstConv").userSelect(5);
    f.dialogs.answerFolder(mht.string());
    f.Click("cmdSaveDir");
    f.RunOn({"20、转换类型"}, sources);
    Strings expected;
    for (const auto& s : sources)
        expected.push_back(engine::ProblemLine(
            s, "转换类型", std::string(engine::msg::kConvertTypeUnavailable) + "单个文件网页(*.mht,*.mhtml)！"));
    EXPECT_EQ(f.list("lstLog").items(), expected);
    EXPECT_TRUE(fs::is_empty(mht));

    // Converting again into a folder that holds the outputs replaces none of them.
    const fs::path rtfOut = f.folder / "输出rtf";
    const std::string kept = TempFolder::read(rtfOut / "甲.rtf");
    f.Show("20、转换类型");
    f.list("lstConv").userSelect(1);
    f.dialogs.answerFolder(rtfOut.string());
    f.Click("cmdSaveDir");
    f.RunOn({"20、转换类型"}, {docx});
    EXPECT_EQ(f.list("lstLog").items(),
              Strings{engine::ProblemLine(docx, "转换类型",
                                          engine::msg::kConvertedExists + (rtfOut / "甲.rtf").string() + "！")});
    EXPECT_EQ(TempFolder::read(rtfOut / "甲.rtf"), kept);
}

TEST(ConvertOffice, ChineseToSimplifiedAndBackOnDocxDocAndRtf) {
    OfficeRun f;
    const std::string traditional = "軟體與資訊網路\r計算機";
    const std::string simplified = "软件与信息网络\r计算机";
    const Strings sources{f.Make("中文.docx", traditional, word::format::XmlDocument),
                          f.Make("中文.doc", traditional, word::format::Document97),
                          f.Make("中文.rtf", traditional, word::format::Rtf)};

    f.Show("21、繁简转换");
    f.get<controls::OptionButton>("optRev", 0).userClick();
    f.RunOn({"21、繁简转换"}, sources);
    EXPECT_TRUE(f.list("lstLog").items().empty()) << f.list("lstLog").items().front();
    for (const auto& s : sources) EXPECT_EQ(f.MainText(s), simplified + "\r") << s;

    f.get<controls::OptionButton>("optRev", 1).userClick();
    f.RunOn({"21、繁简转换"}, sources);
    EXPECT_TRUE(f.list("lstLog").items().empty()) << f.list("lstLog").items().front();
    for (const auto& s : sources) EXPECT_EQ(f.MainText(s), traditional + "\r") << s;
}

// A conversion followed by a replace: the copy is taken before the replace, the source gets it.
TEST(ConvertOffice, AnEntryAfterTheConversionWorksOnTheSource) {
    OfficeRun f;
    const std::string src = f.Make("源文.docx", "甲段", word::format::XmlDocument);
    const fs::path out = f.folder / "输出";
    fs::create_directories(out);
    f.Show("20、转换类型");
    f.list("lstConv").userSelect(1);
    f.dialogs.answerFolder(out.string());
    f.Click("cmdSaveDir");
    f.list("lstTxtRpc").AddItem("甲;乙");
    f.RunOn({"20、转换类型", "1、内容批量替换"}, {src});
    EXPECT_TRUE(f.list("lstLog").items().empty()) << f.list("lstLog").items().front();
    EXPECT_EQ(f.MainText((out / "源文.rtf").string()), "甲段\r");
    EXPECT_EQ(f.MainText(src), "乙段\r");
}

}  // namespace
