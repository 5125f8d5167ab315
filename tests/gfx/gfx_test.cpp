// The drawing layer's pixel rules on small surfaces, expected pixels written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/region.h"
#include "gfx/text.h"
#include "support/fixed_text.h"

namespace {

constexpr gfx::Colour W = 0x00FFFFFF, K = 0, R = 0x000000FF;

// The surface as rows of characters: '.' for `bg`, '#' for `fg`, '?' for anything else.
std::vector<std::string> Map(const gfx::Canvas& c, gfx::Colour bg, gfx::Colour fg) {
    std::vector<std::string> rows;
    for (int y = 0; y < c.Height(); ++y) {
        std::string r;
        for (int x = 0; x < c.Width(); ++x) {
            gfx::Colour p = c.Pixel(x, y);
            r += p == bg ? '.' : p == fg ? '#' : '?';
        }
        rows.push_back(r);
    }
    return rows;
}
using Rows = std::vector<std::string>;

TEST(Canvas, FillAndFrameLeaveRightAndBottomOut) {
    gfx::Canvas c(7, 5, W);
    c.FrameRect({1, 1, 6, 4}, K);
    EXPECT_EQ(Map(c, W, K), (Rows{".......", ".#####.", ".#...#.", ".#####.", "......."}));
    c.FrameRect({2, 2, 2, 3}, R);  // empty: nothing
    c.FillRect({2, 2, 5, 3}, K);
    EXPECT_EQ(Map(c, W, K), (Rows{".......", ".#####.", ".#####.", ".#####.", "......."}));
    c.FillRect({-3, -3, 1, 1}, K);  // clipped at the surface
    c.FillRect({-9, 1, -4, 3}, R);  // wholly outside: nothing
    EXPECT_EQ(c.Pixel(0, 0), K);
    EXPECT_EQ(c.Pixel(1, 0), W);
}

TEST(Canvas, LinesStopBeforeTheirEndPoint) {
    gfx::Canvas c(6, 6, W);
    c.Line(0, 0, 4, 0, K);  // x 0..3
    c.Line(5, 5, 5, 1, K);  // y 5..2, upwards
    c.MoveTo(0, 5);
    c.LineTo(0, 3, K);      // y 5, 4
    c.LineTo(3, 3, K);      // x 0..2 from the current position
    c.Line(1, 1, 4, 4, R);  // the diagonal (1,1) (2,2) (3,3): (3,3) overwrites, (4,4) stays
    EXPECT_EQ(Map(c, W, K), (Rows{"####..", ".?....", "..?..#", "###?.#", "#....#", "#....#"}));
    EXPECT_EQ(c.Pixel(4, 4), W);
}

TEST(Canvas, HorizontalGradientStepsTowardsButNotOntoTheFarColour) {
    gfx::Canvas c(4, 2, W);
    c.GradientFill({0, 0, 4, 2}, 0, 0x000000FF, false);
    // red of column i: (255 x 256 x i / 4) / 256, truncated: 0, 63, 127, 191
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(c.Pixel(0, y), 0u);
        EXPECT_EQ(c.Pixel(1, y), 63u);
        EXPECT_EQ(c.Pixel(2, y), 127u);
        EXPECT_EQ(c.Pixel(3, y), 191u);
    }
    gfx::Canvas v(1, 3, W);
    v.GradientFill({0, 0, 1, 3}, 0x00FF0000, 0x00000000, true);  // blue down to black
    EXPECT_EQ(v.Pixel(0, 0), 0x00FF0000u);
    EXPECT_EQ(v.Pixel(0, 1), 0x00AA0000u);  // 255 - 255/3 = 170
    EXPECT_EQ(v.Pixel(0, 2), 0x00550000u);  // 85
}

TEST(Canvas, FocusRectangleInvertsEveryOtherFramePixelAndUndoesItself) {
    gfx::Canvas c(4, 3, W);
    c.FocusRect({0, 0, 4, 3});
    EXPECT_EQ(Map(c, W, K), (Rows{"#.#.", "...#", "#.#."}));
    c.FocusRect({0, 0, 4, 3});
    EXPECT_EQ(Map(c, W, K), (Rows{"....", "....", "...."}));
}

TEST(Canvas, EllipseWithATwoPixelPen) {
    gfx::Canvas c(8, 8, W);
    c.Ellipse({0, 0, 8, 8}, K, 2, R);
    EXPECT_EQ(Map(c, W, K),
              (Rows{"..####..", ".######.", "###??###", "##????##", "##????##", "###??###", ".######.", "..####.."}));
}

