/*
 * Looks the progress bar up by name on each call, keeping no pointer to the control.
 */
#include "form/main_window.h"

#include "controls/progress_bar.h"

namespace form {

void MainWindow::Status(const std::string& text) {
    get<controls::ProgressBar>("pBar").setText(text);
}

}  // namespace form
