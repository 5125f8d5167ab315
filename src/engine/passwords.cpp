#include "engine/passwords.h"

#include "controls/check_box.h"
#include "engine/document_road.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace engine {

namespace {

bool Ticked(const form::MainWindow& mw, const char* name, int index) {
    return mw.get<controls::CheckBox>(name, index).Value() == 1;
}

// A failure's line; the road then treats the task as failed (the folder run leaves the document unsaved).
void Line(TaskContext& c, const char* message) {
    LogDocError(c.mw.paths, ProblemLine(c.file.Path, c.task.taskWord, message));
    c.failed = true;
}

// One password member, step by step: a failure is one problem line that says whether the format
// cannot keep it or the document refused it, and the document's other operations go on.
template <class F>
bool SetStep(TaskContext& c, F&& set) {
    word::ErrorModes& E = c.E;
    E.set(word::ErrorMode::Ignore);
    E.clearError();
    if (E.step(std::forward<F>(set))) return true;
    Line(c, E.lastError() == word::errnum::NotAvailable ? msg::kPasswordNotKept : msg::kDocumentError);
    return false;
}

}  // namespace

long ProtectionTypeFromPanel(bool editingRestriction, int listIndex) {
    static constexpr long kTypes[] = {word::protection::AllowOnlyReading, word::protection::AllowOnlyRevisions,
                                      word::protection::AllowOnlyComments, word::protection::AllowOnlyFormFields};
    if (!editingRestriction) return word::protection::None;
    return kTypes[listIndex >= 0 && listIndex < 4 ? listIndex : 0];
}

void PasswordOperation(TaskContext& c) {
    form::MainWindow& mw = c.mw;
    word::ErrorModes& E = c.E;
    mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
    auto box = [&](int index) -> const std::string& { return mw.get<ui::TextBox>("txtPwd", index).Text(); };
    switch (c.task.kind) {
        case TaskKind::SetOpenPassword:
        case TaskKind::SetModifyPassword: {
            const bool open = c.task.kind == TaskKind::SetOpenPassword;
            const std::string password = box(open ? 0 : 2);
            // The add button refuses an empty password; one emptied during the run sets nothing.
            if (password.empty()) {
                Line(c, msg::kPasswordEmpty);
                break;
            }
            if (SetStep(c, [&] { open ? c.doc->Password(password) : c.doc->WritePassword(password); }) && open)
                c.openPassword = password;
            break;
        }
        case TaskKind::SetProtectionPassword: {
            const std::string password = box(4);
            if (password.empty()) {
                Line(c, msg::kPasswordEmpty);
                break;
            }
            // Type and formatting lock come from the panel for this document alone.
            word::ProtectArgs p;
            p.Type =
                ProtectionTypeFromPanel(Ticked(mw, "chkProtect", 1), mw.get<ui::ListBox>("lstProtect").ListIndex());
            p.NoReset = word::False;
            p.Password = password;
            p.UseIRM = word::False;
            p.EnforceStyleLock = Ticked(mw, "chkProtect", 0) ? word::True : word::False;
            E.set(word::ErrorMode::Ignore);
            E.clearError();
            if (!E.step([&] { c.doc->Protect(p); })) {
                LogDocError(mw.paths, ProblemLine(c.file.Path, E.lastError() == word::errnum::NotAvailable
                                                                   ? msg::kPasswordNotKept
                                                                   : msg::kAlreadyProtected));
                c.failed = true;
            }
            break;
        }
        // A password the document does not have is not cleared: that would be a change, and the document would
        // be written for nothing.
        case TaskKind::ClearOpenPassword:
            E.set(word::ErrorMode::Ignore);
            if (E.value(word::True, [&] { return c.doc->HasPassword(); }) == word::False) break;
            if (SetStep(c, [&] { c.doc->Password(""); })) c.openPassword = std::string();
            break;
        case TaskKind::ClearModifyPassword:
            E.set(word::ErrorMode::Ignore);
            if (E.value(word::True, [&] { return c.doc->WriteReserved(); }) == word::False) break;
            SetStep(c, [&] { c.doc->WritePassword(""); });
            break;
        case TaskKind::ClearProtectionPassword:
            // The road's prologue lifted the protection with the run's password; it is not put back.
            c.protectionCleared = true;
            break;
        default:
            break;
    }
    E.set(word::ErrorMode::DocumentHandler);
}

}  // namespace engine
