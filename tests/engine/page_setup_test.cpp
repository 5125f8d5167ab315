// Page setup on the in-memory word processor: what each group of the panel writes, the values
// left alone (a blank or non-numeric length, a "不设置" group), every value checked before any is
// written (margins against the page width the page will have, lengths the page cannot take), and
// the page background: texture, colour and no fill.
#include "engine/page_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "controls/option_button.h"
#include "engine/folder_walk.h"
#include "engine_fixture.h"
#include "word/constants.h"

namespace {

using testing_support::EngineFixture;
constexpr float Pt(double cm) {
    return static_cast<float>(cm * 72.0 / 2.54);
}

struct Page {
    long orientation = 0;
    float top = 0, bottom = 0, left = 0, right = 0, gutter = 0, width = 0, height = 0, header = 0, footer = 0;
    long oddEven = 0, first = 0, gutterPos = 0;
    long texture = 0, visible = 0, colour = 0;
};

// Both runs: the list run over the document list, the folder run over the folder the document is in.
struct Fixture : EngineFixture {
    std::string doc;
    bool folderRun;
    explicit Fixture(bool folderMode, const std::string& name = "页面.docx") : folderRun(folderMode) {
        Queue({"3、页面设置"});
        get("cmdPatch", 0).setEnabled(false);  // as during a run: a queue click shows no panel
        // A page that differs from every panel start value.
        std::filesystem::create_directories(this->folder / "源");
        doc = MakeDoc("源/" + name, "正文", [](word::Document& d) {
            auto ps = d.PageSetup();
            ps->TopMargin(Pt(1));
            ps->BottomMargin(Pt(1));
            ps->LeftMargin(Pt(1));
            ps->RightMargin(Pt(1));
            ps->Gutter(Pt(0.5));
            ps->HeaderDistance(Pt(1.2));
            ps->FooterDistance(Pt(1.3));
            ps->OddAndEvenPagesHeaderFooter(word::True);
            ps->DifferentFirstPageHeaderFooter(word::True);
            ps->GutterPos(word::gutter::Right);
        });
        Documents({doc});
        SetText("txtDirPath", -1, (this->folder / "源").string() + "/");
    }
    void Walk() {
        if (!folderRun) return EngineFixture::Walk();
        std::string strPath = (folder / "源").string() + "/";
        engine::CheckFolder(mw, services, strPath);
    }
    Page Read() {
        auto reader = word::sim::CreateApplication();
        word::OpenArgs o;
        o.FileName = doc;
        auto d = reader->Documents()->Open(o);
        auto ps = d->PageSetup();
        Page p{ps->Orientation(),
               ps->TopMargin(),
               ps->BottomMargin(),
               ps->LeftMargin(),
               ps->RightMargin(),
               ps->Gutter(),
               ps->PageWidth(),
               ps->PageHeight(),
               ps->HeaderDistance(),
               ps->FooterDistance(),
               ps->OddAndEvenPagesHeaderFooter(),
               ps->DifferentFirstPageHeaderFooter(),
               ps->GutterPos()};
        auto fill = d->Background()->Fill();
        p.texture = fill->PresetTexture();
        p.visible = fill->Visible();
        p.colour = fill->ForeColor()->RGB();
        d->Close();
        return p;
    }
    void Box(int index, const std::string& text) { SetText("txtPage", index, text); }
    void Combo(int index, int item) { get<ui::ComboBox>("cmbPage", index).setListIndex(item); }
};

class PageSetupBothRuns : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Runs, PageSetupBothRuns, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Folder" : "List"; });

TEST_P(PageSetupBothRuns, StartValuesSetTheMarginsAndGutterOnly) {
    Fixture f(GetParam());
    const Page before = f.Read();
    f.Walk();
    const Page p = f.Read();
    EXPECT_NEAR(p.top, Pt(2.0), 0.01);
    EXPECT_NEAR(p.bottom, Pt(2.0), 0.01);
    EXPECT_NEAR(p.left, Pt(2.6), 0.01);
    EXPECT_NEAR(p.right, Pt(2.6), 0.01);
    EXPECT_EQ(p.gutter, 0.0f);
    EXPECT_EQ(p.orientation, before.orientation);
    EXPECT_EQ(p.width, before.width);
    EXPECT_EQ(p.header, before.header);
    EXPECT_EQ(p.footer, before.footer);
    EXPECT_EQ(p.oddEven, word::True);
    EXPECT_EQ(p.gutterPos, word::gutter::Right);
    EXPECT_EQ(p.texture, 0);
    EXPECT_TRUE(f.journal().calls("View.DisplayBackgrounds").empty());
    EXPECT_TRUE(f.journal().calls("FillFormat").empty());
    EXPECT_TRUE(f.ErrLines().empty());
}

TEST_P(PageSetupBothRuns, EveryGroupWritesItsValues) {
    Fixture f(GetParam());
    f.Combo(0, 2);  // landscape
    f.Combo(1, 3);  // gutter on top
    f.Tick("chkPage", 0, 0);
    f.Box(13, "29.7");
    f.Box(14, "21");
    f.Box(12, "0.5");
    f.Box(15, "1.5");
    f.Box(16, "0");
    f.Tick("chkPage", 10, 0);  // both layouts off
    f.Walk();
    const Page p = f.Read();
    EXPECT_EQ(p.orientation, word::orientation::Landscape);
    EXPECT_NEAR(p.width, Pt(29.7), 0.01);
    EXPECT_NEAR(p.height, Pt(21), 0.01);
    EXPECT_NEAR(p.gutter, Pt(0.5), 0.01);
    EXPECT_NEAR(p.header, Pt(1.5), 0.01);
    EXPECT_EQ(p.footer, 0.0f);
    EXPECT_EQ(p.oddEven, word::False);
    EXPECT_EQ(p.first, word::False);
    EXPECT_EQ(p.gutterPos, word::gutter::Top);
    EXPECT_TRUE(f.ErrLines().empty());
}

// A value that is not a length leaves its setting alone; it is never written as 0 cm.
TEST_P(PageSetupBothRuns, BlankOrNonNumericLengthsLeaveTheirSettingAlone) {
    struct Case {
        int box;
        const char* text;
        float Page::*member;
    };
    const Case cases[] = {
        {11, "", &Page::right},   {11, "abc", &Page::right},  {8, "2,5", &Page::top},     {9, "3厘米", &Page::bottom},
        {12, ".", &Page::gutter}, {10, "1.2.3", &Page::left}, {15, "   ", &Page::header}, {16, "x", &Page::footer},
    };
    for (const Case& c : cases) {
        Fixture f(GetParam());
        const Page before = f.Read();
        f.Box(c.box, c.text);
        f.Walk();
        const Page after = f.Read();
        EXPECT_EQ(after.*c.member, before.*c.member) << c.box << " \"" << c.text << "\"";
        EXPECT_TRUE(f.ErrLines().empty()) << c.text;
    }
    // " 2.5" and "2." are lengths.
    Fixture f(GetParam());
    f.Box(8, " 2.5");
    f.Box(9, "2.");
    f.Walk();
    EXPECT_NEAR(f.Read().top, Pt(2.5), 0.01);
    EXPECT_NEAR(f.Read().bottom, Pt(2), 0.01);
}

// The margins are checked against the width the page will have (after turning it and setting the
// paper), and a refusal leaves every value as it was.
TEST_P(PageSetupBothRuns, MarginsAgainstThePageWidthBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        int orientation;    // cmbPage(0)
        const char* paper;  // width when the paper group is on, else nullptr
        const char* left;
        const char* right;
        bool refused;
    };
    // A4 portrait is 21 cm wide: 18 cm of margins fit exactly.
    const Case cases[] = {
        {"exactly 3 cm left", 0, nullptr, "9", "9", false},
        {"a hundredth more", 0, nullptr, "9", "9.01", true},
        {"new narrow paper", 0, "15", "6", "6.1", true},
        {"new wide paper", 0, "40", "15", "15", false},
        {"turned to landscape", 2, nullptr, "12", "12", false},
        {"turned landscape paper narrowed", 2, "20", "9", "9", true},
    };
    for (const Case& c : cases) {
        Fixture f(GetParam());
        const Page before = f.Read();
        f.Combo(0, c.orientation);
        if (c.paper) {
            f.Tick("chkPage", 0, 0);
            f.Box(13, c.paper);
        }
        f.Box(10, c.left);
        f.Box(11, c.right);
        f.Box(15, "2");
        f.Walk();
        const Page p = f.Read();
        if (c.refused) {
            EXPECT_EQ(f.ErrLines(), (std::vector<std::string>{f.doc + "\t页面设置" + engine::msg::kMarginsTooWide}))
                << c.name;
            EXPECT_EQ(p.orientation, before.orientation) << c.name;
            EXPECT_EQ(p.top, before.top) << c.name;
            EXPECT_EQ(p.left, before.left) << c.name;
            EXPECT_EQ(p.width, before.width) << c.name;
            EXPECT_EQ(p.header, before.header) << c.name;
        } else {
            EXPECT_TRUE(f.ErrLines().empty()) << c.name;
            EXPECT_NEAR(p.left, Pt(std::stod(c.left)), 0.01) << c.name;
            EXPECT_NEAR(p.header, Pt(2), 0.01) << c.name;
        }
    }
}

