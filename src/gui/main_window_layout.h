#pragma once
// The Qt side of the main window's layout: what the table's nominal metric cannot know.
#include <QRect>
#include <QString>

#include "form/window_rows.h"
#include "gui/window_view.h"

namespace gui {

// Puts every text box that stands in a run of spaces of another control's caption into that run,
// measured with the caption's real font, and moves the model's geometry with it.
void PlaceGapBoxes(WindowView& view, const form::FormTable& form);

// Where a control draws its caption inside its widget (labels from their left edge, check boxes
// and option buttons after their mark).
int CaptionTextLeft(const ui::Control& c);

// Lays out a view of frmMain: every gap box in its gap.
void LayOutMainWindow(WindowView& view);

}  // namespace gui
