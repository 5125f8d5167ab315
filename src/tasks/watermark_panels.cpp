#include "tasks/watermark_panels.h"

#include <string>

#include "form/add_checks.h"
#include "form/main_window.h"

namespace tasks {

void InstallWatermarkPanels(form::MainWindow& mw) {
    using namespace form;
    mw.addChecks.set(16,
                     {AddCheck{Blank("txtShuiY", 0), {Focus("txtShuiY", 0), Message(std::string(kNeedWatermarkText))}}});
    // No message: the picture chooser opens, and the next click queues what it chose.
    mw.addChecks.set(5, {AddCheck{Blank("txtShuiY", 1), {Focus("txtShuiY", 1), form::Chooser("cmdOpenDlg", 3)}}});
}

}  // namespace tasks
