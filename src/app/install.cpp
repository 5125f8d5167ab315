#include "app/install.h"

#include "app/document_list.h"
#include "app/processing_record.h"
#include "app/settings_tab.h"
#include "app/startup.h"
#include "form/catalogue.h"
#include "form/main_window.h"
#include "run/run_control.h"
#include "run/task_settings.h"
#include "tasks/content_replace_panel.h"
#include "tasks/headfoot_panel.h"
#include "tasks/print_panel.h"

namespace app {

void InstallAll(MainWindow& mw) {
    InstallMainWindow(mw);
    InstallDocumentList(mw);
    InstallProcessingRecord(mw);
    InstallSettingsTab(mw);
    tasks::InstallContentReplacePanel(mw);
    tasks::InstallHeaderFooterPanels(mw);
    tasks::InstallPrintPanel(mw);
    run::InstallRunControl(mw);
    for (form::TaskKind kind : {form::TaskKind::TextHeader, form::TaskKind::PictureHeader, form::TaskKind::TextFooter,
                                form::TaskKind::PictureFooter}) {
        const form::CatalogueItem& item = form::ItemFor(kind);
        run::SetAfterSettingsLoad(mw, item.settingsSection,
                                  [&mw, panel = item.panel] { tasks::SettleHeaderFooterPanel(mw, panel); });
    }
}

}  // namespace app
