// A plain timed driver: a whole content-replace run on the real engine, from the window model to
// the engine (pairs added in the panel, the operation queued, the start button clicked: run
// checks, run-state files, the walk, the per-document road, the operation, the closing save, the
// file time), over N small .docx, beside the raw loop on the engine's own calls in the same binary.
//   content_replace_bench [documents=200] [road]
// With "road" the operation does nothing, which gives the cost of the run without it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../office/bench_documents.h"
#include "app/install.h"
#include "app/startup.h"
#include "controls/command_button.h"
#include "engine/dispatch.h"
#include "form/main_form.h"
#include "form/main_window.h"
#include "office/office_raw_loop.h"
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

// One whole run over the files through the window; seconds from the start click to its return.
double WholeRun(const fs::path& root, const std::vector<std::string>& files, bool roadOnly, int& problems) {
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
    services.unloadWord = [] {};  // the raw loop's engine runs beside this one
    services.engine.createWord = [] { return std::shared_ptr<word::Application>(OfficeApplication::Create()); };
    if (roadOnly) services.engine.operations[engine::TaskKind::ContentReplace] = [](engine::TaskContext&) {};
    run::InstallRunControl(mw, services);

    const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
    window->get<ui::ListBox>("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    for (const auto& [find, with] : kPairs) {
        window->get<ui::TextBox>("txtFind").setText(find);
        window->get<ui::TextBox>("txtReplace").setText(with);
        window->get<controls::CommandButton>("cmdAdd").userClick();
    }
    window->get<controls::CommandButton>("cmdTxtTihuan", 1).userClick();
    auto& list = window->get<ui::ListBox>("lstFilePath");
    for (const std::string& f : files) list.AddItem(f);
    window->get<ui::Label>("lblListStatus").setTag((root / "列表.wordLst").string());
    mw.ListChanged = false;

    const auto t0 = std::chrono::steady_clock::now();
    window->get<controls::CommandButton>("cmdPatch", 0).userClick();
    const double s = Seconds(std::chrono::steady_clock::now() - t0);
    problems = window->get<ui::ListBox>("lstLog").ListCount();
    if (state.ProcessedCount != static_cast<int>(files.size()))
        std::fprintf(stderr, "processed %d of %zu\n", state.ProcessedCount, files.size());
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    const bool roadOnly = argc > 2 && std::string(argv[2]) == "road";
    const fs::path root = fs::temp_directory_path() / ("orvanta_replace_bench_" + std::to_string(::getpid()));
    fs::create_directories(root);
    auto raw = OfficeApplication::Create();

    const std::string model = (root / "model.docx").string();
    {
        auto doc = raw->Documents()->Add();
        doc->Range()->InsertAfter(
            "甲方与乙方于2024年签订本合同。Alpha project, phase 2024.\r"
            "甲方负责提供资料；乙方负责实施。Alpha team reports to 甲方.\r"
            "本合同一式两份，甲方、乙方各执一份。Signed in 2024 by Alpha.");
        word::SaveAsArgs a;
        a.FileName = model;
        a.FileFormat = word::format::XmlDocument;
        doc->SaveAs(a);
        doc->Close(word::savechanges::DoNotSave);
    }
    word::office::RawReplaceLoop(*raw, Copies(model, root / "warm", 5), kPairs);

    // Raw loop before and after the run, so drift of the machine weighs on both.
    const auto rawA = Copies(model, root / "raw_a", n), rawB = Copies(model, root / "raw_b", n);
    const auto viaRun = Copies(model, root / "run", n);
    auto t = std::chrono::steady_clock::now();
    word::office::RawReplaceLoop(*raw, rawA, kPairs);
    const double raw1 = Seconds(std::chrono::steady_clock::now() - t);
    int problems = 0;
    const double runSeconds = WholeRun(root / "window", viaRun, roadOnly, problems);
    t = std::chrono::steady_clock::now();
    word::office::RawReplaceLoop(*raw, rawB, kPairs);
    const double raw2 = Seconds(std::chrono::steady_clock::now() - t);

    // The run must have done the same work as the raw loop.
    word::OpenArgs o;
    o.FileName = viaRun.back();
    auto a = raw->Documents()->Open(o);
    o.FileName = rawB.back();
    auto b = raw->Documents()->Open(o);
    const bool same = a && b && a->Range()->Text() == b->Range()->Text() &&
                      a->Range()->Text().find("委托方") != std::string::npos;
    if (a) a->Close();
    if (b) b->Close();
    raw->Quit();
    fs::remove_all(root);
    if (!roadOnly && (!same || problems != 0)) {
        std::fprintf(stderr, "the run and the raw loop left different documents (problem lines: %d)\n", problems);
        return 1;
    }
    const double rawSeconds = (raw1 + raw2) / 2;
    const double runRate = n / runSeconds, rawRate = n / rawSeconds;
    std::printf("documents: %d (.docx, %zu pairs each)\n", n, kPairs.size());
    std::printf("(a) whole run, window model to engine%s: %.2f s, %.1f documents/s (engine start included)\n",
                roadOnly ? ", the operation doing nothing" : "", runSeconds, runRate);
    std::printf("(b) raw engine loop: %.2f s and %.2f s, %.1f documents/s\n", raw1, raw2, rawRate);
    std::printf("ratio (a)/(b): %.3f (the run at %.1f %% of the raw rate)\n", runRate / rawRate, 100.0 * runRate / rawRate);
    return 0;
}
