#pragma once
// A small window that shows every control kind with Chinese captions, for the gui tests: built from
// one table like the main window, it shows each kind drawn and wired.
#include <memory>

#include "ui/dialogs.h"
#include "ui/window.h"
#include "ui/window_table.h"

namespace gui {

const ui::WindowTable& DemoWindowTable();
// Handlers: the button shows a message, the check box and option buttons report in the status
// bar, the timer moves the progress bar.
void WireDemoWindow(ui::Window& w, ui::Dialogs& dialogs);

}  // namespace gui
