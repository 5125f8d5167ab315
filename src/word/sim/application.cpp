// The application object of the in-memory engine, its options and dialogs.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Options backed by the shared AppState. Each object handed out by SimApp works on the same
// fields, so a value set through one is seen through another.
class SimOptions : public Options {
public:
    explicit SimOptions(std::shared_ptr<AppState> a) : a_(std::move(a)) {}
// Writes a getter and a setter for one option. Both call Enter before touching the state:
// OPT(SaveInterval, saveInterval) reports "Options.SaveInterval" for a read and
// "Options.SaveInterval=" with the new value for a write. The value is stored as given, without a
// range check.
#define OPT(Member, field)                                   \
    long Member() override {                                 \
        Enter(*a_, nullptr, "Options." #Member);             \
        return a_->field;                                    \
    }                                                        \
    void Member(long v) override {                           \
        Enter(*a_, nullptr, "Options." #Member "=", {N(v)}); \
        a_->field = v;                                       \
    }
    OPT(CheckSpellingAsYouType, checkSpelling)
    OPT(CheckGrammarAsYouType, checkGrammar)
    OPT(SaveInterval, saveInterval)
#undef OPT

private:
    std::shared_ptr<AppState> a_;
};

class SimDialog : public Dialog {
public:
    SimDialog(std::shared_ptr<AppState> a, long index) : a_(std::move(a)), index_(index) {}
    // No dialog appears and nothing waits; the call is reported with its index and timeout, and
    // the answer is True.
    long Show(OptLong TimeOut) override {
        Enter(*a_, nullptr, "Dialog.Show", {N(index_), O(TimeOut)});
        return True;
    }

private:
    std::shared_ptr<AppState> a_;
    long index_;
};

// A thin front over AppState: the object holds no other data, so several of them can stand for one
// application. Members of the Application interface call enter before they read or change state,
// and new ones should do the same; engine() gives direct access without it.
class SimApp : public SimApplication {
public:
    explicit SimApp(std::shared_ptr<AppState> a) : a_(std::move(a)) {}
    Engine& engine() override { return a_->engine; }

    word::Text Version() override {
        enter("Application.Version");
        return a_->engine.version;
    }
    long ScreenUpdating() override {
        enter("Application.ScreenUpdating");
        return a_->screenUpdating;
    }
    void ScreenUpdating(long v) override {
        enter("Application.ScreenUpdating=", {N(v)});
        // Any non-zero value is stored as True, so the getter returns one of two values.
        // DisplayAlerts, by contrast, keeps the number it is given.
        a_->screenUpdating = v ? True : False;
    }
    long DisplayAlerts() override {
        enter("Application.DisplayAlerts");
        return a_->displayAlerts;
    }
    void DisplayAlerts(long v) override {
        enter("Application.DisplayAlerts=", {N(v)});
        a_->displayAlerts = v;
    }
    Ptr<word::Options> Options() override {
        enter("Application.Options");
        return std::make_shared<SimOptions>(a_);
    }
    Ptr<word::Documents> Documents() override {
        enter("Application.Documents");
        return MakeDocuments(a_);
    }
    Ptr<Document> ActiveDocument() override {
        enter("Application.ActiveDocument");
        return MakeDocument(a_->activeDoc());
    }
    Ptr<word::Selection> Selection() override {
        enter("Application.Selection");
        a_->activeDoc();
        return MakeSelection(a_);
    }
    Ptr<Dialog> Dialogs(long index) override {
        enter("Application.Dialogs", {N(index)});
        return std::make_shared<SimDialog>(a_, index);
    }
    word::Text ActivePrinter() override {
        enter("Application.ActivePrinter");
        // An empty name means that none has been chosen, and the engine's default printer answers
        // instead.
        return a_->activePrinter.empty() ? a_->engine.defaultPrinter : a_->activePrinter;
    }
    void ActivePrinter(const word::Text& v) override {
        enter("Application.ActivePrinter=", {Q(v)});
        const auto& p = a_->engine.printers;
        // The name must match an entry of the engine's list exactly. Otherwise error 4608 is
        // thrown before the assignment, and the former printer stays active.
        if (std::find(p.begin(), p.end(), v) == p.end()) throw Error(4608, "打印机名称无效：" + v);
        a_->activePrinter = v;
    }
    // Only reports its arguments and checks them; no output is produced. Copies may be absent, but
    // a given number below 1, such as 0, is refused. The document is looked up before that check.
    void PrintOut(const PrintOutArgs& a) override {
        enter("Application.PrintOut",
              {O(a.Background), O(a.Append), O(a.Range), O(a.OutputFileName), O(a.From), O(a.To), O(a.Item),
               a.Copies ? F(*a.Copies) : "-", O(a.Pages), O(a.PageType), O(a.PrintToFile), O(a.Collate), O(a.FileName),
               O(a.ActivePrinterMacGX), O(a.ManualDuplexPrint), O(a.PrintZoomColumn), O(a.PrintZoomRow),
               O(a.PrintZoomPaperWidth), O(a.PrintZoomPaperHeight)});
        a_->activeDoc();
        if (a.Copies && *a.Copies < 1) throw Error(errnum::InvalidArgument, "份数无效");
    }
    float CentimetersToPoints(float cm) override {
        enter("Application.CentimetersToPoints", {F(cm)});
        // An inch is 72 points or 2.54 cm, so 2.54 gives 72. The arithmetic runs in double and is
        // narrowed at the end.
        return static_cast<float>(cm * 72.0 / 2.54);
    }
    float PointsToCentimeters(float pt) override {
        enter("Application.PointsToCentimeters", {F(pt)});
        return static_cast<float>(pt * 2.54 / 72.0);
    }
    float LinesToPoints(float lines) override {
        enter("Application.LinesToPoints", {F(lines)});
        // A line counts as 12 points: 1.5 lines give 18.
        return lines * 12.0f;
    }
    void Quit(OptLong SaveChanges) override {
        enter("Application.Quit", {O(SaveChanges)});
        // Without an argument the changes are dropped. Even when saving is asked for, a document
        // is written only if it has a file name, is not read-only and has unsaved changes.
        const bool save = SaveChanges.value_or(savechanges::DoNotSave) == savechanges::Save;
        // The loop runs over a copy of the list, so a change to a_->docs while saving cannot
        // disturb it. closed is set on the shared state, where other holders of the document can
        // see it. If SaveFile throws, the later documents stay open and quit remains unset.
        for (auto& d : std::vector<std::shared_ptr<DocState>>(a_->docs)) {
            if (save && !d->fullName.empty() && !d->readOnly && !d->saved) SaveFile(d->m, d->fullName, d->fileFormat);
            d->closed = true;
        }
        a_->docs.clear();
        a_->engine.quit = true;
    }

private:
    // Passes no document to Enter, since these calls concern the application as a whole.
    void enter(const std::string& m, std::vector<std::string> args = {}) { Enter(*a_, nullptr, m, std::move(args)); }
    std::shared_ptr<AppState> a_;
};

}  // namespace

// Wraps existing state in a new application object; state that is gone raises EngineLost.
Ptr<Application> MakeApplicationFor(const std::shared_ptr<AppState>& a) {
    if (!a) throw EngineLost("文档引擎已退出");
    return std::make_shared<SimApp>(a);
}

std::shared_ptr<SimApplication> CreateApplication() {
    auto a = std::make_shared<AppState>();
    // Copies the default as it is now, so a later change of engine.defaultPrinter does not move
    // the active one.
    a->activePrinter = a->engine.defaultPrinter;
    return std::make_shared<SimApp>(a);
}

}  // namespace word::sim
