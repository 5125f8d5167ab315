// Content replace on the in-memory word processor: every pair over the main text and the text
// boxes (never the headers), markers for wildcards and field codes, the pair order with a selected
// entry, the typed pair, and one file per pair with safe names, the format of its extension and
// the last file keeping its own replacement.
#include "engine/content_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "engine_fixture.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;
using Strings = std::vector<std::string>;

struct Fixture : EngineFixture {
    Fixture() { Queue({"1、内容批量替换"}); }
    void Pairs(const Strings& entries) {
        auto& l = list("lstTxtRpc");
        l.Clear();
        for (auto& e : entries) l.AddItem(e);
    }
    // A document with body text, a text box and a header.
    std::string Doc(const std::string& name, const std::string& body, const std::string& box = "",
                    const std::string& header = "") {
        return MakeDoc(name, body, [&](word::Document& d) {
            if (!box.empty())
                d.Shapes()
                    ->AddTextbox(word::textorientation::Horizontal, 0, 0, 100, 50)
                    ->TextFrame()
                    ->TextRange()
                    ->Text(box);
            if (!header.empty()) d.Sections()->Item(1)->Headers()->Item(1)->Range()->Text(header);
        });
    }
    struct Parts {
        std::string body, box, header;
    };
    Parts Read(const std::string& path) {
        auto reader = word::sim::CreateApplication();
        word::OpenArgs o;
        o.FileName = path;
        auto d = reader->Documents()->Open(o);
        Parts p;
        if (!d) return {"<unreadable>", "", ""};
        p.body = d->Range()->Text();
        if (d->Shapes()->Count() > 0) p.box = d->Shapes()->Item(1)->TextFrame()->TextRange()->Text();
        p.header = d->Sections()->Item(1)->Headers()->Item(1)->Range()->Text();
        d->Close();
        for (std::string* t : {&p.body, &p.box, &p.header})
            while (!t->empty() && t->back() == '\r') t->pop_back();
        return p;
    }
    std::string Line(const std::string& path, const std::string& message) { return path + "\t内容批量替换" + message; }
};

TEST(ContentReplace, EveryPairInBodyAndTextBoxesNeverInHeaders) {
    Fixture f;
    const std::string a = f.Doc("甲.docx", "苹果和香蕉，apple", "盒中苹果", "页眉苹果");
    const std::string b = f.Doc("乙.doc", "没有要找的", "", "页眉");
    f.Pairs({"苹果;梨", "apple;Pear;s", "[[符]]香[a-z蕉];芭蕉"});
    f.Documents({a, b});
    f.Walk();
    EXPECT_EQ(f.Read(a).body, "梨和芭蕉，Pear;s");
    EXPECT_EQ(f.Read(a).box, "盒中梨");
    EXPECT_EQ(f.Read(a).header, "页眉苹果");
    EXPECT_EQ(f.Read(b).body, "没有要找的");
    EXPECT_TRUE(f.ErrLines().empty());
    EXPECT_EQ(f.list("lstTxtRpc").ListIndex(), 0);
    EXPECT_EQ(f.get<ui::Label>("lblCurrentFile").Caption(), b);
    // The find setup of the wildcard pair, in its order, and no header visited. The box is searched for a
    // plain pair only while its text holds the find text ("apple" is not in it), for a wildcard pair always.
    const Strings wild = f.journal().calls("Find.MatchWildcards=");
    EXPECT_EQ(wild, (Strings{"Find.MatchWildcards=0", "Find.MatchWildcards=0", "Find.MatchWildcards=0",
                             "Find.MatchWildcards=-1", "Find.MatchWildcards=-1", "Find.MatchWildcards=0",
                             "Find.MatchWildcards=0", "Find.MatchWildcards=-1"}));
    const Strings setup = f.journal().calls("Find.");
    ASSERT_GE(setup.size(), 14u);
    EXPECT_EQ(Strings(setup.begin(), setup.begin() + 14),
              (Strings{"Find.ClearFormatting", "Find.Replacement", "Find.Text=\"苹果\"", "Find.Replacement",
                       "Find.Forward=-1", "Find.Wrap=1", "Find.Format=0", "Find.MatchCase=0", "Find.MatchWholeWord=0",
                       "Find.MatchByte=-1", "Find.MatchWildcards=0", "Find.MatchSoundsLike=0",
                       "Find.MatchAllWordForms=0", "Find.Execute(-, -, 2)"}));
    EXPECT_TRUE(f.journal().calls("Fields.ToggleShowCodes").empty());
    EXPECT_TRUE(f.journal().calls("HeaderFooter").empty());
}