TEST(Canvas, RoundRectOutlineIsAOnePixelRingWithCutCorners) {
    // A box inset in its surface, and one a single row high: the border alone, every row's two ends in it.
    gfx::Canvas c(12, 8, W);
    c.RoundRectOutline({1, 1, 11, 7}, 4, 4, K);
    EXPECT_EQ(Map(c, W, K), (Rows{"............", "..########..", ".#........#.", ".#........#.", ".#........#.",
                                  ".#........#.", "..########..", "............"}));
    gfx::Canvas line(6, 3, W);
    line.RoundRectOutline({0, 1, 6, 2}, 0, 0, K);
    EXPECT_EQ(Map(line, W, K), (Rows{"......", "######", "......"}));
}

TEST(Region, CutCornersRoundRectsAndEllipses) {
    gfx::Region r = gfx::Region::FromRect(5, 4);
    r.Subtract({0, 0, 1, 1});
    r.Subtract({4, 3, 5, 4});
    EXPECT_FALSE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(1, 0));
    EXPECT_FALSE(r.Contains(4, 3));
    EXPECT_FALSE(r.Contains(5, 0));  // outside
    gfx::Region rr = gfx::Region::FromRoundRect(10, 6, 4, 4);
    EXPECT_FALSE(rr.Contains(0, 0));
    EXPECT_TRUE(rr.Contains(1, 1));
    EXPECT_TRUE(rr.Contains(2, 0));
    EXPECT_FALSE(rr.Contains(9, 5));
    EXPECT_EQ(gfx::Region::FromRoundRect(10, 6, 0, 0), gfx::Region::FromRect(10, 6));  // square corners
    gfx::Region e = gfx::Region::FromEllipse(8, 8);
    EXPECT_FALSE(e.Contains(0, 0));
    EXPECT_TRUE(e.Contains(0, 3));
    EXPECT_TRUE(e.Contains(4, 4));
}

TEST(Text, PrefixWrapCentreAndMeasureWithFixedMetrics) {
    testing_support::FixedText fake;
    gfx::ScopedTextBackend use(fake);
    ui::Font f;
    EXPECT_EQ(gfx::StripPrefix(gfx::ToU32("&Ab&&c")).shown, U"Ab&c");
    EXPECT_EQ(gfx::StripPrefix(gfx::ToU32("&Ab")).underline, 0);
    EXPECT_EQ(gfx::StripPrefix(gfx::ToU32("a&&b")).underline, -1);

    gfx::Rect r{0, 0, 20, 100};
    gfx::DrawText(nullptr, "aa bb", r, gfx::kCalcRect | gfx::kWordBreak, f, 0);
    EXPECT_EQ(r, (gfx::Rect{0, 0, 12, 24}));  // two lines of two characters
    gfx::Rect cjk{0, 0, 30, 100};
    gfx::DrawText(nullptr, "暂停处理", cjk, gfx::kCalcRect | gfx::kWordBreak, f, 0);
    EXPECT_EQ(cjk, (gfx::Rect{0, 0, 24, 24}));  // broken between CJK characters
    gfx::Rect one{0, 0, 20, 100};
    gfx::DrawText(nullptr, "abcdefgh", one, gfx::kCalcRect | gfx::kWordBreak, f, 0);
    EXPECT_EQ(one, (gfx::Rect{0, 0, 48, 12}));  // a word wider than the box stays whole

    // "&ab" centred in 16 x 12: the text is 12 wide at x = 2; "a" is underlined at y 11.
    gfx::Canvas c(16, 12, W);
    gfx::Rect box{0, 0, 16, 12};
    gfx::DrawText(&c, "&ab", box, gfx::kCenter, f, K);
    EXPECT_EQ(Map(c, W, K), (Rows{"................", "................", "...####..####...", "...####..####...",
                                  "...####..####...", "...####..####...", "...####..####...", "...####..####...",
                                  "...####..####...", "...####..####...", "................", "..######........"}));
}

TEST(Text, PangoMeasuresUnicodeCaptions) {
    // The real backend: CJK and Latin text both take room, and a second line adds height.
    auto pango = gfx::MakePangoText();
    ui::Font f;
    EXPECT_GT(pango->Width(f, U"处理所有任务"), pango->Width(f, U"处理"));
    EXPECT_GT(pango->LineHeight(f), 8);
    // A run of spaces keeps the half-em width the captions' gaps were laid out for.
    EXPECT_EQ(pango->Width(f, U"\u4E00  \u4E00"), pango->Width(f, U"\u4E00\u2002\u2002\u4E00"));
    EXPECT_EQ(pango->Width(f, U"\u2002\u2002"), pango->Width(f, U"\u4E00"));
    gfx::Canvas c(60, 20, W);
    pango->Draw(c, 0, 0, f, K, U"处理");
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) dark += c.Pixel(x, y) != W;
    EXPECT_GT(dark, 10);
}

}  // namespace
