// The per-document road on the real engine, through the window as a user starts a run: an engine killed
// in the middle of a document, a document another program holds open, and what content replace reaches
// (text boxes of the main text only, the field codes Writer keeps); a package over the read caps.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "engine/document_road.h"
#include "platform/engine_processes.h"
#include "run/run_control.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"
#include "word/office/office_application.h"
#include "word/ooxml/zip_builder.h"
#include "word/ooxml/zip_reader.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using word::office::OfficeApplication;
using Strings = std::vector<std::string>;

struct RoadOffice : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";
    // Every engine process of the program seen running at a pump, as the system tells them apart.
    std::set<std::pair<pid_t, unsigned long long>> seen;

    RoadOffice() {
        fs::create_directories(docs);
        app::Form_Load(mw);
    }

    // The program's engines running now, noted in `seen`.
    std::vector<platform::EngineProcess> Engines() {
        auto live = runtime.LiveEngines();
        for (const auto& p : live) seen.insert({p.pid, p.startTime});
        return live;
    }

    std::string Save(const word::Ptr<word::Document>& d, const std::string& name) {
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    std::string Make(const std::string& name, const std::string& body) {
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter(body);
        return Save(d, name);
    }
    word::Ptr<word::Document> Open(const std::string& path) {
        word::OpenArgs o;
        o.FileName = path;
        o.ReadOnly = word::False;
        o.PasswordDocument = "358";
        o.Revert = word::True;
        o.Visible = word::False;
        return maker->Documents()->Open(o);
    }
    std::string Text(const std::string& path) {
        auto d = Open(path);
        if (!d) return "<unreadable>";
        std::string t = d->Range()->Text();
        d->Close(word::savechanges::DoNotSave);
        while (!t.empty() && t.back() == '\r') t.pop_back();
        return t;
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    // Content replace queued with the given pairs ("[[域]]" in a pair searches the field codes).
    void QueueReplace(const Strings& pairs) {
        const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
        for (const std::string& p : pairs) list("lstTxtRpc").AddItem(p);
        Click("cmdTxtTihuan", 1);
    }
    void Run(const Strings& paths) {
        for (const std::string& p : paths) list("lstFilePath").AddItem(p);
        get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());
        mw.ListChanged = false;
        Click("cmdPatch", 0);
    }
};

// The engine killed while the second document is open: that document has the one line that says the engine
// went away and it was not saved; a new engine takes the third.
TEST(DocumentRoadOffice, EngineKilledMidDocumentCostsThatDocumentOneLine) {
    RoadOffice f;
    const std::string a = f.Make("甲.docx", "甲方合同");
    const std::string b = f.Make("乙.docx", "乙方合同");
    const std::string c = f.Make("丙.docx", "丙方合同");
    f.QueueReplace({"合同;协议"});
    // The engine road: a replace in the package itself never starts the engine this test kills.
    run::Control(f.mw).services.engine.packagePath = false;
    bool killed = false;
    pid_t victim = 0;
    f.pump.each([&](int) {
        const auto engines = f.Engines();
        // The first pump with the second document open: right after its open.
        if (killed || f.get<ui::Label>("lblCurrentFile").Caption() != b || f.state.OrigFileTime.empty()) return;
        ASSERT_EQ(engines.size(), 1u);
        victim = engines.front().pid;
        ASSERT_GT(victim, 0);
        ::kill(victim, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        killed = true;
    });
    f.Run({a, b, c});
    ASSERT_TRUE(killed);
    EXPECT_EQ(f.list("lstLog").items(), Strings{b + "\t" + engine::msg::kEngineLost});
    EXPECT_EQ(f.seen.size(), 2u);
    EXPECT_EQ(f.Text(a), "甲方协议");
    EXPECT_EQ(f.Text(b), "乙方合同");
    EXPECT_EQ(f.Text(c), "丙方协议");
}

// A document that another program holds open (here another engine) is said to be in use and left alone.
TEST(DocumentRoadOffice, DocumentHeldByAnotherProgramIsSaidToBeInUse) {
    RoadOffice f;
    const std::string held = f.Make("占用.docx", "占用合同");
    const std::string free = f.Make("空闲.docx", "空闲合同");
    // Registered apart, so that the run, which ends the engines of this program first, leaves it running.
    platform::EngineRegistry elsewhere(f.folder / "其他程序");
    word::office::OfficeConfig config;
    config.registry = &elsewhere;
    auto holder = OfficeApplication::Create(config);
    word::OpenArgs o;
    o.FileName = held;
    o.Visible = word::False;
    auto open = holder->Documents()->Open(o);
    ASSERT_TRUE(open);
    f.QueueReplace({"合同;协议"});
    f.Run({held, free});
    EXPECT_EQ(f.list("lstLog").items(), Strings{held + "\t" + engine::msg::kInUse});
    open->Close(word::savechanges::DoNotSave);
    holder->Quit();
    EXPECT_EQ(f.Text(held), "占用合同");
    EXPECT_EQ(f.Text(free), "空闲协议");
}

// Text boxes: one in the header and one in the main text of a real RTF file, both holding the word. Only the
// main text's shapes are visited: the header's box keeps its text.
// A package with a member over the read caps (a bomb of zeros, a size claimed in its directory) gets one line, is
// never handed to the engine nor written, and the run goes on with the next document.
TEST(DocumentRoadOffice, APackageOverTheReadCapsCostsThatDocumentOneLine) {
    RoadOffice f;
    const std::string good = f.Make("好.docx", "好合同");
    std::vector<ooxml_test::ZipMember> members;
    {
        auto zip = ooxml::ZipReader::Open(good);
        ASSERT_TRUE(zip);
        for (const std::string& name : zip->Names()) members.push_back(ooxml_test::Deflated(name, zip->Read(name).value()));
    }
    auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = (f.docs / name).string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    };
    auto bombMembers = members;
    bombMembers.push_back(ooxml_test::DeflatedZeros("customXml/item9.xml", 300ull << 20));
    const std::string bombBytes = ooxml_test::ZipBytes(bombMembers);
    const std::string bomb = write("炸弹.docx", bombBytes);
    std::vector<std::size_t> central;
    std::string claimedBytes = ooxml_test::ZipBytes(members, &central);
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].name == "word/document.xml")
            for (int k = 0; k < 4; ++k) claimedBytes[central[i] + 24 + k] = static_cast<char>(k ? 0xFF : 0xF0);
    const std::string claimed = write("声称.docx", claimedBytes);
    f.QueueReplace({"合同;协议"});
    f.Run({bomb, claimed, good});
    EXPECT_EQ(f.list("lstLog").items(), (Strings{bomb + "\t" + engine::msg::kDamagedOrTooLarge,
                                                  claimed + "\t" + engine::msg::kDamagedOrTooLarge}));
    // Both stay byte for byte.
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_TRUE(bytesOf(bomb) == bombBytes);
    EXPECT_TRUE(bytesOf(claimed) == claimedBytes);
    EXPECT_EQ(f.Text(good), "好协议");
}

