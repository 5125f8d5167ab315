// Painting the owner-drawn controls: every button, check box, option button and progress bar of
// the main window once (a full repaint of the window's own controls), with the real text and
// with fixed-metric text; and one step of the progress bar as a run sets it.
#include <benchmark/benchmark.h>

#include <vector>

#include "controls/painted.h"
#include "controls/progress_bar.h"
#include "form/main_form.h"
#include "support/fixed_text.h"
#include "ui/window.h"

namespace {

std::vector<controls::Painted*> PaintedControls(ui::Window& w) {
    std::vector<controls::Painted*> out;
    for (ui::Control* c : w.controls())
        if (auto* p = dynamic_cast<controls::Painted*>(c)) out.push_back(p);
    return out;
}

void RepaintAll(benchmark::State& state, bool fixedText) {
    testing_support::FixedText fake;
    std::unique_ptr<gfx::ScopedTextBackend> use;
    if (fixedText) use = std::make_unique<gfx::ScopedTextBackend>(fake);
    auto w = form::BuildMainWindow();
    auto controls = PaintedControls(*w);
    for (auto _ : state)
        for (auto* p : controls) p->Repaint();
    state.counters["controls"] = static_cast<double>(controls.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(controls.size()));
}

void BM_RepaintMainWindowControls(benchmark::State& state) {
    RepaintAll(state, false);
}
BENCHMARK(BM_RepaintMainWindowControls)->Unit(benchmark::kMillisecond);

void BM_RepaintMainWindowControlsFixedText(benchmark::State& state) {
    RepaintAll(state, true);
}
BENCHMARK(BM_RepaintMainWindowControlsFixedText)->Unit(benchmark::kMillisecond);

void BM_ProgressBarStep(benchmark::State& state) {
    auto w = form::BuildMainWindow();
    auto& bar = w->get<controls::ProgressBar>("pBar");
    bar.setText("正在处理：第 12 个文档，共 300 个");
    int v = 0;
    for (auto _ : state) bar.setValue(v++ % 101);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressBarStep)->Unit(benchmark::kMicrosecond);

}  // namespace
