#include "app/install.h"

#include "app/document_list.h"
#include "app/processing_record.h"
#include "app/settings_tab.h"
#include "app/startup.h"
#include "form/main_window.h"
#include "run/run_control.h"
#include "tasks/content_replace_panel.h"

namespace app {

void InstallAll(MainWindow& mw) {
    InstallMainWindow(mw);
    InstallDocumentList(mw);
    InstallProcessingRecord(mw);
    InstallSettingsTab(mw);
    tasks::InstallContentReplacePanel(mw);
    run::InstallRunControl(mw);
}

}  // namespace app
