// A plain timed driver: each operation family over N small .docx on the real engine, from the window model to the
// engine (the panel filled in as a user fills it, the task queued, the documents listed, the start button clicked),
// beside the raw loop (open, save, close of the same documents on the engine's own calls) in the same run. Where an
// operation asks the engine for more than a plain save (a save with a password, a PDF export, a document of page
// pictures), that work is also done on the engine's own calls beside the run, and the run is weighed against it too.
//   operation_bench [family|all] [documents=12] [repetitions=3]
// Each family runs `repetitions` times (every family once, then again), and the closing table gives the minimum and
// the median of its documents/s and of its ratio to the raw loop, with the load seen over its repetitions.
// Families: format, pagesetup, properties, textheader, pictureheader, footerpages, textwatermark,
// picturewatermark, clearwatermark (of the same documents with a text watermark), pictures, hyperlinks, password, insert, merge, convert, chinese, pageimages, pdf.
//
// The documents: the format task's (12 paragraphs with a hyperlink and a header, made by the engine), and for
// every other family the same text in two sections, each with its header, and an inline picture. Half the raw loop
// runs before the run, the rest in batches inside it at its next-document points (every few documents, when the
// run has none open), so the load of the machine weighs on both alike; its time is taken out of the run's. Each family runs on an engine
// of its own, so its member costs are its own.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../bench_load.h"
#include "../bench_window.h"
#include "../office/bench_documents.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "form/catalogue.h"
#include "headfoot/test_png.h"
#include "office/office_raw_loop.h"
#include "support/hand_made_docx.h"
#include "tasks/catalogue.h"
#include "ui/standard_controls.h"
#include "word/constants.h"
#include "word/office/office_application.h"

