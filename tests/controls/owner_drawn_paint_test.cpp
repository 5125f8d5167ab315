// Owner-drawn painting and input: pixels of the window's button types in each look, computed by
// hand from the drawing rules; the button's event sequences; the progress bar's themes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "controls/button_pictures.h"
#include "controls/command_button.h"
#include "controls/progress_bar.h"
#include "controls/property_pages.h"
#include "support/fixed_text.h"
#include "ui/scripted_dialogs.h"
#include "ui/window.h"

namespace {

using Rows = std::vector<std::string>;
// System colours of the light table: face, highlight, shadow, select, light select.
constexpr ui::Colour Face = 0x00F0F0F0, Hi = 0x00FFFFFF, Sh = 0x00A0A0A0, Sel = 0x00FF9933, SelLight = 0x00FFDFBF;

Rows Map(const gfx::Canvas& c, std::vector<std::pair<char, ui::Colour>> key) {
    Rows rows;
    for (int y = 0; y < c.Height(); ++y) {
        std::string r;
        for (int x = 0; x < c.Width(); ++x) {
            char ch = '?';
            for (auto& [k, v] : key)
                if (c.Pixel(x, y) == v) ch = k;
            r += ch;
        }
        rows.push_back(r);
    }
    return rows;
}

struct Fixture : ::testing::Test {
    testing_support::FixedText fake;
    gfx::ScopedTextBackend use{fake};
    ui::Window w;
    controls::CommandButton& make(int type, int wpx, int hpx, std::string caption = "") {
        auto& b = w.add<controls::CommandButton>("cmd", static_cast<int>(w.controls().size()));
        b.setProperty("ButtonType", std::to_string(type));
        b.setCaption(caption);
        b.Move(0, 0, wpx * 15, hpx * 15);
        return b;
    }
};

using ButtonPixels = Fixture;

TEST_F(ButtonPixels, OutlineTypeInEveryLook) {
    auto& b = make(7, 10, 8);
    std::vector<std::pair<char, ui::Colour>> key{{'.', Face}, {'H', Hi}, {'S', Sh}, {'x', 0x000F0F0F}};
    // Normal: raised outline; the top-right and bottom-left corners belong to the shadow.
    Rows normal{"HHHHHHHHHS", "H........S", "H........S", "H........S",
                "H........S", "H........S", "H........S", "SSSSSSSSSS"};
    EXPECT_EQ(Map(b.canvas(), key), normal);
    b.userMouseMove(0, 0, 45, 45);  // hover: only the caption colour changes
    EXPECT_TRUE(b.IsOver());
    EXPECT_EQ(Map(b.canvas(), key), normal);
    b.userMouseDown();  // pressed: sunken outline
    EXPECT_EQ(Map(b.canvas(), key), (Rows{"SSSSSSSSSH", "S........H", "S........H", "S........H", "S........H",
                                          "S........H", "S........H", "HHHHHHHHHH"}));
    b.userMouseUp();
    b.userFocus();  // focused: the dotted rectangle on the face (3, 3)-(7, 5), every other pixel inverted
    EXPECT_EQ(Map(b.canvas(), key), (Rows{"HHHHHHHHHS", "H........S", "H........S", "H..x.x...S", "H...x.x..S",
                                          "H........S", "H........S", "SSSSSSSSSS"}));
    b.setEnabled(false);  // disabled: the outline, no focus rectangle
    EXPECT_EQ(Map(b.canvas(), key), normal);
}

TEST_F(ButtonPixels, PictureTypeFaceHoverPressedAndDisabled) {
    auto& b = make(9, 6, 5);
    b.setProperty("GradientDir", "0");
    std::vector<std::pair<char, ui::Colour>> key{{'.', Face}, {'s', Sel}, {'l', SelLight}};
    Rows plain(5, "......");
    EXPECT_EQ(Map(b.canvas(), key), plain);
    b.userMouseMove(0, 0, 30, 30);
    EXPECT_EQ(Map(b.canvas(), key), (Rows{"ssssss", "slllls", "slllls", "slllls", "ssssss"}));
    b.userMouseDown();                // pressed under the pointer: LightenColor(Select, 128) inside the outline
    ui::Colour pressed = 0x00FFCC99;  // 128 + 127 x channel / 255: 153, 204, 255
    key.push_back({'p', pressed});
    EXPECT_EQ(Map(b.canvas(), key), (Rows{"ssssss", "spppps", "spppps", "spppps", "ssssss"}));
    b.userMouseUp();
    b.setEnabled(false);
    EXPECT_EQ(Map(b.canvas(), key), plain);
}

TEST_F(ButtonPixels, ShadedTypeCornersEdgesAndShade) {
    auto& b = make(3, 10, 10);
    const gfx::Canvas& c = b.canvas();
    EXPECT_EQ(c.Pixel(0, 0), 0x00733C00u);  // outline
    EXPECT_EQ(c.Pixel(9, 5), 0x00733C00u);
    EXPECT_EQ(c.Pixel(1, 1), 0x007B4D10u);  // softened corner
    // Face row 5: BackLight (0xF0F0F0 + 48, blue scaled: white) shaded by Rnd(2.5 x 5) = 12:
    // red and green 243, blue 255 - 255 x 12 / 192 = 240.
    EXPECT_EQ(c.Pixel(4, 5), 0x00F0F3F3u);
    // Plain bottom edge: B(white, -48): 207, 207, 255 - 63.
    EXPECT_EQ(c.Pixel(4, 8), 0x00C0CFCFu);
    b.setDefault(true);  // the default button shows the blue glow without the focus
    EXPECT_EQ(c.Pixel(4, 8), 0x00EF826Bu);
    b.userMouseMove(0, 0, 60, 60);  // the orange glow on hover
    EXPECT_EQ(c.Pixel(4, 8), 0x000096E7u);
    b.setEnabled(false);
    // Disabled face: B(white, -24) = 231, 231, 255 - 31.
    EXPECT_EQ(c.Pixel(4, 5), 0x00E0E7E7u);
    EXPECT_EQ(b.shape().Contains(0, 0), false);  // three corner pixels cut away
    EXPECT_EQ(b.shape().Contains(1, 0), false);
    EXPECT_EQ(b.shape().Contains(2, 0), true);
}

// The look of almost every button of the window, pressed. P = B(BackLight, -32) with BackLight white
// (the face 0xF0F0F0 + 48, blue scaled): 223, 223, 255 - 42. The shade runs up from the bottom row:
// row 10 - i takes B(P, -Rnd(2.5 x i)), halves to even (rows 5 and 3 take 12 and 18).
TEST_F(ButtonPixels, ShadedTypePressedGolden) {
    auto& b = make(3, 10, 10);
    b.userMouseDown();
    std::vector<std::pair<char, ui::Colour>> key{
        {'o', 0x00733C00},  // outline
        {'k', 0x007B4D10},  // softened corners
        {'1', 0x00B2BFBF},  // B(P, -32): top edge and left edge
        {'2', 0x00BDC9C9},  // B(P, -22): inner left edge
        {'3', 0x00BBC7C7},  // B(P, -24): second row
        {'4', 0x00DAE4E4},  // B(P, 5): right edge
        {'w', 0x00FFFFFF},  // BackLight: inner right edge
        {'l', 0x00E0E9E9},  // B(P, 10): second row from the bottom
        {'b', 0x00E6EFEF},  // B(P, 16): bottom edge
        {'A', 0x00C2CDCD},  // shade row 3: B(P, -18)
        {'B', 0x00C5D0D0},  // shade row 4: B(P, -15)
        {'C', 0x00C8D3D3},  // shade row 5: B(P, -12)
        {'D', 0x00CAD5D5},  // shade row 6: B(P, -10)
    };
    EXPECT_EQ(Map(b.canvas(), key), (Rows{"oooooooooo", "ok111111ko", "o12333334o", "o12AAAAw4o", "o12BBBBw4o",
                                          "o12CCCCw4o", "o12DDDDw4o", "o12lllll4o", "okbbbbbbko", "oooooooooo"}));
}

// The picture of a normal button is faded to 70 % until the pointer comes over it (100 %); pressed
// it is drawn at 80 %, disabled at 30 %, both one pixel right and down. One pixel of the picture's
// blue fill is read in each look and matched to the nearest of the four blends over the face.
TEST_F(ButtonPixels, PictureOpacityInEachLook) {
    auto& b = make(7, 30, 30);
    b.setImagen(controls::ButtonPicture("save"));  // 20 x 20 at (5, 5); its fill is 38, 84, 160
    ASSERT_EQ(b.PictureX(), 5);
    const ui::Colour fill = base::RGB(38, 84, 160);
    auto blend = [&](int opacity) {
        auto ch = [&](int src, int face) { return face + (src - face) * opacity / 100.0; };
        return std::array<double, 3>{ch(base::Red(fill), base::Red(Face)), ch(base::Green(fill), base::Green(Face)),
                                     ch(base::Blue(fill), base::Blue(Face))};
    };
    // The opacity whose blend lies nearest, and how far the pixel is from it in the worst channel.
    auto nearest = [&](ui::Colour px, double& off) {
        int best = -1;
        off = 1e9;
        for (int o : {100, 80, 70, 30}) {
            auto e = blend(o);
            double d = std::max({std::abs(e[0] - base::Red(px)), std::abs(e[1] - base::Green(px)),
                                 std::abs(e[2] - base::Blue(px))});
            if (d < off) off = d, best = o;
        }
        return best;
    };
    struct Look {
        const char* name;
        std::function<void()> enter;
        int opacity;
    };
    const Look looks[] = {
        {"normal", [] {}, 70},
        {"pointer over", [&] { b.userMouseMove(0, 0, 150, 150); }, 100},
        {"pressed", [&] { b.userMouseDown(); }, 80},
        {"disabled", [&] {
             b.userMouseUp();
             b.setEnabled(false);
         },
         30},
    };
    for (const Look& l : looks) {
        l.enter();
        // (10, 15) is inside the fill both at the picture's place and one pixel right and down.
        double off = 0;
        EXPECT_EQ(nearest(b.canvas().Pixel(10, 15), off), l.opacity) << l.name;
        EXPECT_LE(off, 1.0) << l.name;
    }
}

// When the pointer has left, the leave tick repaints: the orange glow gives way to the plain edges.
TEST_F(ButtonPixels, ShadedTypeLosesItsGlowAtTheLeaveTick) {
    auto& b = make(3, 10, 10);
    const ui::Colour plainBottom = 0x00C0CFCF, glowBottom = 0x000096E7;  // B(white, -48); the orange glow
    ASSERT_EQ(b.canvas().Pixel(4, 8), plainBottom);
    b.userMouseMove(0, 0, 60, 60);
    ASSERT_EQ(b.canvas().Pixel(4, 8), glowBottom);
    b.userMouseLeave();
    w.clock().advance(3);  // one tick of the leave timer
    EXPECT_FALSE(b.IsOver());
    EXPECT_EQ(b.canvas().Pixel(4, 8), plainBottom);
    EXPECT_EQ(b.canvas().Pixel(1, 4), 0x00F9FAFAu);  // left edge back to B(white, -5), not the glow's 0x0031B2FF
}

TEST_F(ButtonPixels, CaptionIsCentredAndPressedOnePixelDown) {
    // "ab": 12 x 12 in a 20 x 16 button: CaptionRect (4, 2)-(16, 14); the fake draws blocks.
    auto& b = make(7, 20, 16, "ab");
    EXPECT_EQ(b.CaptionRect(), (gfx::Rect{4, 2, 16, 14}));
    EXPECT_EQ(b.canvas().Pixel(5, 4), 0u);  // first block starts at (4 + 1, 2 + 2), black text
    EXPECT_EQ(b.canvas().Pixel(4, 4), Face);
    b.userMouseDown();
    EXPECT_EQ(b.canvas().Pixel(5, 4), Face);  // moved right and down
    EXPECT_EQ(b.canvas().Pixel(6, 5), 0u);
    b.userMouseUp();
    b.setEnabled(false);  // embossed: highlight one pixel down-right, shadow on top
    EXPECT_EQ(b.canvas().Pixel(5, 4), Sh);
    EXPECT_EQ(b.canvas().Pixel(9, 12), Hi);
}

TEST_F(ButtonPixels, PictureButtonWithoutCaptionCentresItsPicture) {
    auto& b = make(9, 30, 30);
    b.setImagen(controls::ButtonPicture("save"));
    EXPECT_EQ(b.PictureX(), 5);
    EXPECT_EQ(b.PictureY(), 5);
    ui::Colour normal = b.canvas().Pixel(10, 15);
    EXPECT_NE(normal, Face);                // drawn (at 70 %)
    b.setProperty("PicturePosition", "9");  // outside 0..4 counts as 0: still centred, nothing moves
    EXPECT_EQ(b.PictureX(), 5);
    b.setCaption("ab");
    b.setProperty("PicturePosition", "9");
    int x = b.PictureX();
    b.setProperty("PicturePosition", "9");
    EXPECT_EQ(b.PictureX(), x);  // a repeated layout does not creep
    EXPECT_EQ(x, b.CaptionRect().left - 20 - 4);
}

TEST(ButtonColours, ShiftLightenAndGradientTable) {
    controls::CommandButton b;
    EXPECT_EQ(b.ShiftColor(0x00C0C0C0, 48, true), 0x00F0F0F0u);
    EXPECT_EQ(b.ShiftColor(0x00DC0000, 48, true), 0x00FF3030u);
    EXPECT_EQ(b.ShiftColor(0x00DC0000, -48, true), 0x00A50000u);
    b.setSoftBevel(true);
    EXPECT_EQ(b.ShiftColor(0x00505050, -25), 0x00444444u);  // halved to 12
    EXPECT_EQ(controls::CommandButton::LightenColor(0, 128), 0x00808080u);
    // Kind 1 over 5 columns from black to red 200: entries 0, 50, 100, 150, 200.
    gfx::Canvas c(5, 2, 0x00FFFFFF);
    controls::CommandButton::PaintGradientBitmap(c, 0, 0, 5, 2, 0, 200, 1);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(c.Pixel(x, 1), static_cast<ui::Colour>(50 * x));
    // One column: the single entry is half of each end.
    gfx::Canvas one(1, 1, 0x00FFFFFF);
    controls::CommandButton::PaintGradientBitmap(one, 0, 0, 1, 1, 0x00000064, 0x000000C8, 1);
    EXPECT_EQ(one.Pixel(0, 0), 150u);
    // Direction 2 leaves the last column unpainted; an unknown direction paints black.
    gfx::Canvas two(6, 1, 0x00FFFFFF);
    controls::CommandButton::DrawGradient(two, 0, 0, 6, 1, 0x00000010, 0x00000020, 2, false);
    EXPECT_EQ(two.Pixel(5, 0), 0x00FFFFFFu);
    controls::CommandButton::DrawGradient(two, 0, 0, 6, 1, 1, 2, 7, false);
    EXPECT_EQ(two.Pixel(3, 0), 0u);
}

// ---------------- input ----------------

struct Events : Fixture {
    std::vector<std::string> log;
    controls::CommandButton* b = nullptr;
    controls::CommandButton* other = nullptr;
    void SetUp() override {
        b = &make(7, 40, 20, "ab");
        other = &make(7, 40, 20, "cd");
        w.setTrace([this](const ui::EventArgs& e) {
            if (e.source == b && e.event != ui::Event::GotFocus && e.event != ui::Event::LostFocus)
                log.push_back(
                    std::string(ui::EventName(e.event)) +
                    (e.event == ui::Event::MouseDown || e.event == ui::Event::MouseUp ? std::to_string(e.button) : ""));
        });
    }
};

TEST_F(Events, SequencesOfTheButtonsInput) {
    struct Case {
        const char* name;
        std::function<void(Events&)> play;
        std::vector<std::string> want;
    };
    std::vector<Case> cases{
        {"click", [](Events& t) { t.b->userClick(); }, {"MouseDown1", "MouseUp1", "Click"}},
        {"double click",
         [](Events& t) {
             t.b->userClick();
             t.b->userDblClick();
             t.b->userMouseUp();
         },
         {"MouseDown1", "MouseUp1", "Click", "MouseDown1", "MouseUp1"}},
        {"right click", [](Events& t) { t.b->userClick(ui::vbRightButton); }, {"MouseDown2", "MouseUp2"}},
        {"space",
         [](Events& t) {
             t.b->userFocus();
             t.b->userKeyDown(32);
             t.b->userKeyUp(32);
         },
         {"KeyDown", "KeyUp", "Click"}},
        {"space up without its own down",
         [](Events& t) {
             t.b->userFocus();
             t.b->userKeyDown(32);
             t.b->userKeyUp(32);
             t.b->userKeyUp(32);
         },
         {"KeyDown", "KeyUp", "Click", "KeyUp"}},
        {"space down then focus lost",
         [](Events& t) {
             t.b->userFocus();
             t.b->userKeyDown(32);
             t.other->userFocus();
             t.b->userFocus();
             t.b->userKeyUp(32);
         },
         {"KeyDown", "KeyUp"}},
        {"enter",
         [](Events& t) {
             t.b->userFocus();
             t.b->userKeyDown(13);
             t.b->userKeyUp(13);
         },
         {"KeyDown", "KeyUp"}},
        {"disabled",
         [](Events& t) {
             t.b->setEnabled(false);
             t.b->userClick();
             t.b->userKeyDown(32);
             t.b->userKeyUp(32);
             t.b->setEnabled(true);
         },
         {}},
        {"hover in and out",
         [](Events& t) {
             t.b->userMouseMove(0, 0, 30, 30);
             t.b->userMouseMove(0, 0, 45, 30);
             t.b->userMouseLeave();
             t.w.clock().advance(3);
         },
         {"MouseMove", "MouseOver", "MouseMove", "MouseOut"}},
    };
    for (auto& c : cases) {
        log.clear();
        c.play(*this);
        EXPECT_EQ(log, c.want) << c.name;
        w.clock().advance(10);
        b->userMouseLeave();
        w.clock().advance(10);
    }
}

TEST_F(Events, ArrowKeysMoveTheFocusDirectlyAndToggleModeInvertsBeforeClick) {
    b->userFocus();
    b->userKeyDown(ui::vbKeyRight);
    EXPECT_EQ(w.focus(), other);
    EXPECT_FALSE(b->HasFocus());
    other->userKeyDown(ui::vbKeyUp);
    EXPECT_EQ(w.focus(), b);
    b->setCheckBoxBehaviour(true);
    bool seen = false;
    w.on("cmd", ui::Event::Click, [&](ui::EventArgs&) { seen = b->Value(); });
    b->userClick();
    EXPECT_TRUE(seen);
    EXPECT_EQ(b->DrawState(), 2);  // a toggle that is on looks pressed
}

// ---------------- stored values ----------------

TEST(ButtonStore, MissingKeysRefusedPictureAndHandPointer) {
    controls::PropertyBag bag;
    bag.Write<std::int64_t>("BCOL", 0x00D8E9EC);
    bag.Write<bool>("HAND", true);
    bag.Write<std::int64_t>("MPTR", 5);
    bag.Write<controls::Bytes>("PICPNG", controls::Bytes(80, 0x5A));  // no reader takes these
    bag.Write<std::string>("TX", "处理");
    controls::CommandButton b;
    b.ReadProperties(bag);
    EXPECT_EQ(b.BackOver(), 0x00D8E9ECu);    // missing BCOLO: the BackColor just read
    EXPECT_EQ(b.GradColor1(), 0x00F0F0F0u);  // missing GCOLOR1: the system face
    EXPECT_EQ(b.ButtonType(), 2);
    EXPECT_EQ(b.Caption(), "处理");
    EXPECT_TRUE(b.Imagen().empty());  // refused picture: none, the rest read
    EXPECT_EQ(b.MousePointer(), 99);
    EXPECT_TRUE(b.UsesHandCursor());  // the toolkit's hand, no failure
    controls::PropertyBag out;
    b.WriteProperties(out);
    EXPECT_FALSE(out.Has("PICN"));
    EXPECT_TRUE(out.Has("PICPNG"));
    controls::CommandButton again;
    again.ReadProperties(out);
    EXPECT_EQ(again.BackColor(), 0x00D8E9ECu);
    EXPECT_TRUE(again.HandPointer());
    controls::CommandButton pic;
    pic.setImagen(controls::ButtonPicture("help"));
    pic.setImagen(controls::Bytes(30, 1));  // too short: the picture stays
    EXPECT_FALSE(pic.Imagen().empty());
}

// ---------------- progress bar ----------------

TEST(ProgressBarPaint, ThemesEnabledAndDisabled) {
    testing_support::FixedText fake;
    gfx::ScopedTextBackend use(fake);
    controls::ProgressBar p;
    p.setTextStyle(4);  // no text
    p.setRoundedValue(0);
    p.setTheme(3);
    p.setValue(50);
    p.Move(0, 0, 20 * 15, 6 * 15);
    const gfx::Canvas& c = p.canvas();
    // Halves meet at Round(6 / 2) = 3. Bar over x 0..9, track after; the border on (0, 0)-(19, 5).
    EXPECT_EQ(c.Pixel(0, 0), 0x004ACC3Eu);  // border
    // Row 1 of the bar's first half: BarAStart + (BarAEnd - BarAStart) x 256 x 1 / 3, per channel.
    auto mid = [](ui::Colour a, ui::Colour b) {
        auto ch = [](int x, int y) { return static_cast<int>((x * 256L + (y - x) * 256L * 1 / 3) >> 8); };
        return base::RGB(ch(base::Red(a), base::Red(b)), ch(base::Green(a), base::Green(b)),
                         ch(base::Blue(a), base::Blue(b)));
    };
    EXPECT_EQ(c.Pixel(5, 1), mid(0x00E1FBDF, 0x008EEF85));   // bar, first half
    EXPECT_EQ(c.Pixel(15, 1), mid(0x00F3F8F2, 0x00D5E9D3));  // track, first half
    EXPECT_EQ(c.Pixel(15, 3), 0x00BAE2B6u);                  // track, second half starts
    EXPECT_EQ(c.Pixel(5, 3), 0x0046CB39u);                   // bar, second half starts
    EXPECT_EQ(c.Pixel(18, 4), 0x004ACC3Eu);                  // the border's bottom row
    EXPECT_NE(c.Pixel(19, 5), 0x004ACC3Eu);                  // outside the border box: track
    p.setEnabled(false);
    EXPECT_EQ(c.Pixel(0, 0), controls::ProgressBar::GreyOf(0x004ACC3E));
    EXPECT_EQ(controls::ProgressBar::GreyOf(0x004ACC3E), 0x00717171u);  // (62 + 204 + 74) / 3 = 113
    // Greying works on a copy: the theme table keeps its colours, repaints never drift.
    p.setTheme(42);
    p.setTheme(42);
    EXPECT_EQ(p.ThemeColours().BorderColour, 0x004ACC3Eu);
    EXPECT_EQ(c.Pixel(0, 0), 0x00717171u);
    EXPECT_EQ(controls::ProgressBar::GreyOf(0x000000FF), 0x00555555u);
    EXPECT_EQ(controls::ProgressBar::Lighten(0x0039A6CB, 50), 0x006BD8FDu);
}

// The fill's length is rounded, halves to the even neighbour: 3.5 pixels fill 4, 2.5 fill 2. Read on
// the first row of the second half, where the bar starts at BarBStart and the track at TrackBStart
// (theme 3); the border takes the first column and the last but one.
TEST(ProgressBarPaint, FillLengthRoundsHalvesToEven) {
    testing_support::FixedText fake;
    gfx::ScopedTextBackend use(fake);
    struct Case {
        int width, max, value;
        const char* row;  // columns 1 .. width - 3: b bar, t track
    } cases[] = {
        {7, 2, 1, "bbbt"},       // 3.5 -> 4
        {5, 2, 1, "bt"},         // 2.5 -> 2
        {10, 3, 2, "bbbbbbt"},   // 6.67 -> 7
        {10, 3, 1, "bbttttt"},   // 3.33 -> 3
        {11, 4, 3, "bbbbbbbt"},  // 8.25 -> 8
    };
    for (const Case& c : cases) {
        controls::ProgressBar p;
        p.setTextStyle(4);
        p.setRoundedValue(0);
        p.setTheme(3);
        p.setMax(c.max);
        p.setValue(c.value);
        p.Move(0, 0, c.width * 15, 6 * 15);
        std::string row;
        for (int x = 1; x < c.width - 2; ++x) {
            const ui::Colour px = p.canvas().Pixel(x, 3);
            row += px == 0x0046CB39u ? 'b' : px == 0x00BAE2B6u ? 't' : '?';
        }
        EXPECT_EQ(row, c.row) << c.width << " x " << c.value << " / " << c.max;
    }
}

TEST(ProgressBarPaint, TextPositionAndEffect) {
    testing_support::FixedText fake;
    gfx::ScopedTextBackend use(fake);
    controls::ProgressBar p;
    p.setTheme(3);
    p.setTextStyle(3);
    p.setText("a");
    p.setTextEffect(5);
    p.setTextForeColor(0x000000FF);
    p.setTextEffectColor(0x00FFFFFF);
    p.setTextAlignment(5);
    p.Move(0, 0, 40 * 15, 20 * 15);
    // Centred: X = Round(20 - 3 - 1) = 16, Y = Round(10 - 6 - 1) = 3. Red block (17..21, 5..12),
    // white shadow one pixel down and right.
    EXPECT_EQ(p.canvas().Pixel(17, 5), 0x000000FFu);
    EXPECT_EQ(p.canvas().Pixel(21, 12), 0x00FFFFFFu);
    EXPECT_EQ(p.BarText(), "a");
    p.setTextStyle(2);
    p.setMax(3);
    p.setValue(2);
    EXPECT_EQ(p.BarText(), "66.6666666666667%");
}

// ---------------- property pages ----------------

TEST(TabCaptionsPage, EditsAndGuardsWithNothingSelected) {
    std::vector<std::string> tabs{"一", "二", "三"};
    controls::TabCaptionsTarget t{[&] { return static_cast<int>(tabs.size()); }, [&](int n) { tabs.resize(n); },
                                  [&](int i) { return tabs[i - 1]; },
                                  [&](int i, const std::string& s) { tabs[i - 1] = s; }};
    controls::TabCaptionsPage page(t);
    page.SelectionChanged();
    EXPECT_EQ(page.txtCaption(), "一");
    EXPECT_FALSE(page.Changed());
    page.cmd_Click(1);  // Up on the first: nothing
    EXPECT_FALSE(page.Changed());
    page.cmd_Click(0);  // Down
    EXPECT_EQ(page.captions(), (std::vector<std::string>{"二", "一", "三"}));
    page.cmd_Click(2);  // Add after the selected one
    EXPECT_EQ(page.ListIndex(), 2);
    EXPECT_EQ(page.txtCaption(), "");
    page.txtCaption_Change("四");
    page.selectItem(3);
    page.cmd_Click(3);  // Delete the last: the new last is selected
    EXPECT_EQ(page.ListIndex(), 2);
    page.ApplyChanges();
    EXPECT_EQ(tabs, (std::vector<std::string>{"二", "一", "四"}));
    page.selectItem(-1);  // nothing selected: commands and typing change nothing
    page.txtCaption_Change("x");
    page.cmd_Click(0);
    page.cmd_Click(3);
    EXPECT_EQ(page.captions(), (std::vector<std::string>{"二", "一", "四"}));
    controls::TabCaptionsTarget one{[] { return 1; }, [](int) {}, [](int) { return std::string("only"); },
                                    [](int, const std::string&) {}};
    controls::TabCaptionsPage single(one);
    single.SelectionChanged();
    single.cmd_Click(3);  // the last caption is never deleted
    EXPECT_EQ(single.captions().size(), 1u);
}

}  // namespace

