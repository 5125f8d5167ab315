/*
 * Puts page numbers into a section's header or footer and strips the border lines from the header
 * style, all through error-guarded steps. NumberSection is the primary-kind case of
 * NumberHeaderFooter, which tests position, target, link and existing count in that order and adds
 * only after the last test. ClearHeaderRule switches the error mode itself.
 */
#include "engine/page_numbers.h"

#include "word/constants.h"

namespace engine {

bool NumberSection(word::ErrorModes& E, const word::Ptr<word::Section>& sec, int position, long alignment) {
    return NumberHeaderFooter(E, sec, position, word::headerfooter::Primary, alignment);
}

bool NumberHeaderFooter(word::ErrorModes& E, const word::Ptr<word::Section>& sec, int position, long kind,
                        long alignment) {
    if (position != 0 && position != 1) return false;
    word::Ptr<word::HeaderFooter> target;
    if (!E.step([&] { target = (position == 0 ? sec->Headers() : sec->Footers())->Item(kind); }) ||
        !target)
        return false;
    // A link that cannot be read may lead to a numbered header: nothing is added through it.
    if (E.value(word::True, [&] { return target->LinkToPrevious(); }) != word::False) return false;
    // A count that cannot be read falls back to 0, so the number is still added; the link test
    // above falls back the other way, towards no change.
    if (E.value(0L, [&] { return target->PageNumbers()->Count(); }) > 0) return true;
    return E.step([&] { target->PageNumbers()->Add(alignment, word::True); });
}

void ClearHeaderRule(word::ErrorModes& E, const word::Ptr<word::Document>& doc) {
    // The switch ends with the step, on every way out.
    struct Restore {
        word::ErrorModes& E;
        word::ErrorMode kept;
        ~Restore() { E.set(kept); }
    } restore{E, E.mode()};
    E.set(word::ErrorMode::Ignore);
    for (long border : {word::border::Left, word::border::Right, word::border::Top, word::border::Bottom})
        E.step([&] {
            doc->Styles()
                ->Item(word::style::Header)
                ->ParagraphFormat()
                ->Borders()
                ->Item(border)
                ->LineStyle(word::linestyle::None);
        });
}

}  // namespace engine
