#pragma once
// A scripted print service: every submission is kept with its options and the text of the file it
// was handed (read at once, as the real service takes its own copy), and every watch of a job
// answers from that job's script, in order, the last answer repeating.
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/print_service.h"

namespace testing_support {

class FakePrintService : public platform::PrintService {
public:
    using Report = std::optional<platform::JobReport>;
    struct Submission {
        std::string printer;
        std::string file;  // the file's content when it was handed over
        platform::PrintOptions options;
        int job = 0;
    };

    std::vector<Submission> submitted;
    // "Submit <title>", "Watch <job>" and "Cancel <job>", in order.
    std::vector<std::string> log;
    // Non-empty: every submission is refused with this reason.
    std::string refusal;
    // True: the queue refuses every cancel (the job is another user's, or the queue is gone).
    bool cancelRefused = false;
    // The answers for the job with this id (jobs are numbered from 1); unscripted jobs complete at once.
    std::map<int, std::vector<Report>> scripts;

    static Report Say(platform::JobReport::State s, std::string message = "") {
        return platform::JobReport{s, std::move(message)};
    }

    int Submit(const std::string& printer, const std::string& pdf, const platform::PrintOptions& options,
               std::string& error) override {
        log.push_back("Submit " + options.title);
        if (!refusal.empty()) {
            error = refusal;
            return 0;
        }
        std::ifstream in(pdf, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        submitted.push_back({printer, content.str(), options, static_cast<int>(submitted.size()) + 1});
        return submitted.back().job;
    }

    Report Watch(const std::string& printer, int job) override {
        log.push_back("Watch " + std::to_string(job));
        if (job < 1 || job > static_cast<int>(submitted.size()) || submitted[job - 1].printer != printer)
            return std::nullopt;
        auto it = scripts.find(job);
        if (it == scripts.end() || it->second.empty()) return Say(platform::JobReport::State::Completed);
        std::size_t& at = seen_[job];
        Report r = it->second[std::min(at, it->second.size() - 1)];
        ++at;
        return r;
    }

    bool Cancel(const std::string& printer, int job) override {
        log.push_back("Cancel " + std::to_string(job));
        return !cancelRefused && job >= 1 && job <= static_cast<int>(submitted.size()) && submitted[job - 1].printer == printer;
    }

private:
    std::map<int, std::size_t> seen_;
};

}  // namespace testing_support
