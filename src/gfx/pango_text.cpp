// Text through pango and cairo; fonts found through fontconfig. A face the system lacks (宋体 on
// Linux) falls back to the CJK faces named after it. Sizes in points at 96 pixels per inch.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <string>

#include "gfx/text.h"

namespace gfx {

namespace {

// The captions' runs of spaces were laid out for faces whose space is half an em; the CJK faces
// that stand in have narrower spaces, so a run of two or more becomes en spaces (half an em).
std::u32string HalfEmRuns(std::u32string_view s) {
    std::u32string out(s);
    for (size_t i = 0; i < out.size();) {
        if (out[i] != U' ') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < out.size() && out[j] == U' ') ++j;
        if (j - i >= 2)
            for (size_t k = i; k < j; ++k) out[k] = U'\u2002';
        i = j;
    }
    return out;
}

std::string ToUtf8(std::u32string_view in) {
    std::string out;
    std::u32string s = HalfEmRuns(in);
    for (char32_t c : s) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

class PangoText : public TextBackend {
public:
    PangoText() {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        cr_ = cairo_create(surface_);
        layout_ = pango_cairo_create_layout(cr_);
        setup(pango_layout_get_context(layout_));
        pango_layout_context_changed(layout_);
    }
    ~PangoText() override {
        for (auto& [k, d] : fonts_) pango_font_description_free(d);
        g_object_unref(layout_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }

    int Width(const ui::Font& font, std::u32string_view text) override {
        if (text.empty()) return 0;
        // Captions are measured again at every layout: the widths are kept.
        std::string key = fontKey(font) + ToUtf8(text);
        auto it = widths_.find(key);
        if (it != widths_.end()) return it->second;
        if (widths_.size() > 20000) widths_.clear();
        const int w = layOut(font, ToUtf8(text)).first;
        widths_.emplace(std::move(key), w);
        return w;
    }
    int LineHeight(const ui::Font& font) override { return metrics(font).first; }
    int Ascent(const ui::Font& font) override { return metrics(font).second; }

    void Draw(Canvas& c, int x, int y, const ui::Font& font, Colour colour, std::u32string_view text) override {
        if (text.empty() || c.Width() <= 0 || c.Height() <= 0) return;
        const auto [w, h] = layOut(font, ToUtf8(text));
        // Only the text's own box is handed to cairo (and made opaque again afterwards).
        int l = std::max(x - 2, 0), t = std::max(y - 2, 0);
        int r = std::min(x + w + 2, c.Width()), b = std::min(y + h + 2, c.Height());
        if (l >= r || t >= b) return;
        auto* origin = reinterpret_cast<unsigned char*>(c.bits() + static_cast<size_t>(t) * c.Width() + l);
        cairo_surface_t* s =
            cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_RGB24, r - l, b - t, c.Width() * 4);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, base::Red(colour) / 255.0, base::Green(colour) / 255.0, base::Blue(colour) / 255.0);
        cairo_move_to(cr, x - l, y - t);
        pango_cairo_show_layout(cr, layout_);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        cairo_surface_destroy(s);
        // cairo leaves the pad byte of RGB24 undefined; the canvas keeps every pixel opaque.
        for (int j = t; j < b; ++j) {
            std::uint32_t* row = c.bits() + static_cast<size_t>(j) * c.Width();
            for (int i = l; i < r; ++i) row[i] |= 0xFF000000u;
        }
    }

private:
    static void setup(PangoContext* ctx) {
        pango_cairo_context_set_resolution(ctx, 96);
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        pango_cairo_context_set_font_options(ctx, o);
        cairo_font_options_destroy(o);
    }
    static std::string fontKey(const ui::Font& f) {
        return f.Name + "|" + std::to_string(f.Size) + (f.Bold ? "b" : "") + (f.Italic ? "i" : "") +
               (f.Underline ? "u" : "") + (f.Strikethrough ? "s" : "") + "|";
    }
    PangoFontDescription* desc(const ui::Font& f) {
        std::string key = fontKey(f);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        PangoFontDescription* d = pango_font_description_new();
        std::string families = f.Name + ",Noto Serif CJK SC,Noto Sans CJK SC";
        pango_font_description_set_family(d, families.c_str());
        pango_font_description_set_size(d, static_cast<int>((f.Size > 0 ? f.Size : 9) * PANGO_SCALE));
        pango_font_description_set_weight(d, f.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(d, f.Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        fonts_[key] = d;
        return d;
    }
    void set(PangoLayout* l, const ui::Font& f, const std::string& text) {
        pango_layout_set_font_description(l, desc(f));
        PangoAttrList* attrs = pango_attr_list_new();
        if (f.Underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (f.Strikethrough) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(l, attrs);
        pango_attr_list_unref(attrs);
        pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
    }
    // The layout keeps the last text it was given: a text drawn again (a shadow, then the text on
    // it; a bar repainted with its text unchanged) is not shaped again.
    std::pair<int, int> layOut(const ui::Font& f, const std::string& text) {
        std::string key = fontKey(f) + text;
        if (key != laidOut_) {
            set(layout_, f, text);
            pango_layout_get_pixel_size(layout_, &laidOutSize_.first, &laidOutSize_.second);
            laidOut_ = std::move(key);
        }
        return laidOutSize_;
    }
    std::pair<int, int> metrics(const ui::Font& f) {
        std::string key = fontKey(f);
        auto it = metrics_.find(key);
        if (it != metrics_.end()) return it->second;
        const int h = layOut(f, "中Ag").second;
        std::pair<int, int> m{h, pango_layout_get_baseline(layout_) / PANGO_SCALE};
        metrics_.emplace(key, m);
        return m;
    }

    cairo_surface_t* surface_;
    cairo_t* cr_;
    PangoLayout* layout_;
    std::map<std::string, PangoFontDescription*> fonts_;
    std::string laidOut_;
    std::pair<int, int> laidOutSize_{0, 0};
    std::map<std::string, int> widths_;
    std::map<std::string, std::pair<int, int>> metrics_;
};

}  // namespace

std::unique_ptr<TextBackend> MakePangoText() {
    return std::make_unique<PangoText>();
}

}  // namespace gfx
