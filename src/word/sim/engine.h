#pragma once
// The in-memory word processor: an Application that implements the automation interface without any
// office process. Deterministic; every member call is journaled with its arguments; any member can be
// made to fail (its Nth call, or every call), and the whole engine can be made to disappear.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "word/object_model.h"

namespace word::sim {

struct Call {
    std::string member;             // "Range.Text" (read or method), "Range.Text=" (property set)
    std::vector<std::string> args;  // texts quoted, numbers plain, omitted arguments as "-"
    std::string str() const;        // "Range.Delete(-, -)"
};

// Shared by the application and every object it hands out.
class Engine {
public:
    // Journal.
    const std::vector<Call>& journal() const { return journal_; }
    void clearJournal() { journal_.clear(); }
    // Long replays may switch the journal off (faults still count the calls).
    bool journaling = true;
    // The journal lines (Call::str) whose member starts with prefix.
    std::vector<std::string> calls(const std::string& prefix = "") const;

    // Faults. member as in the journal; "Font.Bold" matches the read and the set, "Font.Bold=" the set only.
    // nth = 0: every call fails; otherwise only the nth call counted from now.
    void failCall(const std::string& member, int nth = 0, long number = 5, const std::string& text = "模拟的失败");
    void clearFaults() { faults_.clear(); }
    // The engine disappears: every later call throws word::EngineLost.
    void loseEngine() { lost_ = true; }
    // The nth call of `member` from now gets no answer: the engine is ended after `seconds`, as a watchdog
    // ends a hung engine (word::EngineLost with those seconds), and every later call throws word::EngineLost.
    void hangCall(const std::string& member, int nth, int seconds);

    // The nth call of `member` from now runs out of memory (std::bad_alloc), as a reader handed a huge file may.
    void exhaustMemoryAt(const std::string& member, int nth);

    // Settings of the simulated installation.
    std::string version = "16.0";
    std::vector<std::string> printers{"OrvantaPDF"};
    std::string defaultPrinter = "OrvantaPDF";
    // Documents that another program holds open: Documents.Open refuses them with errnum::FileInUse.
    std::vector<std::string> lockedByOther;

    // Called at the start of every member: journals, then throws a fault that matches.
    void enter(const std::string& member, std::vector<std::string> args = {});
    bool quit = false;
    // A writer that keeps less than the model holds, as real engines' writers do: every file this engine
    // writes leaves out the shapes (text boxes, pictures and drawings that float) when set.
    bool saveDropsShapes = false;

private:
    struct Fault {
        std::string member;
        int nth;
        int seen = 0;
        long number;
        std::string text;
        int hangSeconds = 0;
        bool outOfMemory = false;
    };
    std::vector<Call> journal_;
    std::vector<Fault> faults_;
    bool lost_ = false;
};

// A new engine; engine() of the result gives the journal and the fault switches.
class SimApplication : public Application {
public:
    virtual Engine& engine() = 0;
};

std::shared_ptr<SimApplication> CreateApplication();

}  // namespace word::sim
