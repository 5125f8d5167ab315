#pragma once
// Scripted platform seams and window host: every call is recorded in one log, in order, and the
// answers come from fields the test sets.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "form/platform_seams.h"

namespace testing_support {

class FakeSeams : public form::PlatformSeams, public form::WindowHost {
public:
    // Answers.
    bool anotherInstance = false;
    std::vector<std::string> fonts;
    form::PrinterCatalogue printers;
    bool trashSucceeds = true;

    // The log of calls: "AnotherInstanceRunning", "ScreenFontNames", "Printers", "ShellOpen <target>",
    // "MoveToTrash <path>", "ShowSplash", "CloseSplash", "ShowMainWindow", "ShowAboutModal"; the
    // test may add its own entries (the pump's DoEvents) through note().
    std::vector<std::string> log;
    std::vector<std::string> opened;   // ShellOpen targets
    std::vector<std::string> trashed;  // MoveToTrash paths

    void note(std::string s) { log.push_back(std::move(s)); }

    bool AnotherInstanceRunning() override {
        note("AnotherInstanceRunning");
        return anotherInstance;
    }
    std::vector<std::string> ScreenFontNames() override {
        note("ScreenFontNames");
        return fonts;
    }
    form::PrinterCatalogue Printers() override {
        note("Printers");
        return printers;
    }
    void ShellOpen(const std::string& target) override {
        note("ShellOpen " + target);
        opened.push_back(target);
    }
    bool MoveToTrash(const std::filesystem::path& file, std::string* error) override {
        note("MoveToTrash " + file.string());
        if (!trashSucceeds) {
            if (error) *error = "trash refused";
            return false;
        }
        trashed.push_back(file.string());
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return true;
    }
    void ShowSplash() override { note("ShowSplash"); }
    void CloseSplash() override { note("CloseSplash"); }
    void ShowMainWindow() override { note("ShowMainWindow"); }
    void ShowAboutModal() override { note("ShowAboutModal"); }
    bool minimised = false;
    bool MainWindowMinimised() override { return minimised; }
    void CloseMainWindow() override { note("CloseMainWindow"); }
    // Text widths: by default every character is as wide as the font's size in points, so a test
    // can tell which font was used. Measurements are not logged.
    std::function<int(const std::string&, const ui::Font&)> measure = [](const std::string& text, const ui::Font& f) {
        return static_cast<int>(base::ToUtf32(text).size() * f.Size);
    };
    int TextWidth(const std::string& text, const ui::Font& font) override { return measure(text, font); }
};

}  // namespace testing_support
