// Document properties on the in-memory word processor: the properties written from the boxes or
// from the file name (the same set and order in both runs), blank boxes left alone, the title
// replace, the custom properties cleared (and a line when they are not), the default template, and
// no edit of the text.
#include "engine/properties.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/folder_walk.h"
#include "engine_fixture.h"
#include "word/constants.h"

namespace {

using testing_support::EngineFixture;
using Props = std::map<std::string, std::string>;

const char* const kNames[] = {"Title",    "Subject",  "Author",   "Manager",       "Company",
                              "Category", "Keywords", "Comments", "Hyperlink base"};
// The box of each property, in kNames order.
const int kBoxes[] = {0, 1, 2, 6, 9, 8, 3, 4, 7};

// Both runs: the list run over the document list, the folder run over the folder the document is in.
struct Fixture : EngineFixture {
    std::string doc, templ;
    bool folderRun;
    explicit Fixture(bool folderMode, const std::string& name = "年度报告.docx", int customCount = 3)
        : folderRun(folderMode) {
        Queue({"4、属性设置"});
        get("cmdPatch", 0).setEnabled(false);  // as during a run: a queue click shows no panel
        templ = folder.write("报告模板.dotx", "模板").string();
        std::filesystem::create_directories(this->folder / "源");
        doc = MakeDoc("源/" + name, "正文不变", [&](word::Document& d) {
            auto b = d.BuiltInDocumentProperties();
            for (const char* n : kNames) b->Item(n)->Value(std::string("旧") + n);
            for (int i = 1; i <= customCount; ++i)
                d.CustomDocumentProperties()->Add("自定义" + std::to_string(i), word::False, word::property::String,
                                                  "值");
            d.AttachedTemplate(templ);
        });
        Documents({doc});
        SetText("txtDirPath", -1, (this->folder / "源").string() + "/");
    }
    void Walk() {
        if (!folderRun) return EngineFixture::Walk();
        std::string strPath = (folder / "源").string() + "/";
        engine::CheckFolder(mw, services, strPath);
    }
    struct Read {
        Props builtIn;
        long custom = 0;
        std::string templ, text;
    };
    Read ReadBack() {
        auto reader = word::sim::CreateApplication();
        word::OpenArgs o;
        o.FileName = doc;
        auto d = reader->Documents()->Open(o);
        Read r;
        for (const char* n : kNames) r.builtIn[n] = d->BuiltInDocumentProperties()->Item(n)->Value();
        r.custom = d->CustomDocumentProperties()->Count();
        r.templ = d->AttachedTemplate();
        r.text = d->Range()->Text();
        d->Close();
        return r;
    }
    void Boxes(const std::string& prefix) {
        for (int i = 0; i < 9; ++i) SetText("txtProperty", kBoxes[i], prefix + kNames[i]);
    }
};

class PropertiesBothRuns : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Runs, PropertiesBothRuns, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Folder" : "List"; });

TEST_P(PropertiesBothRuns, FromTheBoxesAllNineAndTheCustomOnesClearedAndTheTemplateReset) {
    Fixture f(GetParam());
    f.Boxes("新");
    f.Walk();
    const auto r = f.ReadBack();
    for (const char* n : kNames) EXPECT_EQ(r.builtIn.at(n), std::string("新") + n) << n;
    EXPECT_EQ(r.custom, 0);
    EXPECT_EQ(r.templ, "Normal.dotm");
    EXPECT_EQ(r.text, "正文不变\r");
    // The same order in both runs; no keystroke edits the document.
    std::vector<std::string> order;
    for (const auto& c : f.journal().calls("DocumentProperties.Item"))
        if (c.find('"') != std::string::npos) order.push_back(c);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "DocumentProperties.Item(\"Subject\")", "DocumentProperties.Item(\"Category\")",
                         "DocumentProperties.Item(\"Keywords\")", "DocumentProperties.Item(\"Comments\")",
                         "DocumentProperties.Item(\"Title\")", "DocumentProperties.Item(\"Author\")",
                         "DocumentProperties.Item(\"Manager\")", "DocumentProperties.Item(\"Company\")",
                         "DocumentProperties.Item(\"Hyperlink base\")"}));
    EXPECT_TRUE(f.journal().calls("Selection.InsertAfter").empty());
    EXPECT_TRUE(f.journal().calls("Selection.TypeBackspace").empty());
    EXPECT_TRUE(f.ErrLines().empty());
}

TEST_P(PropertiesBothRuns, BlankBoxesLeaveTheirPropertiesAlone) {
    Fixture f(GetParam());
    f.SetText("txtProperty", 2, "   ");
    f.SetText("txtProperty", 1, "新主题");
    f.Tick("chk", 1, 0);
    f.Tick("chk", 2, 0);
    f.Walk();
    const auto r = f.ReadBack();
    EXPECT_EQ(r.builtIn.at("Subject"), "新主题");
    for (const char* n :
         {"Title", "Author", "Manager", "Company", "Category", "Keywords", "Comments", "Hyperlink base"})
        EXPECT_EQ(r.builtIn.at(n), std::string("旧") + n) << n;
    EXPECT_EQ(r.custom, 3);
    EXPECT_EQ(r.templ, f.templ);
}

