// A plain timed driver: the format task over N small .docx on the real engine, from the window model to the
// engine: the format panel filled in as a user fills it (clean-up, title and subtitle fonts and colours, the
// body's font, colour and layout, numbered paragraphs, page numbers, the header rule), the task queued, the
// documents listed and the start button clicked (run checks, run-state files, the walk, the per-document road,
// the operation, the closing save, the file time).
//   format_bench [documents=200]
// The engine is started once before the run and kept, so the figure is the run's own pace.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../bench_load.h"
#include "../bench_window.h"
#include "../office/bench_documents.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "ui/standard_controls.h"
#include "word/constants.h"
#include "word/office/office_application.h"

namespace {

namespace fs = std::filesystem;
using bench_documents::Copies;
using bench_documents::Seconds;
using word::office::OfficeApplication;
using Clock = std::chrono::steady_clock;

std::string MakeModel(OfficeApplication& app, const fs::path& at) {
    auto d = app.Documents()->Add();
    d->Range()->InsertAfter(
        "\r关于年度工作安排的通知\r（二〇二六年十二月）\r\r一、总体要求\r  各部门要认真落实。  \r"
        "第一行\v第二行\r二、工作安排\r详情请访问官网了解\r\r三、其他事项\r本通知自发布之日起施行。");
    auto link = d->Paragraphs()->Item(9)->Range();
    d->Hyperlinks()->Add(d->Range(link->Start() + 5, link->Start() + 7), std::string("http://example.com/"));
    d->Sections()->Item(1)->Headers()->Item(word::headerfooter::Primary)->Range()->Text("奥凡达公司文件");
    return bench_documents::SaveDocx(*d, at);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    const fs::path root = fs::temp_directory_path() / ("orvanta_format_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    // The bench's engines register apart from any other run of the user's.
    ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);

    auto engine = OfficeApplication::Create();
    const std::string model = MakeModel(*engine, root / "model.docx");
    const auto files = Copies(model, root / "run", n);

    ui::ScriptedPump pump;
    bench_window::Window w(pump, root, {"宋体", "黑体", "楷体"});
    auto& window = w.window;
    w.Load();
    w.InstallRunOn(engine);

    auto tick = [&](int i) {
        auto& b = window->get<controls::CheckBox>("chkTitle", i);
        if (b.Value() != 1) b.userClick();
    };
    auto choose = [&](int list, const std::string& entry) {
        auto& c = window->get<ui::ComboBox>("cmbSet", list);
        for (int i = 0; i < c.ListCount(); ++i)
            if (c.List(i) == entry) c.userSelect(i);
    };
    auto type = [&](int box, const std::string& text) {
        auto& t = window->get<ui::TextBox>("txtSet", box);
        t.setText("");
        t.userType(text);
    };
    auto colour = [&](int button, ui::Colour c) {
        w.dialogs.answerColor(c);
        window->get<controls::CommandButton>("cmdColorSet", button).userClick();
    };
    w.Show("2、格式设置");
    tick(2);
    choose(9, "仅删除段前和段后的空格");
    tick(5);
    tick(3);
    tick(4);
    tick(0);
    tick(15);
    choose(10, "黑体");
    choose(11, "粗体");
    choose(12, "二号");
    tick(16);
    colour(0, 0x0000C0);
    tick(1);
    tick(17);
    choose(15, "三号");
    choose(0, "两端对齐");
    tick(13);
    choose(16, "宋体");
    choose(18, "小四");
    tick(14);
    colour(2, 0x404040);
    choose(8, "固定值");
    type(3, "20");
    type(5, "0");
    choose(1, "首行缩进");
    type(0, "2");
    type(1, "0.5");
    type(2, "0");
    tick(20);
    tick(7);
    tick(8);
    window->get<controls::CommandButton>("cmdTxtTihuan", 11).userClick();
    if (window->get<ui::ListBox>("lstPatchOpt", 1).ListCount() != 1) {
        std::fprintf(stderr, "the format task was not queued\n");
        return 1;
    }
    w.List(files, root / "列表.wordLst");

    const std::uint64_t trips = engine->EngineRoundTrips();
    bench_load::Load load = bench_load::Load::Starting();
    const auto t0 = Clock::now();
    window->get<controls::CommandButton>("cmdPatch", 0).userClick();
    const double seconds = Seconds(Clock::now() - t0);
    load.Ended();
    const std::uint64_t runTrips = engine->EngineRoundTrips() - trips;
    const int problems = window->get<ui::ListBox>("lstLog").ListCount();

    // The last document as the run left it.
    word::OpenArgs o;
    o.FileName = files.back();
    auto d = engine->Documents()->Open(o);
    const bool formatted = d && d->Hyperlinks()->Count() == 0 &&
                           d->Paragraphs()->Item(1)->Range()->ParagraphFormat()->Alignment() == word::align::Center;
    if (d) d->Close(word::savechanges::DoNotSave);
    std::vector<OfficeApplication::MemberCost> costs = engine->MemberCosts();
    engine->Quit();
    fs::remove_all(root);
    if (w.state.ProcessedCount != n || problems != 0 || !formatted) {
        std::fprintf(stderr, "processed %d of %d, %d problem lines, last document formatted: %s\n",
                     w.state.ProcessedCount, n, problems, formatted ? "yes" : "no");
        return 1;
    }
    std::printf("documents: %d (.docx, 13 paragraphs, a hyperlink, a header)\n", n);
    std::printf(
        "format task, whole run from the window model: %.2f s, %.2f documents/s, %.1f round trips/document, %s\n",
        seconds, n / seconds, static_cast<double>(runTrips) / n, load.Text().c_str());
    std::sort(costs.begin(), costs.end(), [](const auto& x, const auto& y) { return x.seconds > y.seconds; });
    std::printf("per document, the costliest members (outermost calls):\n");
    for (std::size_t i = 0; i < costs.size() && i < 12; ++i)
        std::printf("  %-34s %6.2f calls %7.2f round trips %7.3f ms\n", costs[i].member.c_str(),
                    static_cast<double>(costs[i].calls) / n, static_cast<double>(costs[i].roundTrips) / n,
                    1000.0 * costs[i].seconds / n);
    return 0;
}
