// The owner-drawn button's painting: scheme colours and colour arithmetic, the looks of the
// fourteen button types, the caption and picture layout and drawing, and the window shape.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/text.h"
#include "controls/command_button.h"
#include "gfx/text.h"

namespace controls {

namespace {

// The short strokes the button looks are written in, on a surface of W × H pixels.
struct Strokes {
    // Held by reference, so a Strokes value is only good while the canvas it was built on lives.
    // The paint methods build one locally for each repaint.
    gfx::Canvas& c;
    int W, H;
    void Fill(int x, int y, int w, int h, ui::Colour col) const { c.FillRect(gfx::XYWH(x, y, w, h), col); }
    void Box(int x, int y, int w, int h, ui::Colour col) const { c.FrameRect(gfx::XYWH(x, y, w, h), col); }
    // Takes two end points, unlike Fill and Box, which take a corner and a size.
    void Line(int x1, int y1, int x2, int y2, ui::Colour col) const { c.Line(x1, y1, x2, y2, col); }
    void Dot(int x, int y, ui::Colour col) const { c.SetPixel(x, y, col); }
    // Marks the pixel diagonally inside each corner, not the corner itself. BuildWindowRegion cuts
    // three pixels from each corner of types 3 and 4, and these dots close the outline across the
    // gap.
    void Corners(ui::Colour col) const {
        Dot(1, 1, col);
        Dot(1, H - 2, col);
        Dot(W - 2, 1, col);
        Dot(W - 2, H - 2, col);
    }
};

int Rnd(double v) {
    return gfx::RoundEven(v);
}
}  // namespace

// ---------------- colours ----------------

ui::Colour CommandButton::sysColour(int index) const {
    // The high bit marks the value as an index into the system colour table instead of an RGB
    // colour, so index 15 is passed as 0x8000000F and comes back as the colour now in force.
    return base::TranslateColour(0x80000000u | index);
}

// Adds amount to each channel, red being the low byte, and stops at 0 or 255. 0xC0C0C0 shifted by
// 31 gives 0xDFDFDF, and by -64 gives 0x808080. With scaleBlue the blue step follows the blue
// already there: 96 shifted by 48 gains 96 * 48 / 192 = 24, while 192 gains the full 48. The
// colour must be translated first, because a system colour's marker bit is not looked at here.
ui::Colour CommandButton::ShiftColor(Colour c, int amount, bool scaleBlue) const {
    // Soft bevels halve each step, rounding toward zero, so 31 becomes 15. This reaches every
    // colour derived through here, the gradients of Shade included.
    if (softBevel_) amount /= 2;
    int r = static_cast<int>(c & 0xFF), g = static_cast<int>((c / 256) % 256), b = static_cast<int>((c / 65536) % 256);
    r += amount;
    g += amount;
    b += scaleBlue ? b * amount / 192 : amount;
    // One bound is enough for each sign: a positive amount can only overshoot 255 and a negative
    // one can only fall below 0. Without the clamp a channel would carry into its neighbour when
    // the three are summed.
    if (amount > 0) {
        r = std::min(r, 255), g = std::min(g, 255), b = std::min(b, 255);
    } else if (amount < 0) {
        r = std::max(r, 0), g = std::max(g, 0), b = std::max(b, 0);
    }
    return static_cast<Colour>(r + 256 * g + 65536 * b);
}

// Squeezes each channel from 0..255 into amount..255, so black becomes a grey of that level and
// white stays white. With amount 176 a channel of 0 gives 176, 128 gives 176 + 79 * 128 / 255 =
// 215, and 255 stays 255.
ui::Colour CommandButton::LightenColor(Colour c, int amount) {
    auto ch = [amount](int v) { return std::min(255, amount + (255 - amount) * v / 255); };
    return base::RGB(ch(base::Red(c)), ch(base::Green(c)), ch(base::Blue(c)));
}

// Fills s_, from which the looks take most of their colours. Scheme 2 derives everything from the
// button's own colours, 3 is a fixed grey set, 4 follows the container, and any other value uses
// the system colours. It must run again after a change to the scheme, the colours or the button
// type, since s_ is a stored result.
void CommandButton::SetSchemeColors() {
    auto T = [](Colour c) { return base::TranslateColour(c); };
    switch (colorScheme_) {
        case 2:
            s_.Back = T(backColor_);
            s_.Light = ShiftColor(s_.Back, 31);
            s_.Highlight = ShiftColor(s_.Back, 47);
            s_.Shadow = ShiftColor(s_.Back, -64);
            s_.DarkShadow = ShiftColor(s_.Back, -192);
            s_.Fore = T(foreColor_);
            s_.ForeOver = T(foreOver_);
            s_.Select = ShiftColor(s_.Back, -128);
            // Here the selection tint is the back colour itself. While the pointer is over the
            // button, DrawButton has put backOver_ in its place, so type 9 fills its hover face
            // with that colour.
            s_.SelectLight = s_.Back;
            break;
        case 3:
            s_.Back = 0x00C0C0C0;
            s_.Light = 0x00DFDFDF;
            s_.Highlight = 0x00FFFFFF;
            s_.Shadow = 0x00808080;
            s_.DarkShadow = 0;
            s_.Fore = 0;
            s_.ForeOver = 0;
            s_.Select = 0x00800000;
            s_.SelectLight = 0x00D1ADAD;
            break;
        case 4: {
            // The colours of the surface the button sits on: its container's, else the face colour.
            const ui::Control* parent = Container();
            // Both fallbacks are system colours, so the result goes through T before ShiftColor
            // can work on its channels.
            s_.Back = T(parent ? parent->BackColor() : base::ButtonFace);
            s_.Fore = T(parent ? parent->ForeColor() : base::ButtonText);
            s_.Light = ShiftColor(s_.Back, 31);
            s_.Highlight = ShiftColor(s_.Back, 47);
            s_.Shadow = ShiftColor(s_.Back, -64);
            s_.DarkShadow = ShiftColor(s_.Back, -192);
            s_.ForeOver = s_.Fore;
            s_.Select = sysColour(13);
            s_.SelectLight = LightenColor(s_.Select, 176);
            break;
        }
        default:
            s_.Back = sysColour(15);
            s_.Light = sysColour(22);
            s_.Highlight = sysColour(20);
            s_.Shadow = sysColour(16);
            s_.DarkShadow = sysColour(21);
            s_.Fore = sysColour(18);
            s_.ForeOver = s_.Fore;
            s_.Select = sysColour(13);
            s_.SelectLight = LightenColor(s_.Select, 176);
            break;
    }
    s_.Mask = T(maskColor_);
    // Type 3 scales the blue step and the other types do not, so this value depends on buttonType_
    // as well as on the scheme.
    s_.BackLight = ShiftColor(s_.Back, 48, buttonType_ == 3);
}

// ---------------- primitives ----------------

void CommandButton::DrawFrame(Colour otl, Colour obr, Colour itl, Colour ibr, int inset, bool outerOnly) {
    const int W = clientWidth_, H = clientHeight_;
    int a = std::abs(inset), r = W - 1 + inset, b = H - 1 + inset;
    gfx::Canvas& c = canvas_;
    // The path starts at the bottom left and runs clockwise, each leg going on from where the last
    // one ended, so the calls cannot be reordered.
    c.MoveTo(a, b);
    c.LineTo(a, a, otl);
    c.LineTo(r, a, otl);
    c.LineTo(r, b, obr);
    // Goes one pixel beyond the starting column so that the bottom left corner itself is covered
    // and takes the bottom colour.
    c.LineTo(a - 1, b, obr);
    c.MoveTo(a + 1, b - 1);
    if (outerOnly) return;
    c.LineTo(a + 1, a + 1, itl);
    c.LineTo(r - 1, a + 1, itl);
    c.LineTo(r - 1, b - 1, ibr);
    c.LineTo(a, b - 1, ibr);
}

void CommandButton::DrawFocusRectangle() {
    if (showFocusRect_ && hasFocus_) canvas_.FocusRect(faceRect_);
}

// Computes the blend once per step into a table and then looks each pixel up by its distance along
// the gradient: x for Kind 1, y for 3, x + y for 5, and x plus the height above the bottom row for
// 6. Any other Kind gives a black block. Both colours must already be translated.
void CommandButton::PaintGradientBitmap(gfx::Canvas& dc, int X, int Y, int Width, int Height, Colour from, Colour to,
                                        int Kind) {
    if (Width < 1 || Height < 1) return;
    // The highest table index the chosen Kind can reach. A 4 × 3 block on a diagonal has n = 5,
    // which is x + y at its far corner (3 + 2).
    int n = Kind == 1 ? Width - 1 : Kind == 3 ? Height - 1 : Width + Height - 2;
    std::vector<Colour> table(static_cast<size_t>(n) + 1);
    auto ch = [](Colour c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    for (int i = 0; i <= n; ++i) {
        int v[3];
        for (int k = 0; k < 3; ++k) {
            int f = ch(from, 8 * k), t = ch(to, 8 * k);
            // Both ends are exact: from 0 to 255 with n = 3 gives 0, 85, 170, 255. A block with a
            // single step has n = 0, where the division is impossible, so it takes the middle of
            // the two colours.
            v[k] = n > 0 ? f + (t - f) * i / n : f / 2 + t / 2;
        }
        table[i] = base::RGB(v[0], v[1], v[2]);
    }
    std::vector<Colour> px(static_cast<size_t>(Width) * Height, 0);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            Colour c = 0;
            if (Kind == 1)
                c = table[x];
            else if (Kind == 3)
                c = table[y];
            else if (Kind == 5)
                c = table[x + y];
            else if (Kind == 6)
                c = table[x + (Height - 1 - y)];
            px[static_cast<size_t>(y) * Width + x] = c;
        }
    dc.PutPixels(X, Y, Width, Height, px);
}

// Direction 0 draws nothing and leaves what is already on the canvas. Directions 2 and 4 are
// mirrored, running from the first colour at the edges to the second in the middle, and other
// values go on as the Kind of a single gradient. Swap is applied before the mirroring, so there it
// exchanges the middle colour with the edge colour.
void CommandButton::DrawGradient(gfx::Canvas& dc, int X, int Y, int Width, int Height, Colour c1, Colour c2,
                                 int Direction, bool Swap) {
    if (Direction == 0) return;
    Colour A = base::TranslateColour(c1), Z = base::TranslateColour(c2);
    if (Swap) std::swap(A, Z);
    if (Direction == 2) {
        PaintGradientBitmap(dc, X, Y, Rnd(Width / 2.0), Height, A, Z, 1);
        PaintGradientBitmap(dc, Rnd(Width / 2.0 + X - 1), Y, Rnd(Width / 2.0), Height, Z, A, 1);
    } else if (Direction == 4) {
        PaintGradientBitmap(dc, X, Y, Width, Rnd(Height / 2.0), A, Z, 3);
        // The lower half begins on the upper half's last row and is one row taller to make up for
        // it. For a height of 10 at Y = 0 the upper half covers rows 0 to 4 and the lower one rows
        // 4 to 9.
        PaintGradientBitmap(dc, X, Rnd(Height / 2.0 + Y - 1), Width, Rnd(Height / 2.0 + 1), Z, A, 3);
    } else {
        PaintGradientBitmap(dc, X, Y, Width, Height, A, Z, Direction);
    }
}

// ---------------- the repaint ----------------

void CommandButton::DrawButton(int state, bool force) {
    // Done before the comparison below, so a checked button asked to go back to normal still
    // compares as pressed and is not repainted for nothing.
    if (checkBoxBehaviour_ && value_) state = 2;
    if (!force && caption_ == lastCaption_ && state == drawState_) return;
    // Returns before the state and caption are recorded, so a request made while drawing is off is
    // not taken as done and the next call still paints.
    if (clientHeight_ == 0 || !drawEnabled_) return;
    drawState_ = state;
    lastCaption_ = caption_;
    const int W = clientWidth_, H = clientHeight_;
    canvas_.Resize(W, H, 0);
    bool swapped = false;
    Colour keptBack = backColor_;
    // Hover in scheme 2 works by exchanging the back colour and deriving the whole scheme from it,
    // so that bevels and shadows follow the hover colour too.
    if (isOver_ && colorScheme_ == 2) {
        backColor_ = backOver_;
        SetSchemeColors();
        swapped = true;
    }
    canvas_.FillRect({0, 0, W, H}, s_.Back);
    int picture;
    // Tested before the pressed state, so a disabled button that is also checked gets the disabled
    // look.
    if (!Enabled()) {
        DrawDisabled(W, H);
        picture = 2;
    } else if (state == 2) {
        DrawPressed(W, H);
        picture = 1;
    } else {
        DrawNormal(W, H);
        picture = 0;
    }
    DrawImagen(picture);
    // Put back only after DrawImagen, which may draw the caption a second time and reads s_ for
    // its colours. Leaving out the second SetSchemeColors would keep the hover colours in s_ after
    // the pointer has left.
    if (swapped) {
        backColor_ = keptBack;
        SetSchemeColors();
    }
    // Reached only by a real repaint: the early returns above neither count nor announce a change.
    ++paints_;
    changed("Picture");
}

// Darkens the surface row by row, reaching k at the bottom whatever the height: with H = 50 and k
// = 25, row 20 is 10 darker. Height comes before width in the parameters. Row 0 is left alone and
// is covered by the border box that the callers draw afterwards.
void CommandButton::Shade(int H, int W, int k, bool highlight) {
    float f = static_cast<float>(k) / static_cast<float>(H);
    for (int y = 1; y <= H; ++y) {
        int amount = -Rnd(static_cast<double>(f) * y);
        canvas_.Line(0, y, W, y, highlight ? ShiftColor(s_.Highlight, amount) : ShiftColor(s_.BackLight, amount, true));
    }
}

// Paints the enabled, unpressed look. Where a type has a full-face fill or gradient it comes
// before the caption, since it would wipe the text out, and the edges are drawn after the caption
// so that long text cannot run over them.
void CommandButton::DrawNormal(int W, int H) {
    gfx::Canvas& c = canvas_;
    const Strokes pen{c, W, H};
    auto S = [&](Colour col, int n) { return ShiftColor(col, n); };
    auto B = [&](Colour col, int n) { return ShiftColor(col, n, true); };
    auto TextOver = [&] { DrawCaption(isOver_ ? 1 : 0); };
    const Scheme& k = s_;
    switch (buttonType_) {
        case 1:
            TextOver();
            DrawFrame(k.Highlight, k.Shadow, k.Highlight, k.Shadow, -1, false);
            pen.Box(0, 0, W, H, k.DarkShadow);
            DrawFocusRectangle();
            break;
        case 2:
            TextOver();
            // The default button gives its outermost ring to a dark border, so its bevel moves one
            // pixel inwards. Otherwise the bevel sits on the edge itself.
            if (showFocusRect_ && default_) {
                DrawFrame(k.Highlight, k.DarkShadow, k.Light, k.Shadow, -1, false);
                DrawFocusRectangle();
                pen.Box(0, 0, W, H, k.DarkShadow);
            } else {
                DrawFrame(k.Highlight, k.DarkShadow, k.Light, k.Shadow, 0, false);
            }
            break;
        case 3: {
            Shade(H, W, 25, false);
            TextOver();
            pen.Box(0, 0, W, H, 0x00733C00);
            pen.Corners(0x007B4D10);
            // A one-pixel ring inside the border, then its bottom, the two top rows, and the left
            // and right sides drawn over it. The later strokes replace parts of the ring, so their
            // order matters.
            auto glow = [&](Colour a, Colour b2, Colour c2, Colour d, Colour e, Colour f) {
                pen.Box(1, 2, W - 2, H - 4, a);
                pen.Line(2, H - 2, W - 2, H - 2, b2);
                pen.Line(2, 1, W - 2, 1, c2);
                pen.Line(1, 2, W - 1, 2, d);
                pen.Line(2, 3, 2, H - 3, e);
                pen.Line(W - 3, 3, W - 3, H - 3, f);
            };
            // Hover wins over focus: an orange glow under the pointer, a blue one for the focused
            // or default button, and otherwise edges derived from BackLight. The two glows are
            // fixed colours and do not follow the scheme.
            if (isOver_) {
                glow(0x0031B2FF, 0x000096E7, 0x00CEF3FF, 0x008CDBFF, 0x006BCBFF, 0x006BCBFF);
            } else if (showFocusRect_ && (hasFocus_ || default_)) {
                glow(0x00E7AE8C, 0x00EF826B, 0x00FFE7CE, 0x00F7D7BD, 0x00F0D1B5, 0x00F0D1B5);
            } else {
                pen.Line(2, H - 2, W - 2, H - 2, B(k.BackLight, -48));
                pen.Line(1, H - 3, W - 2, H - 3, B(k.BackLight, -32));
                pen.Line(W - 2, 2, W - 2, H - 2, B(k.BackLight, -36));
                pen.Line(W - 3, 3, W - 3, H - 3, B(k.BackLight, -24));
                pen.Line(2, 1, W - 2, 1, B(k.BackLight, 16));
                pen.Line(1, 2, W - 2, 2, B(k.BackLight, 10));
                pen.Line(1, 2, 1, H - 2, B(k.BackLight, -5));
                pen.Line(2, 3, 2, H - 3, B(k.BackLight, -10));
            }
            break;
        }
        case 4:
            pen.Fill(1, 1, W - 2, H - 2, k.Light);
            TextOver();
            pen.Box(0, 0, W, H, k.DarkShadow);
            pen.Corners(k.DarkShadow);
            pen.Line(1, 2, 2, 0, k.Back);
            pen.Line(3, 2, W - 3, 2, k.Highlight);
            pen.Line(2, 2, 2, H - 3, k.Highlight);
            pen.Dot(3, 3, k.Highlight);
            pen.Line(W - 3, 1, W - 3, H - 3, k.Back);
            pen.Line(1, H - 3, W - 3, H - 3, k.Back);
            pen.Dot(W - 4, H - 4, k.Back);
            pen.Line(W - 2, 2, W - 2, H - 2, k.Shadow);
            pen.Line(2, H - 2, W - 2, H - 2, k.Shadow);
            pen.Dot(W - 3, H - 3, k.Shadow);
            break;
        case 5:
            pen.Fill(1, 1, W - 1, H - 1, S(k.Back, 12));
            TextOver();
            // The two boxes are offset by one pixel and the dark one is drawn second, which leaves
            // a light line beside each dark one, like an etched groove. The only pixels neither
            // box reaches are the top right and bottom left corners, which BuildWindowRegion cuts
            // away.
            pen.Box(1, 1, W - 1, H - 1, k.Highlight);
            pen.Box(0, 0, W - 1, H - 1, S(k.Shadow, -26));
            pen.Dot(1, H - 2, S(k.Shadow, 26));
            pen.Dot(W - 2, 1, S(k.Shadow, 26));
            // This type marks focus with a box around the text instead of the focus rectangle. It
            // leaves two pixels at the sides and one above and below, so a 40 × 12 caption gets a
            // 44 × 14 box.
            if (hasFocus_ && showFocusRect_)
                pen.Box(captionRect_.left - 2, captionRect_.top - 1, captionWidth_ + 4, captionHeight_ + 2, 0x00CC9999);
            break;
        case 6:
            TextOver();
            DrawFrame(S(k.Light, 8), k.Shadow, S(k.Light, 8), k.Shadow, 0, false);
            DrawFocusRectangle();
            break;
        case 7:
            TextOver();
            // With outerOnly set the inner ring is skipped, so the two zero colours are never
            // drawn.
            DrawFrame(k.Highlight, k.Shadow, 0, 0, 0, true);
            DrawFocusRectangle();
            break;
        case 8:
            TextOver();
            if (isOver_) DrawFrame(k.Highlight, k.Shadow, 0, 0, 0, true);
            DrawFocusRectangle();
            break;
        case 9:
            if (isOver_) {
                pen.Fill(1, 1, W, H, k.SelectLight);
                DrawCaption(1);
                pen.Box(0, 0, W, H, k.Select);
                DrawFocusRectangle();
            } else {
                // With a direction of 0 this draws nothing and the plain back colour filled in by
                // DrawButton shows.
                DrawGradient(c, 0, 0, W, H, gradColor2_, gradColor1_, gradientDir_, false);
                DrawCaption(0);
                DrawFocusRectangle();
            }
            break;
        case 10:
            break;
        case 11:
            // Covers the fill with the stored backdrop. Until there is one, the button keeps its
            // plain back colour.
            if (hasBackdrop_) c.BitBlt(0, 0, W, H, backdrop_, 0, 0);
            TextOver();
            DrawFocusRectangle();
            break;
        case 12:
            TextOver();
            if (isOver_) DrawFrame(k.Highlight, k.DarkShadow, k.Light, k.Shadow, 0, false);
            DrawFocusRectangle();
            break;
        case 13:
            c.Ellipse(gfx::XYWH(0, 0, W, H), isOver_ ? k.Shadow : k.Back, 2, k.Back);
            TextOver();
            break;
        case 14: {
            if (isOver_)
                pen.Fill(0, 0, W, H, k.Light);
            else
                Shade(H, W, 58, true);
            bool bold = default_;
            bool kept = FontBold();
            // The default button's caption is bold for this one drawing. DrawButton returns at
            // once while drawEnabled_ is off, so a repaint set off by the font change cannot start
            // inside this one. Setting it back to true is right because DrawButton only gets here
            // when it was true.
            if (bold) {
                drawEnabled_ = false;
                setFontBold(true);
            }
            TextOver();
            if (bold) {
                setFontBold(kept);
                drawEnabled_ = true;
            }
            pen.Box(0, 0, W, H, S(k.Shadow, -50));
            pen.Box(1, 1, W - 2, H - 2, S(k.Back, -9));
            pen.Fill(2, 2, W - 4, 2, k.Highlight);
            // Starts below the two-row bar above it and ends at row H - 3, just short of the inner
            // border, so the light edge forms a corner without overlapping either.
            pen.Fill(2, 4, 2, H - 6, k.Highlight);
            DrawFocusRectangle();
            break;
        }
        default:
            break;
    }
}

// Mostly the normal looks with light and shadow exchanged, which makes the face seem sunk, and
// with the caption in state 2, one pixel down and to the right. Hover plays almost no part here;
// only type 9 asks for it.
void CommandButton::DrawPressed(int W, int H) {
    gfx::Canvas& c = canvas_;
    const Strokes pen{c, W, H};
    auto S = [&](Colour col, int n) { return ShiftColor(col, n); };
    auto B = [&](Colour col, int n) { return ShiftColor(col, n, true); };
    const Scheme& k = s_;
    switch (buttonType_) {
        case 1:
            DrawCaption(2);
            DrawFrame(k.Shadow, k.Highlight, k.Shadow, k.Highlight, -1, false);
            pen.Box(0, 0, W, H, k.DarkShadow);
            DrawFocusRectangle();
            break;
        case 2:
            DrawCaption(2);
            if (showFocusRect_ && default_) {
                pen.Box(0, 0, W, H, k.DarkShadow);
                pen.Box(1, 1, W - 2, H - 2, k.Shadow);
                DrawFocusRectangle();
            } else {
                DrawFrame(k.DarkShadow, k.Highlight, k.Shadow, k.Light, 0, false);
            }
            break;
        case 3: {
            Colour P = B(k.BackLight, -32);
            float f = 25.0f / static_cast<float>(H);
            // Counts rows up from the bottom, so the shading runs the other way from Shade and is
            // darkest at the top. With H = 25 the bottom row is darkened by 1 and row 0 by 25.
            for (int i = 1; i <= H; ++i) pen.Line(0, H - i, W, H - i, B(P, -Rnd(static_cast<double>(f) * i)));
            DrawCaption(2);
            pen.Box(0, 0, W, H, 0x00733C00);
            pen.Corners(0x007B4D10);
            pen.Line(2, H - 2, W - 2, H - 2, B(P, 16));
            pen.Line(1, H - 3, W - 2, H - 3, B(P, 10));
            pen.Line(W - 2, 2, W - 2, H - 2, B(P, 5));
            pen.Line(W - 3, 3, W - 3, H - 3, k.BackLight);
            pen.Line(2, 1, W - 2, 1, B(P, -32));
            pen.Line(1, 2, W - 2, 2, B(P, -24));
            pen.Line(1, 2, 1, H - 2, B(P, -32));
            pen.Line(2, 2, 2, H - 2, B(P, -22));
            break;
        }
        case 4:
            pen.Fill(1, 1, W - 2, H - 2, S(k.Shadow, -16));
            // DrawCaptionEffect takes its colours from BackLight for this type, so the field holds
            // the pressed face's colour while the caption is drawn. The value put back afterwards
            // uses the same formula as SetSchemeColors does for a type other than 3.
            s_.BackLight = S(k.Shadow, -16);
            DrawCaption(2);
            s_.BackLight = S(k.Back, 48);
            pen.Box(0, 0, W, H, k.DarkShadow);
            pen.Box(1, 1, W - 2, H - 2, S(k.Shadow, -64));
            pen.Box(2, 2, W - 4, H - 4, S(k.Shadow, -32));
            pen.Dot(2, 2, S(k.Shadow, -64));
            pen.Dot(3, 3, S(k.Shadow, -32));
            pen.Corners(k.DarkShadow);
            pen.Line(W - 3, 1, W - 3, H - 3, k.Shadow);
            pen.Line(1, H - 3, W - 2, H - 3, k.Shadow);
            pen.Dot(W - 4, H - 4, k.Shadow);
            pen.Line(W - 2, 3, W - 2, H - 2, S(k.Shadow, -16));
            pen.Line(3, H - 2, W - 2, H - 2, S(k.Shadow, -16));
            pen.Line(W - 2, H - 3, W - 4, H - 1, S(k.Shadow, -32));
            pen.Dot(2, H - 2, S(k.Shadow, -32));
            pen.Dot(W - 2, 2, S(k.Shadow, -32));
            break;
        case 5:
            pen.Fill(1, 1, W - 2, H - 2, S(k.Shadow, 16));
            pen.Box(0, 0, W - 1, H - 1, S(k.Shadow, -26));
            pen.Line(W - 1, 1, W - 1, H, k.Highlight);
            pen.Line(1, H - 1, W - 1, H - 1, k.Highlight);
            // Drawn directly instead of through DrawCaption, so the text stays in place and gets
            // no special effect. DrawImagen leaves out its shift for this type's replacement
            // picture to match.
            CaptionText(captionRect_, k.ForeOver);
            if (hasFocus_ && showFocusRect_)
                pen.Box(captionRect_.left - 2, captionRect_.top - 1, captionWidth_ + 4, captionHeight_ + 2, 0x00CC9999);
            break;
        case 6:
            DrawCaption(2);
            DrawFrame(k.Shadow, S(k.Light, 8), k.Shadow, S(k.Light, 8), 0, false);
            DrawFocusRectangle();
            break;
        case 7:
        case 8:
            DrawCaption(2);
            DrawFrame(k.Shadow, k.Highlight, 0, 0, 0, true);
            DrawFocusRectangle();
            break;
        case 9:
            // The tint is a step darker than the hover face: a black channel of Select becomes 128
            // here and 176 there. A button held down by its checked value without the pointer over
            // it keeps the plain back colour.
            if (isOver_) pen.Fill(0, 0, W, H, colorScheme_ == 2 ? S(k.SelectLight, -32) : LightenColor(k.Select, 128));
            DrawCaption(2);
            pen.Box(0, 0, W, H, k.Select);
            DrawFocusRectangle();
            break;
        case 10:
            break;
        case 11:
            if (hasBackdrop_) c.BitBlt(0, 0, W, H, backdrop_, 0, 0);
            DrawCaption(2);
            DrawFocusRectangle();
            break;
        case 12:
            DrawCaption(2);
            DrawFrame(k.DarkShadow, k.Highlight, k.Shadow, k.Light, 0, false);
            DrawFocusRectangle();
            break;
        case 13:
            c.Ellipse(gfx::XYWH(0, 0, W, H), k.DarkShadow, 2, S(k.Back, -32));
            DrawCaption(2);
            break;
        case 14:
            pen.Fill(1, 1, W, H, S(k.Back, -9));
            pen.Box(0, 0, W, H, S(k.Shadow, -48));
            pen.Line(2, H - 2, W - 2, H - 2, k.Highlight);
            pen.Line(W - 2, 2, W - 2, H - 1, k.Highlight);
            DrawCaption(7);
            DrawFocusRectangle();
            break;
        default:
            break;
    }
}

// Paints the disabled look. Hover, focus and the default mark are not shown for any type; the
// looks differ in their edges and in whether the caption is embossed (state 3), flat (4 and 5) or
// light-backed (6).
void CommandButton::DrawDisabled(int W, int H) {
    gfx::Canvas& c = canvas_;
    const Strokes pen{c, W, H};
    auto S = [&](Colour col, int n) { return ShiftColor(col, n); };
    auto B = [&](Colour col, int n) { return ShiftColor(col, n, true); };
    const Scheme& k = s_;
    switch (buttonType_) {
        case 1:
            DrawCaption(3);
            DrawFrame(k.Highlight, k.Shadow, k.Highlight, k.Shadow, -1, false);
            pen.Box(0, 0, W, H, k.DarkShadow);
            break;
        case 2:
            DrawCaption(3);
            DrawFrame(k.Highlight, k.DarkShadow, k.Light, k.Shadow, 0, false);
            break;
        case 3:
            pen.Fill(0, 0, W, H, B(k.BackLight, -24));
            DrawCaption(5);
            pen.Box(0, 0, W, H, B(k.BackLight, -84));
            pen.Corners(B(k.BackLight, -72));
            break;
        case 4: {
            // the normal look with the embossed caption
            bool over = isOver_;
            isOver_ = false;
            pen.Fill(1, 1, W - 2, H - 2, k.Light);
            DrawCaption(3);
            pen.Box(0, 0, W, H, k.DarkShadow);
            pen.Corners(k.DarkShadow);
            c.Line(1, 2, 2, 0, k.Back);
            c.Line(3, 2, W - 3, 2, k.Highlight);
            c.Line(2, 2, 2, H - 3, k.Highlight);
            pen.Dot(3, 3, k.Highlight);
            c.Line(W - 3, 1, W - 3, H - 3, k.Back);
            c.Line(1, H - 3, W - 3, H - 3, k.Back);
            pen.Dot(W - 4, H - 4, k.Back);
            c.Line(W - 2, 2, W - 2, H - 2, k.Shadow);
            c.Line(2, H - 2, W - 2, H - 2, k.Shadow);
            pen.Dot(W - 3, H - 3, k.Shadow);
            isOver_ = over;
            break;
        }
        case 5:
            DrawCaption(4);
            pen.Box(0, 0, W, H, k.Shadow);
            break;
        case 6:
            DrawCaption(4);
            DrawFrame(S(k.Light, 8), k.Shadow, S(k.Light, 8), k.Shadow, 0, false);
            break;
        case 7:
            DrawCaption(3);
            DrawFrame(k.Highlight, k.Shadow, 0, 0, 0, true);
            break;
        case 8:
        case 12:
        case 13:
            // Types 8 and 12 have no edge in the normal look either unless the pointer is over
            // them. Type 13 leaves out its ellipse, but the window region still makes it round.
            DrawCaption(3);
            break;
        case 9:
            DrawCaption(4);
            break;
        case 10:
            break;
        case 11:
            if (hasBackdrop_) c.BitBlt(0, 0, W, H, backdrop_, 0, 0);
            DrawCaption(3);
            break;
        case 14:
            Shade(H, W, 58, true);
            pen.Box(0, 0, W, H, S(k.Shadow, -50));
            pen.Box(1, 1, W - 2, H - 2, S(k.Back, -9));
            pen.Fill(2, 2, W - 4, 2, k.Highlight);
            pen.Fill(2, 4, 2, H - 6, k.Highlight);
            // Has to follow Shade, which paints over the full width of the face.
            DrawCaption(6);
            break;
        default:
            break;
    }
}

// ---------------- caption ----------------

void CommandButton::SetAccessKey() {
    accessKey_ = 0;
    std::u32string c = gfx::ToU32(caption_);
    if (c.size() < 2) return;
    size_t p = c.find(U'&');
    if (p == std::u32string::npos || p + 1 >= c.size()) return;
    auto lower = [](char32_t ch) { return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch; };
    if (c[p + 1] != U'&') {
        accessKey_ = lower(c[p + 1]);
        return;
    }
    size_t q = c.find(U'&', p + 2);
    if (q == std::u32string::npos || (q + 1 < c.size() && c[q + 1] == U'&')) return;
    if (q + 1 < c.size()) accessKey_ = lower(c[q + 1]);
}

// Finds where the caption goes and then places the picture from it. MeasureImagen must have run
// first, because the room for the text depends on the picture's size. It has to run again when the
// caption, font, picture, picture position or client size changes.
void CommandButton::LayoutCaption() {
    const int W = clientWidth_, H = clientHeight_, PW = pictureWidth_, PH = pictureHeight_;
    // A position outside 0..4 counts as 0 (left of the caption).
    int pos = picturePosition_ >= 0 && picturePosition_ <= 4 ? picturePosition_ : 0;
    gfx::Rect r;
    switch (pos) {
        case 0:
            r = {PW + 1, 1, W - 2, H - 2};
            break;
        case 1:
            r = {1, 1, W - 2 - PW, H - 2};
            break;
        case 2:
            r = {1, PH + 1, W - 2, H - 2};
            break;
        case 3:
            r = {1, 1, W - 2, H - 2 - PH};
            break;
        default:
            r = {1, 1, W - 2, H - 2};
            break;
    }
    // Measures only: without a canvas nothing is drawn, and r shrinks from the room available to
    // the size the wrapped text needs.
    gfx::DrawText(nullptr, caption_, r, gfx::kCalcRect | gfx::kWordBreak, font(), 0);
    captionRect_ = r;
    captionWidth_ = r.right - r.left;
    captionHeight_ = r.bottom - r.top;
    int dx, dy;
    // Centres caption and picture as one group. Positions 0 and 2 already start beyond the
    // picture, so r.right or r.bottom includes it; positions 1 and 3 must subtract it along with
    // the gap of 4. With W = 100, a 16-pixel picture at position 1 and text 40 wide, dx is (100 -
    // 41 - 16 - 4) / 2 = 19, so the text covers 20 to 60 and the picture starts at 64.
    if (pos == 1) {
        dx = (W - r.right - PW - 4) / 2;
        dy = (H - r.bottom) / 2;
    } else if (pos == 3) {
        dx = (W - r.right) / 2;
        dy = (H - r.bottom - PH - 4) / 2;
    } else {
        dx = (W - r.right) / 2;
        dy = (H - r.bottom) / 2;
    }
    captionRect_ = captionRect_.offset(dx, dy);
    captionRectPressed_ = captionRect_.offset(1, 1);
    PlaceImagen();
}

// Without a picture both sizes are 0, so the layout gives the caption the full room. The size
// comes from imagenDIB_ alone; pictureOver_ is later drawn into the same area.
void CommandButton::MeasureImagen() {
    pictureWidth_ = imagenDIB_ ? imagenDIB_->Width() : 0;
    pictureHeight_ = imagenDIB_ ? imagenDIB_->Height() : 0;
}

// Places the picture beside the caption, 4 pixels away at the sides or 2 above and below, and
// centres it on the other axis. It reads captionRect_, so it must follow the caption's centring. A
// blank caption or position 4 puts the picture in the middle of the button.
void CommandButton::PlaceImagen() {
    if (!imagenDIB_ && !pictureOver_) return;
    const int W = clientWidth_, H = clientHeight_, PW = pictureWidth_, PH = pictureHeight_;
    int pos = picturePosition_ >= 0 && picturePosition_ <= 4 ? picturePosition_ : 0;
    if (!base::Trim(caption_).empty() && pos != 4) {
        switch (pos) {
            case 0:
                pictureX_ = captionRect_.left - PW - 4;
                pictureY_ = (H - PH) / 2;
                break;
            case 1:
                pictureX_ = captionRect_.right + 4;
                pictureY_ = (H - PH) / 2;
                break;
            case 2:
                pictureX_ = (W - PW) / 2;
                pictureY_ = captionRect_.top - PH - 2;
                break;
            case 3:
                pictureX_ = (W - PW) / 2;
                pictureY_ = captionRect_.bottom + 2;
                break;
        }
    } else {
        pictureX_ = (W - PW) / 2;
        pictureY_ = (H - PH) / 2;
    }
}

void CommandButton::CaptionText(const gfx::Rect& r, Colour c) {
    // A copy, because DrawText takes the rectangle by reference and may change it, as the
    // measuring call in LayoutCaption relies on.
    gfx::Rect box = r;
    gfx::DrawText(&canvas_, caption_, box, gfx::kCenter | gfx::kVCenter | gfx::kWordBreak, font(), c);
}

// Draws offset copies that the real caption must then cover, so it is called just before it.
// Effect 1 puts a dark copy below right and a light one above left, which looks raised; 2
// exchanges them, which looks engraved; 3 and above keep only the dark copy as a shadow.
void CommandButton::DrawCaptionEffect(const gfx::Rect& r) {
    if (specialEffect_ <= 0) return;
    Colour base;
    if (buttonType_ == 3 || buttonType_ == 4 || buttonType_ == 14)
        base = s_.BackLight;
    else if (drawState_ == 0 && isOver_ && colorScheme_ != 2 && buttonType_ == 9)
        base = s_.SelectLight;
    else
        base = s_.Back;
    CaptionText(r.offset(1, 1), ShiftColor(base, specialEffect_ == 2 ? 40 : -40));
    if (specialEffect_ < 3) CaptionText(r.offset(-1, -1), ShiftColor(base, specialEffect_ == 2 ? -40 : 40));
}

void CommandButton::DrawCaption(int state) {
    // Remembered so that DrawImagen can repeat the same caption over a centred picture.
    captionState_ = state;
    switch (state) {
        case 0:
            DrawCaptionEffect(captionRect_);
            CaptionText(captionRect_, s_.Fore);
            break;
        case 1:
            DrawCaptionEffect(captionRect_);
            CaptionText(captionRect_, s_.ForeOver);
            break;
        case 2:
            DrawCaptionEffect(captionRectPressed_);
            CaptionText(captionRectPressed_, buttonType_ == 4 ? s_.Light : s_.ForeOver);
            break;
        case 3:
            // The light copy goes first, one pixel down and to the right, and the dark text covers
            // most of it. What remains visible is a light rim that makes the text look embossed.
            CaptionText(captionRectPressed_, s_.Highlight);
            CaptionText(captionRect_, s_.Shadow);
            break;
        case 4:
            CaptionText(captionRect_, s_.Shadow);
            break;
        case 5:
            CaptionText(captionRect_, ShiftColor(s_.BackLight, -104, true));
            break;
        case 6:
            CaptionText(captionRectPressed_, s_.Highlight);
            CaptionText(captionRect_, s_.Back);
            break;
        case 7:
            CaptionText(captionRectPressed_, ShiftColor(s_.Shadow, -50));
            CaptionText(captionRect_, s_.Highlight);
            break;
        default:
            break;
    }
}

// ---------------- picture ----------------

void CommandButton::DrawImagen(int state) {
    if (!imagenDIB_) return;
    const int X = pictureX_, Y = pictureY_;
    auto Render = [&](int x, int y, int o) { imagenDIB_->Render(&canvas_.dc(), x, y, 0, 0, o); };
    if (state == 0) {
        if (!isOver_)
            Render(X, Y, 70);
        else if (buttonType_ == 9) {
            // Under the pointer type 9 lifts the picture: a faint copy goes down and to the right
            // as its shadow, then the full one up and to the left over it.
            Render(X + 1, Y + 1, 30);
            Render(X - 1, Y - 1, 100);
        } else {
            Render(X, Y, 100);
        }
    } else {
        // In the pressed and disabled states pictureOver_ takes the place of the normal picture,
        // except for type 9. It moves one pixel with the pressed caption, but not for type 5,
        // whose caption stays still.
        if (pictureOver_ && buttonType_ != 9) {
            int k = buttonType_ == 5 ? 0 : 1;
            DrawPicture(X + k, Y + k, pictureWidth_, pictureHeight_, *pictureOver_, s_.Mask);
        } else {
            Render(X + 1, Y + 1, state == 1 ? 80 : 30);
        }
    }
    // At position 4 the picture lies in the middle and has just been painted over the caption, so
    // the text is drawn again on top.
    if (picturePosition_ == 4) DrawCaption(captionState_);
}

// Copies W × H pixels, a size callers take from imagenDIB_ and not from pic, so a smaller pic is
// filled up with black and a larger one is cut off.
void CommandButton::DrawPicture(int X, int Y, int W, int H, const ui::Image& pic, Colour transparent) {
    if (W == 0 || H == 0) return;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Outside the picture the source is the blank bitmap the copy starts from (black).
            std::uint32_t p = x < pic.width && y < pic.height ? pic.pixels[static_cast<size_t>(y) * pic.width + x] : 0;
            // The source has red in the high byte and Colour has it in the low one, so 0xFF8000
            // becomes 0x0080FF. The mask is compared after this exchange and must match exactly; a
            // near shade is still drawn.
            Colour c = base::RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            if (useMaskColor_ && c == transparent) continue;
            canvas_.SetPixel(X + x, Y + y, c);
        }
}

