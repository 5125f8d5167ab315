// The folder scan and the document-list commands on large inputs: a tree of 10,000 files (half
// of them documents) and a list of 5,000 entries.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/document_list.h"
#include "bench_window.h"
#include "engine/folder_scan.h"
#include "form/main_form.h"
#include "form/main_window.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"

namespace fs = std::filesystem;

namespace {

// Removed when the program ends.
struct TempTree {
    fs::path root;
    ~TempTree() {
        // The error_code overload reports a failed removal through ec, so the destructor doesn't
        // throw while the program is ending.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Built on the first call and shared by both scan benchmarks, which call it before their timed
// loops. It makes 100 groups of 100 files, and odd numbers become .docx, so 5,000 of the 10,000
// are documents.
const fs::path& Tree() {
    static const TempTree tree{[] {
        fs::path r = fs::temp_directory_path() / ("orvanta-bench-tree-" + std::to_string(std::random_device{}()));
        for (int d = 0; d < 100; ++d) {
            const fs::path dir = r / ("第" + std::to_string(d) + "组") / "子目录";
            fs::create_directories(dir);
            // The temporary stream creates an empty file and closes it at the end of the
            // statement.
            for (int f = 0; f < 100; ++f)
                std::ofstream(dir / ("文件" + std::to_string(f) + (f % 2 ? ".docx" : ".pdf")));
        }
        return r;
    }()};
    return tree.root;
}

// Members are initialised in the order they are declared, so mw has to stay last: it is built from
// all the others.
struct Window {
    form::MainForm form = form::MakeMainForm();
    ui::ScriptedDialogs dialogs;
    ui::ScriptedPump pump;
    bench_window::Seams seams;
    form::MainWindow mw{*form.window, form.state, dialogs, pump, seams, seams, form::ProgramPaths{}};
};

void BM_FolderScanWalk(benchmark::State& state) {
    const fs::path& root = Tree();
    for (auto _ : state) {
        std::int32_t words = 0, files = 0;
        std::size_t n = 0;
        engine::FolderScan scan;
        // Only counts what is found, which leaves the cost of filling a list box to the next
        // benchmark.
        scan.append = [&](const std::string&) { ++n; };
        scan.FoundWordCount = &words;
        scan.FoundFileCount = &files;
        engine::SearchFolderFiles(root.string(), scan);
        benchmark::DoNotOptimize(n);
    }
    // The number of files Tree() makes; it has to change together with the loops there.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FolderScanWalk)->Unit(benchmark::kMillisecond);

void BM_FolderScanIntoTheList(benchmark::State& state) {
    const fs::path& root = Tree();
    for (auto _ : state) {
        // A new window for each pass, so that every scan fills an empty list; building it is part
        // of the measured time.
        Window w;
        engine::SearchFolderFiles(w.mw, root.string());
        benchmark::DoNotOptimize(w.mw.state.FoundWordCount);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FolderScanIntoTheList)->Unit(benchmark::kMillisecond);

void BM_RemoveDuplicates(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Window w;
        auto& list = w.mw.get<ui::ListBox>("lstFilePath");
        // The remainder makes each path appear twice: with 5,000 entries, numbers 0 and 2500 both
        // give 第0章, leaving 2,500 distinct paths. The argument must be at least 2, or the
        // remainder would be by zero.
        for (int i = 0; i < state.range(0); ++i)
            list.AddItem("/home/用户/文档/第" + std::to_string(i % (state.range(0) / 2)) + "章.docx");
        state.ResumeTiming();
        app::cmdImportlist_Click(w.mw, 10);
    }
}
BENCHMARK(BM_RemoveDuplicates)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_Find(benchmark::State& state) {
    Window w;
    auto& list = w.mw.get<ui::ListBox>("lstFilePath");
    for (int i = 0; i < state.range(0); ++i) list.AddItem("/home/用户/文档/第" + std::to_string(i) + "章.docx");
    // No path in the list contains this text. List and search text are set before the loop, so the
    // command alone is timed.
    w.mw.get<ui::TextBox>("txtSearchFile").setText("不存在");
    for (auto _ : state) app::cmdImportlist_Click(w.mw, 9);  // a full scan, no match
}
BENCHMARK(BM_Find)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main(), which runs the benchmarks registered in the linked program, so just one of
// its source files may hold this line.
BENCHMARK_MAIN();
