/*
 * Asks fontconfig for the family names of the installed fonts, settles on one name per font, and
 * gathers them in a set that gives the order and drops repeats.
 */
#include "platform/screen_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>

namespace platform {

std::vector<std::string> ScreenFontNames() {
    std::set<std::string> names;
    if (!FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* chosen = nullptr;
        FcChar8* family = nullptr;
        // Names and their languages are parallel lists, so index n reads a matching pair. With
        // "Song" (en) at 0 and a zh-cn name at 1, the second replaces the first.
        for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            if (!chosen) chosen = family;
            FcChar8* lang = nullptr;
            if (FcPatternGetString(font, FC_FAMILYLANG, n, &lang) == FcResultMatch &&
                (FcStrCmpIgnoreCase(lang, reinterpret_cast<const FcChar8*>("zh-cn")) == 0 ||
                 FcStrCmpIgnoreCase(lang, reinterpret_cast<const FcChar8*>("zh")) == 0)) {
                chosen = family;
                break;
            }
        }
        // The name still belongs to the font set, so it is copied here, before the set is
        // destroyed.
        if (chosen && *chosen) names.insert(reinterpret_cast<const char*>(chosen));
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return {names.begin(), names.end()};
}

}  // namespace platform