// ---------------- window shape ----------------

void CommandButton::BuildWindowRegion() {
    const int W = clientWidth_, H = clientHeight_;
    if (buttonType_ == 13) {
        shape_ = gfx::Region::FromEllipse(W, H);
        return;
    }
    shape_ = gfx::Region::FromRect(W, H);
    // Removes one pixel: the right and bottom bounds of the rectangle are exclusive.
    auto cut = [&](int x, int y) { shape_.Subtract({x, y, x + 1, y + 1}); };
    switch (buttonType_) {
        case 1:
        case 14:
            cut(0, 0);
            cut(W - 1, 0);
            cut(0, H - 1);
            cut(W - 1, H - 1);
            break;
        case 5:
            cut(W - 1, 0);
            cut(0, H - 1);
            break;
        case 3:
        case 4:
            // Three pixels in an L at each corner round it off. The pixel at (1, 1) stays and
            // carries the outline colour set by Corners.
            cut(0, 0), cut(1, 0), cut(0, 1);
            cut(W - 2, 0), cut(W - 1, 0), cut(W - 1, 1);
            cut(0, H - 1), cut(1, H - 1), cut(0, H - 2);
            cut(W - 2, H - 1), cut(W - 1, H - 1), cut(W - 1, H - 2);
            break;
        default:
            break;
    }
}

}  // namespace controls