TEST(DocumentRoadOffice, ReplaceReachesBodyTextBoxesNotHeaderOnes) {
    RoadOffice f;
    auto box = [](const char* text, bool header) {
        return std::string("{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright3000\\shpbottom900\\shpfhdr") +
               (header ? "1" : "0") +
               "\\shpbxcolumn\\shpbypara\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz0{\\sp{\\sn shapeType}{\\sv 202}}"
               "{\\shptxt\\pard " +
               text + "\\par}}}";
    };
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\header\\pard HeaderTextApple " +
                            box("HeaderBoxApple", true) + "\\par}\\pard BodyApple " + box("BodyBoxApple", false) +
                            "\\par}";
    const std::string path = (f.docs / "框.rtf").string();
    f.folder.write((f.docs / "框.rtf").lexically_relative(f.folder.path()).string(), rtf);
    f.QueueReplace({"Apple;Pear"});
    f.Run({path});
    EXPECT_TRUE(f.list("lstLog").items().empty());
    const std::string saved = testing_support::TempFolder::read(path);
    EXPECT_NE(saved.find("BodyPear"), std::string::npos);
    EXPECT_NE(saved.find("BodyBoxPear"), std::string::npos);
    EXPECT_NE(saved.find("HeaderTextApple"), std::string::npos);
    EXPECT_NE(saved.find("HeaderBoxApple"), std::string::npos);
    EXPECT_EQ(saved.find("HeaderBoxPear"), std::string::npos);
}

// Field codes shown: each kind of field whose code Writer keeps has its code replaced and written back; the
// main text's plain words are replaced as ever.
TEST(DocumentRoadOffice, FieldCodePairsReachTheCodesWriterKeeps) {
    RoadOffice f;
    auto field = [](const std::string& code, const std::string& shown) {
        return "{\\field{\\*\\fldinst " + code + "}{\\fldrslt " + shown + "}}";
    };
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard {\\*\\bkmkstart OldMark}Target{\\*\\bkmkend OldMark}\\par "
        "Ref " +
        field("REF OldMark \\\\h", "Target") +
        "\\par "
        "Merge " +
        field("MERGEFIELD OldColumn", "\\'abOldColumn\\'bb") +
        "\\par "
        "Date " +
        field("DATE \\\\@ \"yyyy/MM/dd\"", "2024/01/02") +
        "\\par "
        "Fill " +
        field("FILLIN \"OldPrompt\"", "answer") +
        "\\par "
        "Link " +
        field("HYPERLINK \"http://old.example/\"", "site") + "\\par }";
    const std::string path = (f.docs / "域.rtf").string();
    f.folder.write((f.docs / "域.rtf").lexically_relative(f.folder.path()).string(), rtf);
    f.QueueReplace({"[[域]]OldMark;NewMark", "[[域]]OldColumn;NewColumn", "[[域]]yyyy/MM/dd;yyyy-MM-dd",
                    "[[域]]OldPrompt;NewPrompt", "[[域]]old.example;new.example"});
    f.Run({path});
    EXPECT_TRUE(f.list("lstLog").items().empty());
    const std::string saved = testing_support::TempFolder::read(path);
    // The codes as the engine writes them again (the bookmark keeps its name, the results stay until updated).
    for (const char* now : {"REF NewMark", "MERGEFIELD NewColumn", "NewPrompt", "HYPERLINK \"http://new.example/\""})
        EXPECT_NE(saved.find(now), std::string::npos) << now;
    for (const char* gone : {"REF OldMark", "MERGEFIELD OldColumn", "OldPrompt", "old.example"})
        EXPECT_EQ(saved.find(gone), std::string::npos) << gone;
    EXPECT_NE(saved.find("DATE \\\\@\"yyyy\\\\-MM\\\\-dd\""), std::string::npos);  // the picture, as written
}

}  // namespace
