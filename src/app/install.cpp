/*
 * Connects each part of the program to the main window, then registers what must be put right in a
 * panel after its stored settings are loaded. InstallAll is the single entry: it passes the same
 * window to each installer and ties the follow-up steps to settings sections by name.
 */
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
#include "tasks/convert_panels.h"
#include "tasks/format_panel.h"
#include "tasks/headfoot_panel.h"
#include "tasks/insert_merge_panels.h"
#include "tasks/page_image_panel.h"
#include "tasks/page_setup_panel.h"
#include "tasks/password_panels.h"
#include "tasks/picture_panels.h"
#include "tasks/print_panel.h"
#include "tasks/properties_panel.h"
#include "tasks/rename_panels.h"
#include "tasks/watermark_panels.h"

namespace app {

void InstallAll(MainWindow& mw) {
    InstallMainWindow(mw);
    InstallDocumentList(mw);
    InstallProcessingRecord(mw);
    InstallSettingsTab(mw);
    tasks::InstallContentReplacePanel(mw);
    tasks::InstallFormatPanel(mw);
    tasks::InstallPageSetupPanel(mw);
    tasks::InstallPropertiesPanel(mw);
    tasks::InstallHeaderFooterPanels(mw);
    tasks::InstallWatermarkPanels(mw);
    tasks::InstallPrintPanel(mw);
    tasks::InstallConvertPanels(mw);
    tasks::InstallPageImagePanel(mw);
    run::InstallRunControl(mw);
    tasks::InstallPasswordPanels(mw);
    // The section name is the key of the follow-up step, so it must match the name the settings
    // are stored under. The callback keeps a reference to the window, which must outlive it.
    run::SetAfterSettingsLoad(mw, "设置内容保护密码", [&mw] { tasks::ApplyProtectionEnabling(mw); });
    tasks::InstallRenamePanels(mw);
    run::SetAfterSettingsLoad(mw, "更名--替换文字", [&mw] { tasks::ApplyFirstLineEnabling(mw); });
    run::SetAfterSettingsLoad(mw, "页面", [&mw] { tasks::SettlePageSetupPanel(mw); });
    run::SetAfterSettingsLoad(mw, "格式", [&mw] { tasks::SettleFormatPanel(mw); });
    run::SetAfterSettingsLoad(mw, "属性", [&mw] { tasks::SettlePropertiesPanel(mw); });
    tasks::InstallInsertMergePanels(mw);
    tasks::InstallPicturePanels(mw);
    // Pictures and hyperlinks have separate settings sections but share one settling function.
    // Taking the names from the catalogue keeps them in step with it.
    for (form::TaskKind kind : {form::TaskKind::Pictures, form::TaskKind::Hyperlinks})
        run::SetAfterSettingsLoad(mw, form::ItemFor(kind).settingsSection, [&mw] { tasks::SettlePicturePanels(mw); });
    run::SetAfterSettingsLoad(mw, "插入文档", [&mw] { tasks::SettleInsertPanel(mw); });
    // Text and picture headers and footers each have their own section, and one function settles
    // them all, told which panel to treat.
    for (form::TaskKind kind : {form::TaskKind::TextHeader, form::TaskKind::PictureHeader, form::TaskKind::TextFooter,
                                form::TaskKind::PictureFooter}) {
        const form::CatalogueItem& item = form::ItemFor(kind);
        // The panel value is copied into the callback, because the loop's item is gone by the time
        // the callback runs.
        run::SetAfterSettingsLoad(mw, item.settingsSection,
                                  [&mw, panel = item.panel] { tasks::SettleHeaderFooterPanel(mw, panel); });
    }
}

}  // namespace app