// Each box's text is read once per document: a box is selected only for a plain pair whose find text it holds
// (in any ASCII case, or wherever case may reach beyond ASCII), and every match in a box is still replaced.
TEST(ContentReplace, BoxesSelectedOnlyWhereAPairMayMatch) {
    Fixture f;
    const std::string a = f.Doc("丙.docx", "正文APPLE", "盒中Apple与QZXJ");
    const std::string b = f.Doc("丁.docx", "正文", "ä盒");
    f.Pairs({"apple;梨", "无此文字;甲", "qzxj;乙", "ä;a"});
    f.Documents({a, b});
    f.Walk();
    EXPECT_EQ(f.Read(a).body, "正文梨");
    EXPECT_EQ(f.Read(a).box, "盒中梨与乙");
    EXPECT_EQ(f.Read(b).box, "a盒");
    // 丙: "apple", "qzxj" and "ä" (cased beyond ASCII); 丁: every pair, its text being cased beyond ASCII.
    EXPECT_EQ(f.journal().calls("Shape.Select").size(), 3u + 4u);
    EXPECT_TRUE(f.ErrLines().empty());
}

// The selected entry starts the first document; every later one starts at entry 0. Field codes
// are shown around a "[[域]]" pair and turned back after it.
TEST(ContentReplace, PairOrderFromTheSelectedEntryAndFieldCodes) {
    Fixture f;
    const std::string a = f.Doc("甲.docx", "一二三"), b = f.Doc("乙.docx", "一二三");
    f.Pairs({"一;1", "[[域]]二;2", "三;3"});
    f.list("lstTxtRpc").setListIndex(1);
    f.Documents({a, b});
    f.Walk();
    EXPECT_EQ(f.Read(a).body, "一23");
    EXPECT_EQ(f.Read(b).body, "123");
    EXPECT_EQ(f.list("lstTxtRpc").ListIndex(), 0);
    EXPECT_EQ(f.journal().calls("Fields.ToggleShowCodes").size(), 4u);  // twice per document
    EXPECT_TRUE(f.ErrLines().empty());
}

TEST(ContentReplace, EmptyListUsesTheTypedPairAndABadEntryCostsItsDocumentsLine) {
    Fixture f;
    const std::string a = f.Doc("甲.docx", "abc 旧");
    f.SetText("txtFind", -1, "[[符]]<[a-c]{3}>");
    f.SetText("txtReplace", -1, "新");
    f.Documents({a});
    f.Walk();
    EXPECT_EQ(f.Read(a).body, "新 旧");
    EXPECT_EQ(f.list("lstTxtRpc").ListIndex(), -1);

    // An entry without ";" fails under the document error handler: one line, the document is
    // still saved with what was done before it.
    Fixture g;
    const std::string b = g.Doc("乙.docx", "甲乙");
    g.Pairs({"甲;丙", "无分号", "乙;丁"});
    g.Documents({b});
    g.Walk();
    EXPECT_EQ(g.Read(b).body, "丙乙");
    EXPECT_EQ(g.ErrLines(), Strings{g.Line(b, engine::msg::kDocumentError)});
}

TEST(ContentReplace, OnePairOneFileEachWithItsOwnReplacement) {
    Fixture f;
    f.Tick("chkReplace", 2);
    const std::string d = f.Doc("D.docx", "价格：旧价", "盒：旧价", "页眉旧价");
    const std::string t = f.Doc("T.txt", "旧价");
    f.Pairs({"旧价;R1", "旧价;R2"});
    f.Documents({d, t});
    f.Walk();
    const fs::path dir = fs::path(d).parent_path();
    EXPECT_EQ(f.Read((dir / "R1.docx").string()).body, "价格：R1");
    EXPECT_EQ(f.Read((dir / "R1.docx").string()).box, "盒：R1");
    // The last file keeps its own replacement (the closing save does not put the template in it).
    EXPECT_EQ(f.Read((dir / "R2.docx").string()).body, "价格：R2");
    EXPECT_EQ(f.Read((dir / "R2.docx").string()).box, "盒：R2");
    EXPECT_EQ(f.Read((dir / "R2.docx").string()).header, "页眉旧价");
    EXPECT_EQ(f.Read(d).body, "价格：旧价");
    EXPECT_EQ(f.Read(d).box, "盒：旧价");
    EXPECT_EQ(f.Read((dir / "R2.txt").string()).body, "R2");
    EXPECT_EQ(f.Read(t).body, "旧价");
    EXPECT_TRUE(f.ErrLines().empty());
    // Each copy in the format its extension names.
    Strings formats;
    for (const auto& call : f.journal().journal())
        if (call.member == "Document.SaveAs") formats.push_back(call.args.at(0) + " " + call.args.at(1));
    EXPECT_EQ(formats,
              (Strings{"\"" + (dir / "R1.docx").string() + "\" 12", "\"" + (dir / "R2.docx").string() + "\" 12",
                       "\"" + (dir / "R1.txt").string() + "\" 2", "\"" + (dir / "R2.txt").string() + "\" 2"}));
}

