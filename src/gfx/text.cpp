/*
 * Turns a UTF-8 caption into placed lines of text and measures or draws them through a text
 * backend. DrawText decodes the text, takes out the ampersand marks, breaks it into lines and then
 * either sizes the box or draws each line with its underline. It uses the backend it is handed;
 * Text gives the current one, which a ScopedTextBackend replaces for its lifetime.
 */
#include "gfx/text.h"

#include <algorithm>
#include <vector>

namespace gfx {

namespace {
// Returned by reference so that Text and ScopedTextBackend can assign the one shared pointer.
TextBackend*& current() {
    static TextBackend* b = nullptr;
    return b;
}
bool IsCjk(char32_t c) {
    return c >= 0x2E80 && c <= 0xFFEF && !(c >= 0xD800 && c <= 0xDFFF);
}
}  // namespace

TextBackend& Text() {
    if (!current()) {
        // Made on the first call that finds no backend set, so code running under a
        // ScopedTextBackend does not create it.
        static std::unique_ptr<TextBackend> pango = MakePangoText();
        current() = pango.get();
    }
    return *current();
}

// Scopes may nest but must end in reverse order, as each puts back the pointer it found. The
// backend is not owned and has to outlive the scope.
ScopedTextBackend::ScopedTextBackend(TextBackend& b) : previous_(current()) {
    current() = &b;
}
ScopedTextBackend::~ScopedTextBackend() {
    current() = previous_;
}

std::u32string ToU32(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A bad lead byte or a sequence cut off by the end gives U+FFFD and moves on one byte, so
        // E4 B8 at the end yields two of them.
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // Each further byte adds six bits: E4 B8 AD goes 4, 138, 4E2D in hexadecimal.
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

PrefixedText StripPrefix(std::u32string_view t) {
    PrefixedText r;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == U'&') {
            if (i + 1 >= t.size()) break;  // a last lone ampersand shows nothing
            if (t[i + 1] == U'&') {
                r.shown.push_back(U'&');
                ++i;
                continue;
            }
            // The first mark wins and later ones are just dropped: "&File" shows "File" with
            // underline 0. The index is into the shown text, where the marked character is pushed
            // next.
            if (r.underline < 0) r.underline = static_cast<int>(r.shown.size());
            continue;
        }
        r.shown.push_back(t[i]);
    }
    return r;
}

namespace {
struct Line {
    size_t begin, end;  // in the shown text
};

// Greedy breaking: a line ends at a line break, or before the word that would pass the width.
std::vector<Line> BreakLines(const std::u32string& s, int width, bool wrap, const ui::Font& font, TextBackend& b) {
    std::vector<Line> lines;
    size_t start = 0;
    auto push = [&](size_t a, size_t e) {
        while (e > a && s[e - 1] == U' ') --e;  // spaces at a break take no room
        lines.push_back({a, e});
    };
    while (true) {
        size_t nl = s.find_first_of(U"\r\n", start);
        size_t paraEnd = nl == std::u32string::npos ? s.size() : nl;
        size_t a = start;
        if (wrap) {
            // Units: a CJK character, or a word with the spaces after it.
            std::vector<size_t> ends;
            for (size_t i = a; i < paraEnd;) {
                size_t next = i + 1;
                if (!IsCjk(s[i]) && s[i] != U' ') {
                    while (next < paraEnd && s[next] != U' ' && !IsCjk(s[next])) ++next;
                }
                while (next < paraEnd && s[next] == U' ') ++next;
                ends.push_back(next);
                i = next;
            }
            size_t u = 0;
            // An empty paragraph still takes up a line.
            if (ends.empty()) lines.push_back({a, a});
            while (u < ends.size()) {
                // This also guarantees progress: a word wider than the box overflows instead of
                // looping for ever.
                size_t take = u;  // the first unit always goes on the line
                while (take + 1 < ends.size()) {
                    size_t e = ends[take + 1];
                    while (e > a && s[e - 1] == U' ') --e;
                    // The whole line is measured without its trailing spaces. At 7 pixels a
                    // character and width 35, "ab cd ef" breaks into "ab cd", exactly 35, and
                    // "ef".
                    if (b.Width(font, std::u32string_view(s).substr(a, e - a)) > width) break;
                    ++take;
                }
                push(a, ends[take]);
                a = ends[take];
                u = take + 1;
            }
        } else {
            push(a, paraEnd);
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
        // CR LF counts as one break. A break at the very end of the text leaves one more, empty
        // line.
        if (s[nl] == U'\r' && start < s.size() && s[start] == U'\n') ++start;
    }
    return lines;
}
}  // namespace

int DrawText(Canvas* c, std::string_view text, Rect& box, unsigned flags, const ui::Font& font, Colour colour,
             TextBackend& b) {
    std::u32string raw = ToU32(text);
    PrefixedText p;
    if (flags & kNoPrefix)
        p.shown = raw;
    else
        p = StripPrefix(raw);
    if (p.shown.empty()) {
        if (flags & kCalcRect) {
            box.right = box.left;
            box.bottom = box.top;
        }
        return 0;
    }
    bool single = flags & kSingleLine;
    std::vector<Line> lines;
    if (single)
        lines.push_back({0, p.shown.size()});
    else
        lines = BreakLines(p.shown, box.width(), flags & kWordBreak, font, b);
    int lh = b.LineHeight(font);
    int height = lh * static_cast<int>(lines.size());
    std::u32string_view sv(p.shown);
    // When wrapping, box must come in with the width to break at; right then moves to the widest
    // line and bottom to the full height.
    if (flags & kCalcRect) {
        int wmax = 0;
        for (auto& l : lines) wmax = std::max(wmax, b.Width(font, sv.substr(l.begin, l.end - l.begin)));
        box.right = box.left + wmax;
        box.bottom = box.top + height;
        return height;
    }
    if (!c) return height;
    int y = box.top;
    // Vertical placement applies to single-line text only; several lines start at the top.
    if (single && (flags & kVCenter))
        y = box.top + (box.height() - lh) / 2;
    else if (single && (flags & kBottom))
        y = box.bottom - lh;
    for (auto& l : lines) {
        auto run = sv.substr(l.begin, l.end - l.begin);
        int w = b.Width(font, run);
        int x = box.left;
        if (flags & kCenter)
            x = box.left + (box.width() - w) / 2;
        else if (flags & kRight)
            x = box.right - w;
        b.Draw(*c, x, y, font, colour, run);
        // Only the line that holds the marked character gets the underline, one pixel high; its
        // start is the width of the text before it.
        if (p.underline >= 0 && static_cast<size_t>(p.underline) >= l.begin &&
            static_cast<size_t>(p.underline) < l.end) {
            int ux = x + b.Width(font, sv.substr(l.begin, p.underline - l.begin));
            int uw = b.Width(font, sv.substr(p.underline, 1));
            c->FillRect({ux, y + b.Ascent(font) + 1, ux + uw, y + b.Ascent(font) + 2}, colour);
        }
        y += lh;
    }
    return height;
}

}  // namespace gfx
