// What the benchmarks that drive the main window share: seams that never reach the platform, and the window as
// the program composes it (handlers installed, form loaded, run control on the engine the bench gives), every
// question answered with its first button (OK, Yes).
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/install.h"
#include "app/startup.h"
#include "controls/command_button.h"
#include "form/main_form.h"
#include "form/main_window.h"
#include "run/run_control.h"
#include "tasks/catalogue.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"
#include "word/object_model.h"

namespace bench_window {

// Seams that do nothing; the screen has `fonts`.
struct Seams : form::PlatformSeams, form::WindowHost {
    explicit Seams(std::vector<std::string> fonts = {}) : fonts(std::move(fonts)) {}
    bool AnotherInstanceRunning() override { return false; }
    std::vector<std::string> ScreenFontNames() override { return fonts; }
    form::PrinterCatalogue Printers() override { return {}; }
    void ShellOpen(const std::string&) override {}
    bool MoveToTrash(const std::filesystem::path&, std::string*) override { return false; }
    void ShowSplash() override {}
    void CloseSplash() override {}
    void ShowMainWindow() override {}
    void ShowAboutModal() override {}

    std::vector<std::string> fonts;
};

// The main window over the program's folders under `root`, pumped by `pump`. Load() installs the handlers and
// loads the form; the bench then sets `services` and calls InstallRun(), or gives its engine to InstallRunOn().
struct Window {
    Window(ui::Pump& pump, const std::filesystem::path& root, std::vector<std::string> fonts = {})
        : window(form::BuildMainWindow()),
          seams(std::move(fonts)),
          mw{*window, state, dialogs, pump, seams, seams, form::ProgramPaths{root / "data", root / "res"}} {}

    void Load() {
        std::filesystem::create_directories(mw.paths.programFolder);
        app::InstallAll(mw);
        app::Form_Load(mw);
    }
    void InstallRun() { run::InstallRunControl(mw, services); }
    // The run control on `engine`, which the bench starts before the run and ends after it.
    void InstallRunOn(std::shared_ptr<word::Application> engine) {
        services.unloadWord = [] {};
        services.ownEnginesRunning = [] { return false; };
        services.engine.createWord = [engine] { return engine; };
        InstallRun();
    }

    // The panel of `item` shown, as a user picks it from the task list.
    void Show(const tasks::CatalogueItem& item) {
        get<ui::ListBox>("lstPatchOpt", 0).userSelect(static_cast<int>(&item - tasks::Catalogue().data()));
    }
    void Show(const char* text) { Show(*tasks::ItemForText(text)); }
    // The content-replace operation queued with `pairs` (find, replace with) added in its panel.
    void QueueReplace(const std::vector<std::pair<std::string, std::string>>& pairs) {
        Show("1、内容批量替换");
        for (const auto& [find, with] : pairs) {
            get<ui::TextBox>("txtFind").setText(find);
            get<ui::TextBox>("txtReplace").setText(with);
            get<controls::CommandButton>("cmdAdd").userClick();
        }
        get<controls::CommandButton>("cmdTxtTihuan", 1).userClick();
    }
    // `files` as the document list, already saved as `listFile`.
    void List(const std::vector<std::string>& files, const std::filesystem::path& listFile) {
        auto& list = get<ui::ListBox>("lstFilePath");
        for (const std::string& f : files) list.AddItem(f);
        get<ui::Label>("lblListStatus").setTag(listFile.string());
        mw.ListChanged = false;
    }
    template <class T>
    T& get(std::string_view name, int index = -1) {
        return window->get<T>(name, index);
    }

    std::unique_ptr<ui::Window> window;
    ui::ScriptedDialogs dialogs;
    Seams seams;
    form::MainState state;
    form::MainWindow mw;
    run::RunServices services;
};

}  // namespace bench_window