TEST(ContentReplace, OutputNamesStayInTheFolderAndReplaceNothingOfTheRun) {
    Fixture f;
    f.Tick("chkReplace", 2);
    const std::string d = f.Doc("D.doc", "x");
    f.Pairs({"x;../a/b:c", "x;D", "x;甲\t乙", "x;../a/b:c", "x;新"});
    f.Documents({d});
    const fs::path dir = fs::path(d).parent_path();
    // The folder above is shared (the system's temporary folder): judge by what the run adds there.
    const fs::path above = dir.parent_path() / "a";
    const bool aboveExisted = fs::exists(above);
    f.Walk();
    EXPECT_EQ(f.Read((dir / ".._a_b_c.doc").string()).body, "../a/b:c");
    EXPECT_EQ(f.Read((dir / "甲_乙.doc").string()).body, "甲\t乙");
    EXPECT_EQ(f.Read((dir / "新.doc").string()).body, "新");
    EXPECT_EQ(f.Read(d).body, "x");  // not replaced by the pair named after it
    EXPECT_EQ(fs::exists(above), aboveExisted);
    EXPECT_FALSE(fs::exists(above / "b:c.doc"));
    EXPECT_FALSE(fs::exists(above / "b_c.doc"));
    EXPECT_EQ(f.ErrLines(), (Strings{f.Line(d, std::string(engine::msg::kOutputRefused) + "D"),
                                     f.Line(d, std::string(engine::msg::kOutputRefused) + "../a/b:c")}));

    const engine::DocumentFile plain{"/f/无扩展名", "无扩展名"};
    EXPECT_EQ(engine::PairOutputPath(plain, ""), "");
    EXPECT_EQ(engine::PairOutputPath(plain, ".."), "");
    EXPECT_EQ(engine::PairOutputPath(plain,
                                     "a\x01"
                                     "b|"),
              "/f/a_b_");
    EXPECT_EQ(engine::FormatForExtension("/f/a.DOCX"), word::format::XmlDocument);
    EXPECT_EQ(engine::FormatForExtension("/f/a.docm"), word::format::XmlDocumentMacroEnabled);
    EXPECT_EQ(engine::FormatForExtension("/f/a.rtf"), word::format::Rtf);
    EXPECT_EQ(engine::FormatForExtension("/f/a.doc"), word::format::Document97);
}

// The last pair refused, or its copy failing: the copy written before keeps its replacement and
// the source stays as it was.
TEST(ContentReplace, ARefusedOrFailedLastCopyLeavesEarlierCopiesWhole) {
    for (bool failSave : {false, true}) {
        SCOPED_TRACE(failSave);
        Fixture f;
        f.Tick("chkReplace", 2);
        const std::string d = f.Doc("D.docx", "旧");
        f.Pairs({"旧;R1", failSave ? "旧;R2" : "旧;D"});
        if (failSave) f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("Document.SaveAs", 2); };
        f.Documents({d});
        f.Walk();
        const fs::path dir = fs::path(d).parent_path();
        EXPECT_EQ(f.Read((dir / "R1.docx").string()).body, "R1");
        EXPECT_EQ(f.Read(d).body, "旧");
        EXPECT_FALSE(fs::exists(dir / "R2.docx"));
        ASSERT_EQ(f.ErrLines().size(), 1u);
        EXPECT_EQ(f.ErrLines()[0], failSave ? f.Line(d, std::string(engine::msg::kOutputFailed) + "R2")
                                            : f.Line(d, std::string(engine::msg::kOutputRefused) + "D"));
    }
}

// The entries before a per-pair run go into the file first, through the closing save's check: a file whose
// save would lose a text box keeps its bytes and gets one line, and no copy is made from it.
TEST(ContentReplace, PerPairFilesTakeTheEarlierChangesOnlyThroughTheCheck) {
    for (bool drops : {false, true}) {
        SCOPED_TRACE(drops);
        Fixture f;
        f.services.changesOf = engine::ChangesOf;
        f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) {
            c.doc->Range(0, 1)->Text("新");
        };
        f.Queue({"2、格式设置", "1、内容批量替换"});
        f.Tick("chkReplace", 2);
        const std::string d = f.Doc("D.docx", "旧价", "盒");
        f.Pairs({"价;R1"});
        if (drops) f.onCreate = [](word::sim::SimApplication& a) { a.engine().saveDropsShapes = true; };
        f.Documents({d});
        f.Walk();
        const fs::path dir = fs::path(d).parent_path();
        if (!drops) {
            EXPECT_EQ(f.Read(d).body, "新价");
            EXPECT_EQ(f.Read((dir / "R1.docx").string()).body, "新R1");
            EXPECT_EQ(f.Read((dir / "R1.docx").string()).box, "盒");
            EXPECT_TRUE(f.ErrLines().empty());
        } else {
            EXPECT_EQ(f.Read(d).body, "旧价");
            EXPECT_EQ(f.Read(d).box, "盒");
            EXPECT_FALSE(fs::exists(dir / "R1.docx"));
            EXPECT_EQ(f.ErrLines(), Strings{f.Line(d, "   × 文字处理引擎保存此文档会丢失文本框1个，未保存！")});
        }
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().rfind("~$", 0), std::string::npos) << e.path();
    }
}

}  // namespace
