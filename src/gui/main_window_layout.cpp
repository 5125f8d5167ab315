/*
 * Fits text boxes into the blank runs left for them in other controls' captions. For each entry of
 * the form's gap table it finds the longest blank run in the displayed caption, measures the text
 * before and inside it with the caption's font, and moves the box's model geometry there in twips.
 * The captions and fonts must therefore be set before LayOutMainWindow is called.
 */
#include "gui/main_window_layout.h"

#include <QFontMetrics>
#include <stdexcept>

#include "form/main_form.h"
#include "gui/model_widgets.h"
#include "gui/qt_convert.h"

namespace gui {

namespace {

// The longest run of two or more spaces in a displayed caption (runs are drawn as EN SPACE).
bool FindGap(const QString& shown, qsizetype& start, qsizetype& length) {
    start = -1;
    length = 0;
    for (qsizetype i = 0; i < shown.size();) {
        if (shown[i] != QChar(0x2002)) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < shown.size() && shown[j] == QChar(0x2002)) ++j;
        // Strictly longer, so the first of two equal runs wins.
        if (j - i > length) {
            start = i;
            length = j - i;
        }
        i = j;
    }
    return start >= 0;
}

}  // namespace

int CaptionTextLeft(const ui::Control& c) {
    return c.kind() == ui::Kind::CheckBox || c.kind() == ui::Kind::OptionButton ? kGlyphCaptionLeft : 0;
}

void PlaceGapBoxes(WindowView& view, const form::FormTable& form) {
    ui::Window& w = view.model();
    for (const auto& gap : form.gaps) {
        ui::Control* box = w.findByDisplayName(gap.box);
        ui::Control* cap = w.findByDisplayName(gap.caption);
        if (!box || !cap) throw std::logic_error("gap placement names a missing control: " + gap.box);
        auto caption = cap->property("Caption");
        QString shown = toQCaption(caption.value_or(""));
        qsizetype start = 0, length = 0;
        // A caption without a run leaves its box where the table put it.
        if (!FindGap(shown, start, length)) continue;
        QFontMetrics fm(toQFont(cap->font()));
        int left = toPixels(cap->Left()) + CaptionTextLeft(*cap) + fm.horizontalAdvance(shown.left(start));
        int width = fm.horizontalAdvance(shown.mid(start, length));
        int height = toPixels(box->Height());
        int capHeight = toPixels(cap->Height());
        // labels draw from their top, the others centre their caption
        int textMiddle = cap->kind() == ui::Kind::Label ? fm.height() / 2 : capHeight / 2;
        int top = toPixels(cap->Top()) + textMiddle - height / 2;
        // One pixel stays free on each side: a gap 40 wide at 100 gives a box at 101 that is 38
        // wide.
        box->Move(toTwips(left + 1), toTwips(top), toTwips(width - 2), toTwips(height));
        box->ZOrder(0);
    }
}

void LayOutMainWindow(WindowView& view) {
    PlaceGapBoxes(view, form::MainFormRows());
}

}  // namespace gui
