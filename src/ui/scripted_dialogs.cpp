/*
 * Answers dialogs from three queues, one each for message boxes, choosers and folders, and logs
 * each call with the common-dialog state as it was before the answer. The four Show methods share
 * showChooser, so their answers come from one queue in call order, whatever the kind.
 */
#include "ui/scripted_dialogs.h"

#include <filesystem>

namespace ui {

int ScriptedDialogs::MsgBox(std::string_view prompt, int style, std::string_view title) {
    Message m{std::string(prompt), MsgBoxButtons(style), MsgBoxIcon(style), style, std::string(title), 0};
    Call c{"MsgBox", std::string(prompt), state_, false};
    if (!msgAnswers_.empty()) {
        m.answer = msgAnswers_.front();
        msgAnswers_.pop_front();
        c.answered = true;
    } else {
        ++unanswered_;
        // Indexed by the button set: vbYesNo is 4, so the default answer is vbYes. The mask also
        // lets 6 and 7 through, and these get vbOK.
        static constexpr int kFirst[] = {vbOK, vbOK, vbAbort, vbYes, vbYes, vbRetry};
        m.answer = m.buttons < 6 ? kFirst[m.buttons] : vbOK;
    }
    messages_.push_back(m);
    calls_.push_back(c);
    // Runs after recording, so the handler finds the message in messages() with its answer filled
    // in.
    if (onMessage) onMessage(m);
    return m.answer;
}

void ScriptedDialogs::answerOpen(std::string path) {
    answerDialog([path](CommonDialogState& s) {
        s.FileName = path;
        s.FileTitle = std::filesystem::path(path).filename().string();
        return true;
    });
}
void ScriptedDialogs::answerColor(Colour c) {
    answerDialog([c](CommonDialogState& s) {
        s.Color = c;
        return true;
    });
}
void ScriptedDialogs::answerCancel() {
    answerDialog([](CommonDialogState&) { return false; });
}

bool ScriptedDialogs::showChooser(const char* kind) {
    Call c{kind, state_.DialogTitle, state_, false};
    bool ok = false;
    if (!dialogAnswers_.empty()) {
        // Taken off the queue before it runs, so an answer may itself queue answers or open
        // another dialog.
        Chooser ch = std::move(dialogAnswers_.front());
        dialogAnswers_.pop_front();
        CommonDialogState copy = state_;
        ok = ch(copy);
        if (ok) state_ = copy;  // a cancelled dialog changes nothing
        c.answered = true;
    } else {
        ++unanswered_;
    }
    calls_.push_back(c);
    return ok;
}

bool ScriptedDialogs::ShowOpen() {
    return showChooser("ShowOpen");
}
bool ScriptedDialogs::ShowSave() {
    return showChooser("ShowSave");
}
bool ScriptedDialogs::ShowColor() {
    return showChooser("ShowColor");
}
bool ScriptedDialogs::ShowFont() {
    return showChooser("ShowFont");
}

std::string ScriptedDialogs::BrowseForFolder(std::string_view title, std::string_view initialFolder) {
    Call c{"BrowseForFolder", std::string(title), state_, false};
    std::string r;
    if (!folderAnswers_.empty()) {
        // A queued empty string plays a cancel but still counts as answered.
        r = folderAnswers_.front();
        folderAnswers_.pop_front();
        c.answered = true;
    } else {
        ++unanswered_;
    }
    calls_.push_back(c);
    return r;
}

}  // namespace ui
