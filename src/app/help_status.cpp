/*
 * Fills the splash window, the about box and the status bar with fixed program texts, and opens
 * manuals, web pages and the about box on clicks. InstallHelpAndStatusBar connects the main
 * window's events and fills the bar once; the two load handlers work on windows of their own. Both
 * manuals go through OpenHelpFile, which checks the file before handing it to the shell. Status
 * bar panels are numbered from 1, in clicks as in texts.
 */
#include "app/help_status.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "base/text.h"
#include "form/main_window.h"
#include "form/settings.h"
#include "ui/standard_controls.h"

namespace fs = std::filesystem;

namespace app {

std::string VersionText() {
    return std::to_string(form::settings::kVersionMajor) + "." + std::to_string(form::settings::kVersionMinor) + "." +
           std::to_string(form::settings::kVersionRevision);
}

namespace {
// A control that is missing or is not a label is skipped, since the cast then yields null; a
// window may therefore lack some of these labels.
void SetCaptionIfPresent(ui::Window& w, std::string_view name, std::string_view caption) {
    if (auto* l = dynamic_cast<ui::Label*>(w.find(name))) l->setCaption(caption);
}
}  // namespace

void frmSplash_Load(ui::Window& splash) {
    SetCaptionIfPresent(splash, "lblVersion", VersionText());
    SetCaptionIfPresent(splash, "lblProductName", form::settings::kProgramTitle);
    SetCaptionIfPresent(splash, "lblCompanyProduct", form::settings::kCompanyName);
    // The two notices share one name and differ by index, so they are looked up here instead of
    // through SetCaptionIfPresent.
    if (auto* l = dynamic_cast<ui::Label*>(splash.find("lblNotice", 0))) l->setCaption(form::settings::kSplashNotice);
    if (auto* l = dynamic_cast<ui::Label*>(splash.find("lblNotice", 1))) l->setCaption(form::settings::kSplashNotice2);
    SetCaptionIfPresent(splash, "Label1", form::settings::kWebSiteAddress);
    SetCaptionIfPresent(splash, "Label2", form::settings::kContactMail);
    SetCaptionIfPresent(splash, "lblLogo", form::settings::kCompanyName);
}

void frmAbout_Load(ui::Window& about) {
    about.Caption = "关于 " + std::string(form::settings::kProgramTitle);
    SetCaptionIfPresent(about, "lblVersion", "     " + VersionText());
    SetCaptionIfPresent(about, "lblTitle", form::settings::kProgramTitle);
    if (auto* l = dynamic_cast<ui::Label*>(about.find("lbl", 0))) l->setCaption(form::settings::kWebSiteAddress);
    SetCaptionIfPresent(about, "Label1", form::settings::kContactMail);
}

// Dividing by 2.0 and 3.0 keeps the fraction for lround. A 6000 by 4000 window on a 15360 by 11520
// screen gets left 4680 and top 2507 (from 2506.67). A window larger than the screen gets negative
// values.
Point SplashPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    return {static_cast<int>(std::lround((screenWidth - windowWidth) / 2.0)),
            static_cast<int>(std::lround((screenHeight - windowHeight) / 3.0))};
}

void OpenHelpFile(MainWindow& mw, const fs::path& file) {
    std::error_code ec;
    // With the error code a failed lookup gives false instead of throwing, and a folder is refused
    // as well.
    if (!fs::is_regular_file(file, ec)) return;
    mw.platform.ShellOpen(file.string());
}

// The index is not used: each button of the group opens the same manual.
void cmdHelp_Click(MainWindow& mw, int index) {
    OpenHelpFile(mw, mw.paths.mhtManual());
}

// Clicks on the contact panel (2) and on the date and time panels (6 and 7) fall through to the
// default and do nothing.
void StatusBar1_PanelClick(MainWindow& mw, int panel) {
    switch (panel) {
        case 1:
            mw.platform.ShellOpen(std::string(form::settings::kWebSiteAddress));
            break;
        case 3:
            OpenHelpFile(mw, mw.paths.chmManual());
            break;
        case 4:
            mw.platform.ShellOpen(std::string(form::settings::kNewsPageAddress));
            break;
        case 5:
            mw.host.ShowAboutModal();
            break;
        default:
            break;
    }
}

void UpdateStatusClock(MainWindow& mw) {
    auto* bar = dynamic_cast<ui::StatusBar*>(mw.w.find("StatusBar1"));
    // Panels 6 and 7 are written below, so a bar with fewer than seven is left alone.
    if (!bar || bar->Panels().size() < 7) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32], time[16];
    // The tm fields count years from 1900 and months from 0. The date is not padded but the time
    // is: month field 2 and day 5 end in "3/5", and seven past nine reads "09:07".
    std::snprintf(date, sizeof date, "%d/%d/%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);
    bar->setPanelText(6, date);
    bar->setPanelText(7, time);
}

void InstallHelpAndStatusBar(MainWindow& mw) {
    mw.on("cmdHelp", ui::Event::Click, [&mw](ui::EventArgs& e) { cmdHelp_Click(mw, e.index); });
    mw.on("StatusBar1", ui::Event::PanelClick, [&mw](ui::EventArgs& e) { StatusBar1_PanelClick(mw, e.item); });
    if (auto* bar = dynamic_cast<ui::StatusBar*>(mw.w.find("StatusBar1")); bar && bar->Panels().size() >= 2) {
        bar->setPanelText(1, form::settings::kWebSiteAddress);
        bar->setPanelText(2, form::settings::kContactText);
    }
    // Fills date and time at once, so the panels do not wait for the next clock update.
    UpdateStatusClock(mw);
    // The format panel's option lists open wide enough for their longest entry.
    mw.on("cmbSet", ui::Event::DropDown,
          [&mw](ui::EventArgs& e) { FitComboDropWidth(mw, mw.get<ui::ComboBox>("cmbSet", e.index)); });
}

}  // namespace app
