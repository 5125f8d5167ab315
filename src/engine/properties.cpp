/*
 * Settles what to write in a PropertyPlan first, then applies the plan to the open document.
 * PlanProperties turns the tick boxes and text boxes into an ordered list of name and value pairs
 * plus two flags, and asks the document for its title only through a callback. PropertiesTask
 * supplies that callback, writes the pairs in list order, then clears the custom properties and
 * attaches the template.
 */
#include "engine/properties.h"

#include "base/text.h"
#include "controls/check_box.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace engine {

namespace {

bool Ticked(const form::MainWindow& mw, int index) {
    return mw.get<controls::CheckBox>("chk", index).Value() != 0;
}
const std::string& Box(const form::MainWindow& mw, int index) {
    return mw.get<ui::TextBox>("txtProperty", index).Text();
}
bool Blank(std::string_view text) {
    return base::Trim(text).empty();
}

}  // namespace

std::string BaseName(std::string_view fileName) {
    // The search runs from the end, so only the last extension goes; a name without a dot comes
    // back whole.
    const std::size_t dot = fileName.rfind('.');
    return std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
}

std::string ReplaceInTitle(std::string title, std::string_view find, std::string_view replacement) {
    const std::string what = base::Trim(find);
    if (what.empty()) return title;
    // Each search resumes behind the text just put in. With find "a" and replacement "aa", "ab"
    // becomes "aab" and the search goes on at "b"; resuming at the match would find the new "a"
    // again without end.
    for (std::size_t at = 0; (at = title.find(what, at)) != std::string::npos; at += replacement.size())
        title.replace(at, what.size(), replacement);
    return title;
}

PropertyPlan PlanProperties(const form::MainWindow& mw, const std::string& fileName,
                            const std::function<std::optional<std::string>()>& currentTitle) {
    PropertyPlan plan;
    auto write = [&](const char* name, const std::string& value) { plan.values.emplace_back(name, value); };
    // A blank box leaves its property alone.
    auto fromBox = [&](const char* name, int box) {
        // Only the test ignores surrounding blanks; the value is written as typed.
        if (!Blank(Box(mw, box))) write(name, Box(mw, box));
    };
    // In a replace, box 0 holds the text to find and box 10 its replacement, so box 0 is not
    // itself written as the title.
    auto replaceInTitle = [&](std::optional<std::string> title) {
        if (title) write("Title", ReplaceInTitle(*title, Box(mw, 0), Box(mw, 10)));
    };
    // With box 3 ticked, Title can be in the plan twice, and the later entry wins because the
    // values are written in order. For "Plan A.doc" with find "A" and replacement "B", "Plan A" is
    // followed by "Plan B".
    if (Ticked(mw, 3)) {
        const std::string base = BaseName(fileName);
        for (const char* name : {"Title", "Subject", "Category", "Keywords", "Comments"}) write(name, base);
        if (Ticked(mw, 0)) replaceInTitle(base);
    } else {
        fromBox("Subject", 1);
        fromBox("Category", 8);
        fromBox("Keywords", 3);
        fromBox("Comments", 4);
        if (Ticked(mw, 0))
            replaceInTitle(currentTitle());
        else
            fromBox("Title", 0);
    }
    fromBox("Author", 2);
    fromBox("Manager", 6);
    fromBox("Company", 9);
    fromBox("Hyperlink base", 7);
    plan.clearCustom = Ticked(mw, 1);
    plan.defaultTemplate = Ticked(mw, 2);
    return plan;
}

void PropertiesTask(TaskContext& c) {
    form::MainWindow& mw = c.mw;
    word::ErrorModes& E = c.E;
    mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);

    word::Ptr<word::DocumentProperties> builtIn;
    E.step([&] { builtIn = c.doc->BuiltInDocumentProperties(); });
    // The title as the document holds it when the plan asks (after the values written before it).
    const PropertyPlan plan = PlanProperties(mw, c.file.Name, [&]() -> std::optional<std::string> {
        // Returning nothing makes the plan leave Title out.
        if (!builtIn) return std::nullopt;
        std::optional<std::string> title;
        E.step([&] { title = builtIn->Item(1L)->Value(); });
        return title;
    });
    if (builtIn)
        for (const auto& [name, value] : plan.values) E.step([&] { builtIn->Item(name)->Value(value); });

    if (plan.clearCustom) {
        word::Ptr<word::DocumentProperties> custom;
        E.step([&] { custom = c.doc->CustomDocumentProperties(); });
        // The fallbacks differ on purpose: a first count that fails gives 0 and nothing is
        // deleted, while a failed count afterwards gives -1 and is logged as not cleared.
        const long n = custom ? E.value(0L, [&] { return custom->Count(); }) : 0;
        // Runs from the last item down, because a deletion moves the later items up. Counting
        // upwards through three items would delete the first and third and miss the second.
        for (long i = n; i >= 1; --i) E.step([&] { custom->Item(i)->Delete(); });
        // Done only when none is left.
        if (!custom || E.value(-1L, [&] { return custom->Count(); }) != 0)
            LogDocError(mw.paths, ProblemLine(c.file.Path, c.task.taskWord, msg::kCustomPropertiesLeft));
    }
    // A document of another type, such as a template, keeps its attached template.
    if (plan.defaultTemplate && E.test([&] { return c.doc->Type() == word::doctype::Document; }))
        E.step([&] { c.doc->AttachedTemplate(""); });
}

}  // namespace engine