TEST_P(PropertiesBothRuns, FileNameValuesStripOnlyTheLastExtension) {
    struct Case {
        const char* file;
        const char* base;
    };
    for (const Case& c : {Case{"报告.doc", "报告"}, Case{"a.doc.doc", "a.doc"}, Case{"x.docs.doc", "x.docs"},
                          Case{"年度报告.docx", "年度报告"}}) {
        Fixture f(GetParam(), c.file);
        f.Boxes("框");
        f.Tick("chk", 3);
        f.Walk();
        const auto r = f.ReadBack();
        for (const char* n : {"Title", "Subject", "Category", "Keywords", "Comments"})
            EXPECT_EQ(r.builtIn.at(n), c.base) << c.file << " " << n;
        // The other four come from their boxes in both runs.
        for (const char* n : {"Author", "Manager", "Company", "Hyperlink base"})
            EXPECT_EQ(r.builtIn.at(n), std::string("框") + n) << c.file << " " << n;
    }
    EXPECT_EQ(engine::BaseName("无扩展名"), "无扩展名");
}

TEST_P(PropertiesBothRuns, TitleReplace) {
    struct Case {
        const char* name;
        bool fileName;
        const char* find;
        const char* replacement;
        const char* title;
    };
    const Case cases[] = {
        {"in the file-name title", true, "报告 ", "总结", "年度总结"},
        {"in the document's title", false, "Title", "标题", "旧标题"},
        {"blank find leaves it", false, "  ", "x", "旧Title"},
        {"not found leaves it", false, "无", "x", "旧Title"},
    };
    for (const Case& c : cases) {
        Fixture f(GetParam());
        f.Tick("chk", 0);
        if (c.fileName) f.Tick("chk", 3);
        f.SetText("txtProperty", 0, c.find);
        f.SetText("txtProperty", 10, c.replacement);
        f.Walk();
        const auto r = f.ReadBack();
        EXPECT_EQ(r.builtIn.at("Title"), c.title) << c.name;
        if (c.fileName) {
            EXPECT_EQ(r.builtIn.at("Subject"), "年度报告") << c.name;
        }
    }
    EXPECT_EQ(engine::ReplaceInTitle("aXbXc", "X", "XX"), "aXXbXXc");
}

TEST_P(PropertiesBothRuns, CustomPropertiesDeletedLastToFirstAndOnlyThose) {
    Fixture f(GetParam(), "五个.docx", 5);
    f.Walk();
    EXPECT_EQ(f.ReadBack().custom, 0);
    std::vector<std::string> byIndex;
    for (const auto& c : f.journal().calls("DocumentProperties.Item"))
        if (c.find('"') == std::string::npos) byIndex.push_back(c);
    EXPECT_EQ(byIndex, (std::vector<std::string>{"DocumentProperties.Item(5)", "DocumentProperties.Item(4)",
                                                 "DocumentProperties.Item(3)", "DocumentProperties.Item(2)",
                                                 "DocumentProperties.Item(1)"}));
    // The built-in ones are untouched by the clearing.
    EXPECT_EQ(f.ReadBack().builtIn.at("Author"), "旧Author");
}

// A delete passed over (errors ignored after an unprotect) leaves a property: the clearing is not done.
TEST_P(PropertiesBothRuns, CustomPropertiesLeftGiveTheirLine) {
    Fixture f(GetParam());
    f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("DocumentProperty.Delete", 2); };
    f.Walk();
    // Under the document handler the failing delete is the document's error.
    EXPECT_EQ(f.ErrLines(), (std::vector<std::string>{f.doc + "\t属性设置" + engine::msg::kDocumentError}));

    Fixture g(GetParam(), "保护.docx");
    {
        auto a = word::sim::CreateApplication();
        word::OpenArgs o;
        o.FileName = g.doc;
        auto d = a->Documents()->Open(o);
        word::ProtectArgs p;
        p.Type = word::protection::AllowOnlyComments;
        p.Password = "pw";
        d->Protect(p);
        d->Save();
        d->Close();
    }
    g.SetText("txtOpenPwd", 2, "pw");
    g.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("DocumentProperty.Delete", 2); };
    g.Walk();
    if (GetParam()) {
        // The folder run ignores no failure after an unprotect: the document's line, and it stays unsaved.
        EXPECT_EQ(g.ErrLines(), (std::vector<std::string>{g.doc + "\t属性设置" + engine::msg::kDocumentError}));
        EXPECT_EQ(g.ReadBack().custom, 3);
    } else {
        EXPECT_EQ(g.ErrLines(), (std::vector<std::string>{g.doc + "\t属性设置" + engine::msg::kCustomPropertiesLeft}));
        EXPECT_EQ(g.ReadBack().custom, 1);
    }
}

}  // namespace
