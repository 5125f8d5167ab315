// A plain timed driver: the list-mode walk over N documents on the in-memory word processor, with
// one queued operation that edits each document, so the figure is the run's own cost per document
// (checks, run-state files, open, dispatch, save, file time) without a real engine.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "../bench_load.h"
#include "../bench_window.h"
#include "engine/list_walk.h"
#include "form/main_form.h"
#include "form/main_window.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"
#include "word/sim/engine.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const int n = argc > 1 ? std::stoi(argv[1]) : 500;
    const fs::path dir = fs::temp_directory_path() / ("orvanta-walk-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir / "data");

    auto window = form::BuildMainWindow();
    ui::ScriptedDialogs dialogs;
    ui::ScriptedPump pump;
    bench_window::Seams seams;
    form::MainState state;
    form::MainWindow mw{*window, state, dialogs, pump, seams, seams, form::ProgramPaths{dir / "data", dir}};

    auto maker = word::sim::CreateApplication();
    auto& list = window->get<ui::ListBox>("lstFilePath");
    for (int i = 0; i < n; ++i) {
        auto d = maker->Documents()->Add();
        d->Range()->Text("第" + std::to_string(i) + "份文档的正文，有几句话。\r第二段。");
        word::SaveAsArgs a;
        a.FileName = (dir / ("doc" + std::to_string(i) + ".docx")).string();
        d->SaveAs(a);
        d->Close();
        list.AddItem(*a.FileName);
    }
    window->get<ui::ListBox>("lstPatchOpt", 1).AddItem("2、格式设置");

    engine::EngineServices services;
    services.createWord = [] { return word::sim::CreateApplication(); };
    services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) { c.doc->Range()->InsertAfter("。"); };
    std::string strPath;
    bench_load::Load load = bench_load::Load::Starting();
    const auto t0 = std::chrono::steady_clock::now();
    engine::CheckListWord(mw, services, strPath);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    load.Ended();
    std::printf("list walk: %d documents in %.1f ms, %.3f ms per document, %d pump calls, %s\n", n, ms, ms / n,
                pump.doEventsCount(), load.Text().c_str());
    fs::remove_all(dir);
    return state.ProcessedCount == n ? 0 : 1;
}