namespace {

namespace fs = std::filesystem;
using bench_documents::Seconds;
using form::TaskKind;
using word::office::OfficeApplication;
using Clock = std::chrono::steady_clock;

constexpr int kBatch = 4;  // documents of the run before the raw loop takes its turn

struct HookedPump : ui::ScriptedPump {
    std::function<void()> hook;
    void DoEvents() override {
        ui::ScriptedPump::DoEvents();
        if (hook) hook();
    }
};

// The panel as a user fills it.
struct Panel {
    ui::Window& w;
    ui::ScriptedDialogs& dialogs;
    fs::path files;  // the bench's own files: picture, inserted document, merge target, output folder
    void Click(const char* name, int index = -1) { w.get<controls::CommandButton>(name, index).userClick(); }
    void Tick(int index, const char* name = "chkTitle") {
        auto& b = w.get<controls::CheckBox>(name, index);
        if (b.Value() != 1) b.userClick();
    }
    void Option(const char* name, int index) { w.get<controls::OptionButton>(name, index).userClick(); }
    void Choose(int list, const std::string& entry, const char* name = "cmbSet") {
        auto& c = w.get<ui::ComboBox>(name, list);
        for (int i = 0; i < c.ListCount(); ++i)
            if (c.List(i) == entry) c.userSelect(i);
    }
    void Type(const char* name, int index, const std::string& text) {
        auto& t = w.get<ui::TextBox>(name, index);
        t.setText("");
        t.userType(text);
    }
    void Set(const char* name, int index, const std::string& text) { w.get<ui::TextBox>(name, index).setText(text); }
    void Colour(int button, ui::Colour c) {
        dialogs.answerColor(c);
        Click("cmdColorSet", button);
    }
    std::string picture() const { return (files / "标志.png").string(); }
};

// The format bench's settings: clean-up, title and subtitle fonts and colours, the body's font, colour and
// layout, numbered paragraphs, page numbers, the header rule.
void FillFormat(Panel& p) {
    p.Tick(2);
    p.Choose(9, "仅删除段前和段后的空格");
    p.Tick(5);
    p.Tick(3);
    p.Tick(4);
    p.Tick(0);
    p.Tick(15);
    p.Choose(10, "黑体");
    p.Choose(11, "粗体");
    p.Choose(12, "二号");
    p.Tick(16);
    p.Colour(0, 0x0000C0);
    p.Tick(1);
    p.Tick(17);
    p.Choose(15, "三号");
    p.Choose(0, "两端对齐");
    p.Tick(13);
    p.Choose(16, "宋体");
    p.Choose(18, "小四");
    p.Tick(14);
    p.Colour(2, 0x404040);
    p.Choose(8, "固定值");
    p.Type("txtSet", 3, "20");
    p.Type("txtSet", 5, "0");
    p.Choose(1, "首行缩进");
    p.Type("txtSet", 0, "2");
    p.Type("txtSet", 1, "0.5");
    p.Type("txtSet", 2, "0");
    p.Tick(20);
    p.Tick(7);
    p.Tick(8);
}

struct Family {
    const char* name;
    TaskKind kind;
    bool plain;  // the format task's documents; else the ones with two sections and a picture
    std::function<void(Panel&)> fill;
    std::optional<word::office::EngineWork> work;  // what it asks of the engine beyond a plain save
    const char* model = nullptr;  // documents of its own (in the models folder) instead of the two above
};

constexpr int kPagesOfFull = 2;  // the pages of the documents with two sections

const std::vector<Family>& Families() {
    static const std::vector<Family> families{
        {"format", TaskKind::Format, true, FillFormat},
        {"pagesetup", TaskKind::PageSetup, false, [](Panel& p) { p.w.get<ui::ComboBox>("cmbPage", 0).userSelect(2); }},
        {"properties", TaskKind::Properties, false,
         [](Panel& p) {
             p.Type("txtProperty", 0, "奥凡达标题");
             p.Type("txtProperty", 2, "奥凡达办公室");
         }},
        {"textheader", TaskKind::TextHeader, false, [](Panel& p) { p.Type("txtPage", 0, "奥凡达页眉"); }},
        {"pictureheader", TaskKind::PictureHeader, false, [](Panel& p) { p.Set("txtPage", 1, p.picture()); }},
        {"footerpages", TaskKind::TextFooter, false,
         [](Panel& p) {
             p.Type("txtPage", 2, "奥凡达页脚");
             p.Tick(9);  // page numbers
         }},
        {"textwatermark", TaskKind::TextWatermark, false, [](Panel& p) { p.Type("txtShuiY", 0, "奥凡达内部"); }},
        {"picturewatermark", TaskKind::PictureWatermark, false, [](Panel& p) { p.Set("txtShuiY", 1, p.picture()); }},
        {"clearwatermark", TaskKind::ClearWatermark, false, [](Panel&) {}, std::nullopt, "marked.docx"},
        {"pictures", TaskKind::Pictures, false,
         [](Panel& p) {
             p.Option("optBtn", 2);
             p.Tick(5, "chkBtn");
             p.Set("txtMatch", 2, "3");
             p.Set("txtMatch", 3, "2");
             p.Tick(3, "chkBtn");
             p.Set("txtMatch", 7, "奥凡达图片");
         }},
        {"hyperlinks", TaskKind::Hyperlinks, false,
         [](Panel& p) {
             p.Tick(6, "chkBtn");
             p.Tick(7, "chkBtn");
             p.Option("optBtn", 6);
             p.Set("txtMatch", 10, "http://www.orvanta.test/new");
         }},
        {"password", TaskKind::SetOpenPassword, false,
         [](Panel& p) {
             p.Type("txtPwd", 0, "开门ab12");
             p.Type("txtPwd", 1, "开门ab12");
         },
         word::office::EngineWork::EncryptedSave},
        {"insert", TaskKind::InsertDocument, false,
         [](Panel& p) {
             p.Set("txtInsertFile", -1, (p.files / "插入.docx").string());
             p.Option("optInsert", 1);  // at the end
         }},
        {"merge", TaskKind::MergeDocuments, false,
         [](Panel& p) {
             p.Set("txtFileOne", -1, (p.files / "合并目标.docx").string());
             p.Tick(1, "chkFileOne");
         }},
        {"convert", TaskKind::ConvertType, false,
         [](Panel& p) {
             p.w.get<ui::ListBox>("lstConv").userSelect(0);  // .doc
             p.dialogs.answerFolder((p.files / "输出").string());
             p.Click("cmdSaveDir");
         }},
        {"chinese", TaskKind::TraditionalSimplified, false, [](Panel& p) { p.Option("optRev", 0); }},
        {"pageimages", TaskKind::PageImages, false,
         [](Panel& p) {
             p.dialogs.answerFolder((p.files / "输出").string());
             p.Click("cmdTxtTihuan", 30);
         },
         word::office::EngineWork::PdfAndPictureDocument},
        {"pdf", TaskKind::PageImages, false,
         [](Panel& p) {
             p.dialogs.answerFolder((p.files / "输出").string());
             p.Click("cmdTxtTihuan", 30);
             p.Tick(-1, "chkPDF");
         },
         word::office::EngineWork::PdfExport},
    };
    return families;
}

const char* kTexts[] = {"",
                        "关于年度工作安排的通知",
                        "（二〇二六年十二月）",
                        "",
                        "一、总体要求",
                        "  各部门要认真落实。  ",
                        "第一行\v第二行",
                        "二、工作安排",
                        "详情请访问官网了解",
                        "",
                        "三、其他事项",
                        "本通知自发布之日起施行。"};

// The format bench's document, made by the engine.
void MakePlain(OfficeApplication& app, const fs::path& at) {
    auto d = app.Documents()->Add();
    std::string text;
    // By position: the empty texts may share one address with the first.
    for (std::size_t i = 0; i < std::size(kTexts); ++i) text += (i == 0 ? "" : "\r") + std::string(kTexts[i]);
    d->Range()->InsertAfter(text);
    auto link = d->Paragraphs()->Item(9)->Range();
    d->Hyperlinks()->Add(d->Range(link->Start() + 5, link->Start() + 7), std::string("http://example.com/"));
    d->Sections()->Item(1)->Headers()->Item(word::headerfooter::Primary)->Range()->Text("奥凡达公司文件");
    bench_documents::SaveDocx(*d, at);
}

std::string Run(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// The same text in two sections (the break after the seventh paragraph), a header in each, an inline picture
// in the tenth paragraph; written by hand, then saved once by the engine as the run's documents are.
void MakeFull(OfficeApplication& app, const fs::path& at) {
    namespace ts = testing_support;
    const std::string sect1 =
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH1\"/><w:type w:val=\"nextPage\"/>"
        "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
        "w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr>";
    std::string body;
    for (int i = 0; i < 12; ++i) {
        const std::string t = kTexts[i];
        if (i == 6)
            body +=
                "<w:p><w:pPr>" + sect1 + "</w:pPr>" + Run("第一行") + "<w:r><w:br/></w:r>" + Run("第二行") + "</w:p>";
        else if (i == 8)
            body += "<w:p>" + Run("详情请访问") + "<w:hyperlink r:id=\"rIdL\">" + Run("官网") + "</w:hyperlink>" +
                    Run("了解") + "</w:p>";
        else if (i == 9)
            body += "<w:p>" + ts::InlinePicture("rIdP", "", 1) + "</w:p>";
        else
            body += t.empty() ? "<w:p/>" : "<w:p>" + Run(t) + "</w:p>";
    }
    body +=
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH2\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
        "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" "
        "w:footer=\"992\" w:gutter=\"0\"/></w:sectPr>";
    ts::PackageParts parts;
    parts.document = body;
    parts.rels = ts::Rel("rIdH1", "header", "header1.xml") + ts::Rel("rIdH2", "header", "header2.xml") +
                 ts::Rel("rIdL", "hyperlink", "http://example.com/", true) + ts::Rel("rIdP", "image", "media/p.png");
    parts.parts = {{"word/header1.xml", ts::WordPart("w:hdr", "<w:p>" + Run("奥凡达公司文件") + "</w:p>")},
                   {"word/header2.xml", ts::WordPart("w:hdr", "<w:p>" + Run("奥凡达公司文件") + "</w:p>")},
                   {"word/media/p.png", ts::SmallPng()}};
    const fs::path hand = at.parent_path() / "hand.docx";
    ts::HandMadePackage(hand, parts);
    word::OpenArgs o;
    o.FileName = hand.string();
    auto d = app.Documents()->Open(o);
    bench_documents::SaveDocx(*d, at);
}

// The two-section document with a text watermark in each section's header, named as the program names its own,
// and text boxes on its pages as real documents have them: a clear walks past every shape of the document.
void MakeMarked(OfficeApplication& app, const fs::path& full, const fs::path& at) {
    word::OpenArgs o;
    o.FileName = full.string();
    auto d = app.Documents()->Open(o);
    for (int i = 0; i < 24; ++i)
        d->Shapes()->AddTextbox(1, 40.0f + 15.0f * (i % 6), 40.0f + 60.0f * (i / 6), 60.0f, 30.0f);
    for (long s = 1; s <= 2; ++s) {
        auto shape = d->Sections()->Item(s)->Headers()->Item(word::headerfooter::Primary)->Shapes()->AddTextEffect(
            0, "奥凡达内部", "宋体", 1.0f, word::False, word::False, 0.0f, 0.0f);
        shape->Name("PowerPlusWaterMarkObject" + std::to_string(s));
    }
    bench_documents::SaveDocx(*d, at);
}

struct Figures {
    std::string family;
    int documents = 0, processed = 0, problems = 0;
    double runSeconds = 0, rawSeconds = 0, workSeconds = 0;
    std::uint64_t runTrips = 0;
    std::vector<OfficeApplication::MemberCost> costs;
    bench_load::Load load;

    double rate() const { return documents / runSeconds; }
    double ratio() const { return rate() / (documents / rawSeconds); }
    double workRate() const { return documents / workSeconds; }
    double toWork() const { return workSeconds / runSeconds; }
};

std::vector<std::string> CopiesOf(const fs::path& model, const fs::path& dir, int n) {
    return bench_documents::Copies(model, dir, n);
}

Figures RunFamily(const Family& fam, const fs::path& root, const fs::path& models, int n, int repetition) {
    Figures out;
    out.family = fam.name;
    out.documents = n;
    const fs::path dir = root / (std::string(fam.name) + "." + std::to_string(repetition));
    fs::create_directories(dir / "files" / "输出");
    for (const char* f : {"标志.png", "插入.docx"}) fs::copy_file(models / f, dir / "files" / f);
    fs::copy_file(models / "plain.docx", dir / "files" / "合并目标.docx");
    const fs::path model = models / (fam.model ? fam.model : fam.plain ? "plain.docx" : "full.docx");
    const auto files = CopiesOf(model, dir / "run", n);
    const auto rawFiles = CopiesOf(model, dir / "raw", n);
    const auto workFiles = fam.work ? CopiesOf(model, dir / "work", n) : std::vector<std::string>{};
    const std::string page = (models / "页.png").string();

    auto engine = OfficeApplication::Create();
    word::office::RawOpenSaveLoop(*engine, CopiesOf(model, dir / "warm", 2));
    if (fam.work)
        word::office::RawEngineWorkLoop(*engine, CopiesOf(model, dir / "warmwork", 2), *fam.work, kPagesOfFull, page);
    word::office::DeferRecycling(*engine, 3 * n + 20);

    HookedPump pump;
    bench_window::Window w(pump, dir, {"宋体", "黑体", "楷体"});
    auto& window = w.window;
    auto& state = w.state;
    w.Load();
    w.InstallRunOn(engine);

    const form::CatalogueItem& item = form::ItemFor(fam.kind);
    window->get<ui::TabStrip>("sTab").userSelectTab(1);
    w.Show(item);
    Panel panel{*window, w.dialogs, dir / "files"};
    fam.fill(panel);
    if (item.addButton >= 0) panel.Click("cmdTxtTihuan", item.addButton);
    if (window->get<ui::ListBox>("lstPatchOpt", 1).ListCount() != 1) {
        std::fprintf(stderr, "%s: the task was not queued\n", fam.name);
        std::exit(1);
    }
    w.List(files, dir / "列表.wordLst");

    int rawDone = 0;
    std::uint64_t rawTrips = 0;
    auto rawUpTo = [&](int upTo) {
        if (upTo <= rawDone) return;
        const std::vector<std::string> batch(rawFiles.begin() + rawDone, rawFiles.begin() + upTo);
        const std::uint64_t before = engine->EngineRoundTrips();
        if (fam.work) {
            // Counted apart, and taken out of the run's time like the raw loop's.
            const std::vector<std::string> work(workFiles.begin() + rawDone, workFiles.begin() + upTo);
            const auto w = Clock::now();
            word::office::RawEngineWorkLoop(*engine, work, *fam.work, kPagesOfFull, page);
            out.workSeconds += Seconds(Clock::now() - w);
        }
        const auto t = Clock::now();
        word::office::RawOpenSaveLoop(*engine, batch);
        out.rawSeconds += Seconds(Clock::now() - t);
        rawTrips += engine->EngineRoundTrips() - before;
        rawDone = upTo;
    };
    // Half the raw loop before the run and the rest beside it (all of it before a merge, which keeps its target
    // open throughout): the run may end its engine at its end, and a loop after it would pay for a new one.
    const int ahead = fam.kind == TaskKind::MergeDocuments ? n : (n + 1) / 2;
    out.load = bench_load::Load::Starting();
    rawUpTo(ahead);
    pump.hook = [&] {
        const int upTo = std::min(state.ProcessedCount + ahead, n);
        if (upTo - rawDone >= std::max(1, std::min(kBatch, n / 4)) && engine->Documents()->Count() == 0)
            rawUpTo(upTo);
    };
    const double rawAhead = out.rawSeconds + out.workSeconds;
    const std::uint64_t rawTripsAhead = rawTrips;
    const std::uint64_t trips = engine->EngineRoundTrips();
    const auto t0 = Clock::now();
    window->get<controls::CommandButton>("cmdPatch", 0).userClick();
    pump.hook = nullptr;
    out.runSeconds = Seconds(Clock::now() - t0) - (out.rawSeconds + out.workSeconds - rawAhead);
    out.runTrips = engine->EngineRoundTrips() - trips - (rawTrips - rawTripsAhead);
    if (rawDone < n) {
        // The run may have ended its engine: a new one's start and first load are no part of the raw loop.
        word::office::RawOpenSaveLoop(*engine, CopiesOf(model, dir / "rewarm", 2));
        rawUpTo(n);
    }
    out.load.Ended();
    out.processed = state.ProcessedCount;
    out.problems = window->get<ui::ListBox>("lstLog").ListCount();
    for (int i = 0; i < out.problems && i < 3; ++i)
        std::fprintf(stderr, "%s: %s\n", fam.name, window->get<ui::ListBox>("lstLog").List(i).c_str());
    out.costs = engine->MemberCosts();
    engine->Quit();
    return out;
}

void Print(const Figures& f) {
    const double rate = f.documents / f.runSeconds, raw = f.documents / f.rawSeconds;
    std::printf("%s: %d documents (%d processed, %d problem lines), %s\n", f.family.c_str(), f.documents,
                f.processed, f.problems, f.load.Text().c_str());
    std::printf(
        "  run %.2f s, %.2f documents/s, %.1f round trips/document; raw loop %.2f s, %.2f documents/s; "
        "ratio %.3f\n",
        f.runSeconds, rate, static_cast<double>(f.runTrips) / f.documents, f.rawSeconds, raw, rate / raw);
    if (f.workSeconds > 0)
        std::printf("  the engine's own work for it %.2f s, %.2f documents/s; ratio to it %.3f\n", f.workSeconds,
                    f.documents / f.workSeconds, rate / (f.documents / f.workSeconds));
    std::vector<OfficeApplication::MemberCost> costs = f.costs;
    std::sort(costs.begin(), costs.end(), [](const auto& x, const auto& y) { return x.seconds > y.seconds; });
    // BENCH_ALL=1 in the environment: every member.
    const std::size_t shown = std::getenv("BENCH_ALL") ? costs.size() : 8;
    for (std::size_t i = 0; i < costs.size() && i < shown; ++i)
        std::printf("    %-34s %6.2f calls %7.2f round trips %8.3f ms\n", costs[i].member.c_str(),
                    static_cast<double>(costs[i].calls) / f.documents,
                    static_cast<double>(costs[i].roundTrips) / f.documents, 1000.0 * costs[i].seconds / f.documents);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "all";
    const int n = argc > 2 ? std::atoi(argv[2]) : 12;
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 3;
    std::vector<const Family*> chosen;
    for (const Family& f : Families())
        if (which == "all" || which == f.name) chosen.push_back(&f);
    if (chosen.empty() || n <= 0 || repetitions <= 0) {
        std::fprintf(stderr, "usage: operation_bench [family|all] [documents] [repetitions]\nfamilies:");
        for (const Family& f : Families()) std::fprintf(stderr, " %s", f.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const fs::path root = fs::temp_directory_path() / ("orvanta_operation_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);  // the bench's engines register apart

    const fs::path models = root / "models";
    fs::create_directories(models);
    {
        auto maker = OfficeApplication::Create();
        MakePlain(*maker, models / "plain.docx");
        MakeFull(*maker, models / "full.docx");
        MakeMarked(*maker, models / "full.docx", models / "marked.docx");
        maker->Quit();
    }
    testing_support::WritePng(models / "标志.png", 60, 30);
    testing_support::WritePng(models / "页.png", 794, 1123);  // a page's picture at 96 dpi
    testing_support::HandMadeDocx(models / "插入.docx",
                                  testing_support::Para("插入的第一段") + testing_support::Para("插入的第二段"));

    // Every family once a round, so that a spell of load weighs on one repetition of each rather than on all of one.
    std::vector<std::vector<Figures>> runs(chosen.size());
    for (int r = 0; r < repetitions; ++r)
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            runs[i].push_back(RunFamily(*chosen[i], root, models, n, r));
            std::printf("[repetition %d of %d] ", r + 1, repetitions);
            Print(runs[i].back());
        }
    fs::remove_all(root);
    std::printf("\n%d documents, %d repetitions: minimum and median\n", n, repetitions);
    std::printf("%-17s %15s %12s %15s %15s %15s %15s\n", "family", "docs/s min/med", "trips/doc", "ratio min/med",
                "load", "work d/s", "to work");
    for (const std::vector<Figures>& f : runs) {
        auto spread = [&](double (Figures::*figure)() const) {
            std::vector<double> v;
            for (const Figures& one : f) v.push_back((one.*figure)());
            return bench_load::MinMedian(v);
        };
        std::vector<bench_load::Load> loads;
        double trips = 0;
        for (const Figures& one : f) {
            loads.push_back(one.load);
            trips += static_cast<double>(one.runTrips) / one.documents;
        }
        const bench_load::Spread rate = spread(&Figures::rate), ratio = spread(&Figures::ratio);
        std::printf("%-17s %7.2f/%-7.2f %12.1f %7.3f/%-7.3f %15s", f.front().family.c_str(), rate.min, rate.median,
                    trips / f.size(), ratio.min, ratio.median, bench_load::RangeText(loads).c_str());
        if (f.front().workSeconds > 0) {
            const bench_load::Spread work = spread(&Figures::workRate), to = spread(&Figures::toWork);
            std::printf(" %7.2f/%-7.2f %7.3f/%-7.3f", work.min, work.median, to.min, to.median);
        }
        std::printf("\n");
    }
    return 0;
}
