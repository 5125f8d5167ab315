/*
 * Carries the panel's page settings into one document. PageSetupTask first gathers the settings in
 * a PagePlan, then checks lengths and margins against the page, and only then writes, each value
 * as its own error-guarded step. A refused value ends the task at once, before the background is
 * reached. The background part follows with its own tick boxes: a texture first, then a plain
 * colour or no fill. LengthCentimetres, TextureForText and FormatKeepsTexture are the text rules
 * behind these decisions.
 */
#include "engine/page_setup.h"

#include <array>

#include "base/colour.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"
#include "word/color_split.h"
#include "word/constants.h"

namespace engine {

namespace {

struct TextureRow {
    std::string_view name;
    long preset;
};

// Searched in the list's order; the first name the text holds gives the preset.
constexpr std::array<TextureRow, 24> kTextures{{
    {"新闻纸", word::texture::Newsprint},
    {"再生纸", word::texture::RecycledPaper},
    {"羊皮纸", word::texture::Parchment},
    {"信纸", word::texture::Stationery},
    {"绿色大理石", word::texture::GreenMarble},
    {"白色大理石", word::texture::WhiteMarble},
    {"褐色大理石", word::texture::BrownMarble},
    {"花岗岩", word::texture::Granite},
    {"蓝色面巾纸", word::texture::BlueTissuePaper},
    {"粉色面巾纸", word::texture::PinkTissuePaper},
    {"紫色网格", word::texture::PurpleMesh},
    {"花束", word::texture::Bouquet},
    {"纸莎草纸", word::texture::Papyrus},
    {"画布", word::texture::Canvas},
    {"斜纹布", word::texture::Denim},
    {"编织物", word::texture::WovenMat},
    {"水滴", word::texture::WaterDroplets},
    {"纸袋", word::texture::PaperBag},
    {"鱼类化石", word::texture::FishFossil},
    {"沙滩", word::texture::Sand},
    {"软木塞", word::texture::Cork},
    {"胡桃", word::texture::Walnut},
    {"栎木", word::texture::Oak},
    {"深色木质", word::texture::MediumWood},
}};

// The largest length the page takes, in points (22 inches); a value the object model reads as
// "differs between sections" lies above it.
constexpr float kLargestLength = 1584.0f;
// Result for a measure that cannot be read. It lies above kLargestLength, so Known turns it down
// and the margin check is skipped instead of refusing the page.
constexpr float kUnknown = 9999999.0f;

bool Ticked(const form::MainWindow& mw, int index) {
    return mw.get<controls::CheckBox>("chkPage", index).Value() == 1;
}

// What one run of the operation writes; an empty member is left as the document has it.
struct PagePlan {
    std::optional<long> orientation;
    std::optional<float> top, bottom, left, right, gutter, width, height, header, footer;
    std::optional<long> oddEven, differentFirst;
    std::optional<long> gutterPos;
};

// Zero passes, because a margin, gutter or distance of 0 is valid; paper width and height are
// tested separately and must be above 0.
bool Known(float v) {
    return v >= 0 && v <= kLargestLength;
}

}  // namespace

std::optional<double> LengthCentimetres(std::string_view text) {
    const std::string t = base::Trim(text);
    if (t.empty()) return std::nullopt;
    int digits = 0, points = 0;
    for (char ch : t) {
        if (ch >= '0' && ch <= '9')
            ++digits;
        else if (ch == '.')
            ++points;
        else
            return std::nullopt;
    }
    // Signs, exponents and commas were refused in the loop, so what is left to catch is a text
    // such as "." with no digit, or "1.2.3" with two points.
    if (digits == 0 || points > 1) return std::nullopt;
    return std::stod(t);
}

// The name may stand anywhere in the text, so a list entry with words around the name still
// matches.
long TextureForText(std::string_view text) {
    for (const TextureRow& row : kTextures)
        if (text.find(row.name) != std::string_view::npos) return row.preset;
    return 0;
}

bool FormatKeepsTexture(std::string_view fileName) {
    // Upper case makes the comparison blind to case, so "a.DocX" is caught too. Each extension
    // includes its dot, and a name with none of these endings, or with no extension at all, counts
    // as keeping the texture.
    const std::string upper = base::UCase(fileName);
    for (const char* ext : {".DOCX", ".DOCM", ".RTF", ".TXT"})
        if (base::Right(upper, std::string_view(ext).size()) == ext) return false;
    return true;
}

void PageSetupTask(TaskContext& c) {
    form::MainWindow& mw = c.mw;
    word::ErrorModes& E = c.E;
    // A blank box and a text that is no length give the same empty result, and the document then
    // keeps its own value for that setting.
    auto length = [&](int box) -> std::optional<float> {
        const auto cm = LengthCentimetres(mw.get<ui::TextBox>("txtPage", box).Text());
        if (!cm) return std::nullopt;
        return c.app.CentimetersToPoints(static_cast<float>(*cm));
    };
    auto problem = [&](const char* message) {
        LogDocError(mw.paths, ProblemLine(c.file.Path, c.task.taskWord, message));
    };

    // Everything the panel asks for, read before anything is written.
    PagePlan plan;
    // Any index other than 1 or 2, including no selection, leaves the orientation unplanned.
    const int orientation = mw.get<ui::ComboBox>("cmbPage", 0).ListIndex();
    if (orientation == 1) plan.orientation = word::orientation::Portrait;
    if (orientation == 2) plan.orientation = word::orientation::Landscape;
    // With box 5 ticked the margin and gutter members stay empty, so the checks and writes further
    // down pass over them without testing the box again.
    const bool margins = !Ticked(mw, 5);
    if (margins) {
        plan.top = length(8);
        plan.bottom = length(9);
        plan.left = length(10);
        plan.right = length(11);
        plan.gutter = length(12);
        switch (mw.get<ui::ComboBox>("cmbPage", 1).ListIndex()) {
            case 1:
                plan.gutterPos = word::gutter::Left;
                break;
            case 2:
                plan.gutterPos = word::gutter::Right;
                break;
            case 3:
                plan.gutterPos = word::gutter::Top;
                break;
            default:
                break;
        }
    }
    if (!Ticked(mw, 0)) {
        plan.width = length(13);
        plan.height = length(14);
    }
    plan.header = length(15);
    plan.footer = length(16);
    // Box 10 leaves both layout settings alone. Otherwise each is planned as an explicit True or
    // False, so an unticked box 8 or 9 switches its layout off.
    if (!Ticked(mw, 10)) {
        plan.oddEven = Ticked(mw, 8) ? word::True : word::False;
        plan.differentFirst = Ticked(mw, 9) ? word::True : word::False;
    }

    E.step([&] { c.doc->Activate(); });
    word::Ptr<word::PageSetup> ps;
    // If the page setup cannot be fetched, the pointer stays null and the whole page part is
    // skipped, while the background part still runs.
    E.step([&] { ps = c.doc->PageSetup(); });
    if (ps) {
        for (const auto* v :
             {&plan.top, &plan.bottom, &plan.left, &plan.right, &plan.gutter, &plan.header, &plan.footer})
            if (*v && !Known(**v)) return problem(msg::kPageValueOutOfRange);
        for (const auto* v : {&plan.width, &plan.height})
            if (*v && !(**v > 0 && **v <= kLargestLength)) return problem(msg::kPageValueOutOfRange);

        // The width the page will have once orientation and paper are set: turning the page swaps
        // its width and height.
        if (plan.orientation || plan.left || plan.right || plan.width) {
            // Takes the getter as a member pointer so that the width, height and margin readings
            // share one fallback, kUnknown.
            auto read = [&](float (word::PageSetup::*member)()) {
                return E.value(kUnknown, [&] { return ((*ps).*member)(); });
            };
            float width = read(&word::PageSetup::PageWidth);
            // The page turns only if the planned orientation differs from the present one; an
            // orientation that cannot be read counts as equal. A portrait page 595 points wide and
            // 842 high that is to become landscape is therefore checked with a width of 842. A
            // planned width overrides this just below.
            if (plan.orientation && *plan.orientation != E.value(*plan.orientation, [&] { return ps->Orientation(); }))
                width = read(&word::PageSetup::PageHeight);
            if (plan.width) width = *plan.width;
            const float left = plan.left ? *plan.left : read(&word::PageSetup::LeftMargin);
            const float right = plan.right ? *plan.right : read(&word::PageSetup::RightMargin);
            // At least 3 cm, about 85 points, must remain between the side margins: on a page 595
            // points wide, left and right together may take about 510. The gutter is not part of
            // this sum.
            const float spare = c.app.CentimetersToPoints(3.0f);
            // Values that differ between sections are not checked here; the engine refuses what they cannot take.
            if (Known(width) && Known(left) && Known(right) &&
                static_cast<float>(width - spare) < static_cast<float>(left + right))
                return problem(msg::kMarginsTooWide);
        }

        // Orientation is written before the paper size: turning the page swaps width and height,
        // so a size set earlier would end up the wrong way round.
        if (plan.orientation) E.step([&] { ps->Orientation(*plan.orientation); });
        if (plan.top) E.step([&] { ps->TopMargin(*plan.top); });
        if (plan.bottom) E.step([&] { ps->BottomMargin(*plan.bottom); });
        if (plan.left) E.step([&] { ps->LeftMargin(*plan.left); });
        if (plan.right) E.step([&] { ps->RightMargin(*plan.right); });
        if (plan.gutter) E.step([&] { ps->Gutter(*plan.gutter); });
        if (plan.width) E.step([&] { ps->PageWidth(*plan.width); });
        if (plan.height) E.step([&] { ps->PageHeight(*plan.height); });
        if (plan.header) E.step([&] { ps->HeaderDistance(*plan.header); });
        if (plan.footer) E.step([&] { ps->FooterDistance(*plan.footer); });
        // A layout switched adds or drops the sections' first-page or even-page headers and footers.
        auto switches = [&](const std::optional<long>& planned, long (word::PageSetup::*read)()) {
            return planned && E.value(*planned, [&] { return ((*ps).*read)(); }) != *planned;
        };
        // The allowance has to be widened before the two layout writes below, and a single switch
        // is enough to widen it for headers and footers alike.
        if (switches(plan.oddEven, &word::PageSetup::OddAndEvenPagesHeaderFooter) ||
            switches(plan.differentFirst, &word::PageSetup::DifferentFirstPageHeaderFooter))
            c.allowed.AllowDocument(static_cast<word::ContentSet>(word::Content::Sections))
                .Allow(word::StoryKind::Header, word::kEverything)
                .Allow(word::StoryKind::Footer, word::kEverything);
        if (plan.oddEven) E.step([&] { ps->OddAndEvenPagesHeaderFooter(*plan.oddEven); });
        if (plan.differentFirst) E.step([&] { ps->DifferentFirstPageHeaderFooter(*plan.differentFirst); });
        if (plan.gutterPos) E.step([&] { ps->GutterPos(*plan.gutterPos); });
        ps.reset();
    }

    auto showBackgrounds = [&] { E.step([&] { c.doc->ActiveWindow()->View()->DisplayBackgrounds(word::True); }); };
    // The fill is fetched anew at each use, inside the step that needs it, so a failed lookup is
    // handled by that step's error mode.
    auto fill = [&] { return c.doc->Background()->Fill(); };
    if (!Ticked(mw, 6)) {
        const long preset = TextureForText(mw.get<ui::ComboBox>("cmbPage", 2).Text());
        // A texture the saved file would drop is not set: the document says so on its line instead.
        if (preset != 0 && !FormatKeepsTexture(c.file.Name))
            problem(msg::kTextureNotKept);
        else if (preset != 0)
            E.step([&] { fill()->PresetTextured(preset); });
        showBackgrounds();
    }
    // The colour step runs in both runs: the panel offers it for every document.
    if (!Ticked(mw, 7)) {
        // Option 0 applies the sample colour and option 1 hides the fill; with neither chosen the
        // background stays as it is.
        if (mw.get<controls::OptionButton>("optPageSet", 0).Value()) {
            E.step([&] { c.doc->Activate(); });
            // The sample starts on the window's background colour: the colour it shows is the one applied.
            const auto colour = static_cast<int32_t>(base::TranslateColour(mw.get<ui::Label>("lblExp", 3).BackColor()));
            E.step([&] {
                // The channels are joined again with red in the lowest byte: red 255, green 128
                // and blue 0 give 255 + 256 * 128 = 33023.
                const int32_t r = word::ColorRGB(colour, 1), g = word::ColorRGB(colour, 2),
                              b = word::ColorRGB(colour, 3);
                fill()->ForeColor()->RGB(r + 256 * g + 65536 * b);
            });
            E.step([&] { fill()->Visible(word::True); });
            // Turns a textured fill into a plain one. The texture step ran earlier, so when both
            // parts are active the colour is what remains.
            E.step([&] { fill()->Solid(); });
            showBackgrounds();
        } else if (mw.get<controls::OptionButton>("optPageSet", 1).Value()) {
            E.step([&] { fill()->Visible(word::False); });
        }
    }
}

}  // namespace engine
