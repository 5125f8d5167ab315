// Filling the document list: the model alone, and the model with its Qt widget in step.
#include <benchmark/benchmark.h>
#include <QApplication>

#include "controls/window_builder.h"
#include "gui/window_view.h"
#include "ui/standard_controls.h"

namespace {

// Times filling a list box row by row through AddItem and then selecting the last row, first on
// the controls alone and then with a gui::WindowView attached. Both benchmarks build their window
// from this one table, so the gap between their 5000-row results is what the view adds. Building
// and tearing down the window falls inside the timed loop in both.
const ui::WindowTable kTable{
    .geometry = {0, 0, 9000, 6000},
    .rows = {{.kind = ui::Kind::ListBox, .name = "lstFilePath", .geometry = {0, 0, 9000, 6000}}}};

std::string path(int i) {
    return "/home/用户/文档/第" + std::to_string(i) + "章.docx";
}

void BM_FillListModel(benchmark::State& state) {
    for (auto _ : state) {
        auto w = controls::BuildWindow(kTable);
        auto& lst = w->get<ui::ListBox>("lstFilePath");
        for (int i = 0; i < state.range(0); ++i) lst.AddItem(path(i));
        lst.setListIndex(lst.ListCount() - 1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillListModel)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_FillListWithView(benchmark::State& state) {
    for (auto _ : state) {
        auto w = controls::BuildWindow(kTable);
        // Declared after the window, so it is destroyed before the window it was given.
        gui::WindowView view(*w);
        auto& lst = w->get<ui::ListBox>("lstFilePath");
        for (int i = 0; i < state.range(0); ++i) lst.AddItem(path(i));
        lst.setListIndex(lst.ListCount() - 1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillListWithView)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while being constructed. A
    // non-empty value from the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
