// A plain timed driver: a content-replace run on the real engine through the window model, once as
// a folder run over N small .docx in 10 folders and once as a list run over N copies of the same
// file, in the same binary, with the same pairs.
//   folder_run_bench [documents=200]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../office/bench_documents.h"
#include "app/install.h"
#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "form/main_form.h"
#include "form/main_window.h"
#include "run/run_control.h"
#include "tasks/catalogue.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"
#include "word/constants.h"
#include "word/office/office_application.h"

namespace {

using bench_documents::Copies;
using bench_documents::kPairs;
using bench_documents::Seconds;

namespace fs = std::filesystem;
using word::office::OfficeApplication;

struct Seams : form::PlatformSeams, form::WindowHost {
    bool AnotherInstanceRunning() override { return false; }
    std::vector<std::string> ScreenFontNames() override { return {}; }
    form::PrinterCatalogue Printers() override { return {}; }
    void ShellOpen(const std::string&) override {}
    bool MoveToTrash(const fs::path&, std::string*) override { return false; }
    void ShowSplash() override {}
    void CloseSplash() override {}
    void ShowMainWindow() override {}
    void ShowAboutModal() override {}
};

// One whole run; seconds from the start click to its return. An empty list means a folder run over `tree`.
double WholeRun(const fs::path& root, const std::vector<std::string>& files, const fs::path& tree, int& processed,
                int& problems) {
    auto window = form::BuildMainWindow();
    ui::ScriptedDialogs dialogs;  // every question answered with its first button (OK, Yes)
    ui::ScriptedPump pump;
    Seams seams;
    form::MainState state;
    form::MainWindow mw{*window, state, dialogs, pump, seams, seams, form::ProgramPaths{root / "data", root / "res"}};
    fs::create_directories(mw.paths.programFolder);
    app::InstallAll(mw);
    app::Form_Load(mw);
    run::RunServices services;
    services.unloadWord = [] {};
    services.engine.createWord = [] { return std::shared_ptr<word::Application>(OfficeApplication::Create()); };
    run::InstallRunControl(mw, services);

    const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
    window->get<ui::ListBox>("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    for (const auto& [find, with] : kPairs) {
        window->get<ui::TextBox>("txtFind").setText(find);
        window->get<ui::TextBox>("txtReplace").setText(with);
        window->get<controls::CommandButton>("cmdAdd").userClick();
    }
    window->get<controls::CommandButton>("cmdTxtTihuan", 1).userClick();
    if (files.empty()) {
        auto& pre = window->get<controls::CheckBox>("chkPreSearch");
        if (pre.Value() == 1) pre.userClick();
        dialogs.answerFolder(tree.string());
        window->get<controls::CommandButton>("cmdTxtTihuan", 0).userClick();
    } else {
        auto& list = window->get<ui::ListBox>("lstFilePath");
        for (const std::string& f : files) list.AddItem(f);
        window->get<ui::Label>("lblListStatus").setTag((root / "列表.wordLst").string());
        mw.ListChanged = false;
    }
    const auto t0 = std::chrono::steady_clock::now();
    window->get<controls::CommandButton>("cmdPatch", 0).userClick();
    const double s = Seconds(std::chrono::steady_clock::now() - t0);
    problems = window->get<ui::ListBox>("lstLog").ListCount();
    processed = state.ProcessedCount;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    const fs::path root = fs::temp_directory_path() / ("orvanta_folder_bench_" + std::to_string(::getpid()));
    fs::create_directories(root);
    const std::string model = (root / "model.docx").string();
    {
        auto maker = OfficeApplication::Create();
        auto doc = maker->Documents()->Add();
        doc->Range()->InsertAfter(
            "甲方与乙方于2024年签订本合同。Alpha project, phase 2024.\r"
            "甲方负责提供资料；乙方负责实施。Alpha team reports to 甲方.\r"
            "本合同一式两份，甲方、乙方各执一份。Signed in 2024 by Alpha.");
        word::SaveAsArgs a;
        a.FileName = model;
        a.FileFormat = word::format::XmlDocument;
        doc->SaveAs(a);
        doc->Close(word::savechanges::DoNotSave);
        maker->Quit();
    }
    const fs::path tree = root / "tree";
    for (int i = 0; i < 10; ++i) Copies(model, tree / ("目录" + std::to_string(i)), n / 10);
    const auto listFiles = Copies(model, root / "list", n);

    int fp = 0, fq = 0, lp = 0, lq = 0;
    const double folderSeconds = WholeRun(root / "folder_window", {}, tree, fp, fq);
    const double listSeconds = WholeRun(root / "list_window", listFiles, {}, lp, lq);
    fs::remove_all(root);
    if (fp != n || lp != n || fq != 0 || lq != 0) {
        std::fprintf(stderr, "folder run: %d documents, %d problem lines; list run: %d documents, %d problem lines\n",
                     fp, fq, lp, lq);
        return 1;
    }
    std::printf("documents: %d (.docx, %zu pairs each; the folder run over 10 folders)\n", n, kPairs.size());
    std::printf("folder run: %.2f s, %.1f documents/s (engine start included)\n", folderSeconds, n / folderSeconds);
    std::printf("list run:   %.2f s, %.1f documents/s (engine start included)\n", listSeconds, n / listSeconds);
    return 0;
}