TEST_P(PageSetupBothRuns, LengthsThePageCannotTakeAreRefusedWhole) {
    for (auto [box, text] : {std::pair{13, "0"}, {14, "60"}, {8, "56"}, {16, "99"}}) {
        Fixture f(GetParam());
        const Page before = f.Read();
        f.Tick("chkPage", 0, 0);
        f.Box(box, text);
        f.Walk();
        EXPECT_EQ(f.ErrLines(), (std::vector<std::string>{f.doc + "\t页面设置" + engine::msg::kPageValueOutOfRange}))
            << box;
        EXPECT_EQ(f.Read().top, before.top) << box;
    }
}

TEST_P(PageSetupBothRuns, UntickedMarginGroupOnlyCarriesTheGutterPosition) {
    Fixture f(GetParam());
    f.Tick("chkPage", 5);
    f.Combo(1, 3);
    f.Walk();
    EXPECT_EQ(f.Read().gutterPos, word::gutter::Right);
    EXPECT_EQ(f.Read().top, Pt(1));
}

TEST_P(PageSetupBothRuns, BackgroundTextureColourAndNoFill) {
    struct Case {
        const char* name;
        bool texture;
        const char* item;  // cmbPage(2) text
        int colour;        // -1 no colour step, 0 使用颜色, 1 无填充颜色
        ui::Colour sample;
        long texture_;
        long visible;
        long rgb;
    };
    const Case cases[] = {
        {"parchment", true, "3、羊皮纸", -1, 0, word::texture::Parchment, word::True, 0xFFFFFF},
        {"last item without 、", true, "24深色木质", -1, 0, word::texture::MediumWood, word::True, 0xFFFFFF},
        {"no name matches", true, "", -1, 0, 0, word::False, 0xFFFFFF},
        {"texture then colour", true, "3、羊皮纸", 0, 0x3366CC, 0, word::True, 0x3366CC},
        {"colour in list and folder runs", false, "", 0, 0x00FF00, 0, word::True, 0x00FF00},
        {"the sample's start colour is white", false, "", 0, 0x80000005u, 0, word::True, 0xFFFFFF},
        {"no fill hides a texture", true, "5、绿色大理石", 1, 0, word::texture::GreenMarble, word::False, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        Fixture f(GetParam(), "页面.doc");  // a format whose file keeps a page texture
        if (c.texture) {
            f.Tick("chkPage", 6, 0);
            auto& list = f.get<ui::ComboBox>("cmbPage", 2);
            list.setListIndex(-1);
            for (int i = 0; i < list.ListCount(); ++i)
                if (list.List(i) == c.item) list.setListIndex(i);
        }
        if (c.colour >= 0) {
            f.Tick("chkPage", 7, 0);
            f.get<controls::OptionButton>("optPageSet", c.colour).setValue(true);
            f.get<controls::OptionButton>("optPageSet", 1 - c.colour).setValue(false);
            f.get<ui::Label>("lblExp", 3).setBackColor(c.sample);
        }
        f.Walk();
        const Page p = f.Read();
        EXPECT_EQ(p.texture, c.texture_) << c.name;
        EXPECT_EQ(p.visible, c.visible) << c.name;
        EXPECT_EQ(p.colour, c.rgb) << c.name;
        EXPECT_EQ(f.journal().calls("View.DisplayBackgrounds=").empty(), !(c.texture || c.colour == 0)) << c.name;
        EXPECT_TRUE(f.ErrLines().empty()) << c.name;
    }
}

// A texture the saved file cannot hold is not set: the document has a line that says so, and the rest
// of the page setup (here a colour) still applies.
TEST_P(PageSetupBothRuns, ATextureTheFormatCannotKeepGivesALine) {
    struct Case {
        const char* name;
        bool line;
    };
    for (const Case& c : {Case{"页面.docx", true}, Case{"页面.rtf", true}, Case{"页面.docm", true},
                          Case{"页面.doc", false}}) {
        SCOPED_TRACE(c.name);
        Fixture f(GetParam(), c.name);
        f.Tick("chkPage", 6, 0);
        auto& list = f.get<ui::ComboBox>("cmbPage", 2);
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == "3、羊皮纸") list.setListIndex(i);
        f.Walk();
        const Page p = f.Read();
        EXPECT_EQ(p.texture, c.line ? 0 : word::texture::Parchment);
        std::vector<std::string> lines;
        if (c.line) lines.push_back(f.doc + "\t页面设置" + engine::msg::kTextureNotKept);
        EXPECT_EQ(f.ErrLines(), lines);
        EXPECT_NEAR(p.top, Pt(2.0), 0.01);  // the panel's start margins still set
    }
}

TEST_P(PageSetupBothRuns, AFailingStepUnderTheDocumentHandlerGivesTheDocumentLine) {
    Fixture f(GetParam());
    f.onCreate = [](word::sim::SimApplication& a) { a.engine().failCall("PageSetup.BottomMargin="); };
    f.Walk();
    EXPECT_EQ(f.ErrLines(), (std::vector<std::string>{f.doc + "\t页面设置" + engine::msg::kDocumentError}));
    // The list run saves what was done before the failure; the folder run leaves the document unsaved.
    EXPECT_NEAR(f.Read().top, GetParam() ? Pt(1) : Pt(2.0), 0.01);
    EXPECT_EQ(f.Read().left, Pt(1));
}

TEST(PageSetupTextures, EveryItemOfTheListNamesItsPreset) {
    Fixture f(false);
    auto& list = f.get<ui::ComboBox>("cmbPage", 2);
    const long expected[] = {13, 14, 15, 16, 9, 10, 11, 12, 17, 18, 19, 20, 1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24};
    ASSERT_EQ(list.ListCount(), 24);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(engine::TextureForText(list.List(i)), expected[i]) << list.List(i);
    EXPECT_EQ(engine::TextureForText("无"), 0);
}

}  // namespace