namespace {

TEST(ButtonPicturePage, ImportsIntoTheFirstSelectedButtonAndPreviews) {
    // A 32-bit BMP file of the program's own "help" picture.
    auto bytes = controls::ButtonPicture("help");
    std::string path = ::testing::TempDir() + "page_picture.bmp";
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ui::ScriptedDialogs d;
    controls::CommandButton first, second;
    controls::ButtonPicturePage page(d, {&first, &second});
    d.answerOpen(path);
    page.cmdImportar_Click();
    EXPECT_EQ(d.cmnDlg().Flags, 0x81000);
    EXPECT_EQ(d.cmnDlg().Filter.substr(0, 7), "Images|");
    EXPECT_FALSE(first.Imagen().empty());
    EXPECT_TRUE(second.Imagen().empty());  // only the first selected button
    // The preview shows the picture: its blue circle at the centre.
    EXPECT_NE(page.preview().Pixel(3, 10), base::TranslateColour(base::ButtonFace));
    // A cancelled dialog ends the import: the button keeps its picture.
    auto before = first.Imagen();
    page.cmdImportar_Click();
    EXPECT_EQ(first.Imagen(), before);
    std::remove(path.c_str());
}

}  // namespace

namespace {

TEST(ButtonAccessKey, FromTheCaptionsAmpersandAndClicksOnlyWhileEnabled) {
    struct Case {
        const char* caption;
        char32_t key;
    } cases[] = {{"&Save", U's'}, {"图片(&I)", U'i'}, {"&&a&b", U'b'}, {"&&a", 0}, {"&&a&&b", 0}, {"a&", 0}, {"&", 0}};
    for (auto& c : cases) {
        controls::CommandButton b;
        b.setCaption(c.caption);
        EXPECT_EQ(b.AccessKey(), c.key) << c.caption;
    }
    ui::Window w;
    auto& b = w.add<controls::CommandButton>("cmd");
    int clicks = 0;
    w.on("cmd", ui::Event::Click, [&](ui::EventArgs&) { ++clicks; });
    b.userAccessKey();
    b.setEnabled(false);
    b.userAccessKey();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
