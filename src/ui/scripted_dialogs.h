#pragma once
// Test double of ui::Dialogs: records every call and answers from queues. A call with an empty
// queue answers the default (message box: its first button; choosers: cancel) and is recorded
// as unanswered, so a test can assert that no dialog went unplanned.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace ui {

class ScriptedDialogs : public Dialogs {
public:
    struct Message {
        std::string prompt;
        int buttons = 0;  // MsgBoxButtons(style)
        int icon = 0;     // MsgBoxIcon(style)
        int style = 0;
        std::string title;
        int answer = 0;
    };
    struct Call {
        std::string kind;  // "MsgBox", "ShowOpen", "ShowSave", "ShowColor", "ShowFont", "BrowseForFolder"
        std::string text;  // prompt, or the dialog title / folder-chooser title
        CommonDialogState stateBefore;
        bool answered = false;
    };

    // Answers, consumed in order.
    void answerMsgBox(int result) { msgAnswers_.push_back(result); }
    // A file/colour/font dialog answer: a function that edits the state and returns true for OK,
    // or false to cancel.
    using Chooser = std::function<bool(CommonDialogState&)>;
    void answerDialog(Chooser c) { dialogAnswers_.push_back(std::move(c)); }
    void answerOpen(std::string path);  // OK with this FileName
    void answerColor(Colour c);         // OK with this Color
    void answerCancel();                // the next file/colour/font dialog is cancelled
    void answerFolder(std::string folder) { folderAnswers_.push_back(std::move(folder)); }

    int MsgBox(std::string_view prompt, int style = vbOKOnly, std::string_view title = {}) override;
    bool ShowOpen() override;
    bool ShowSave() override;
    bool ShowColor() override;
    bool ShowFont() override;
    std::string BrowseForFolder(std::string_view title, std::string_view initialFolder) override;

    // Called with every message as it is shown, so a test can put it into one ordered log with
    // other calls.
    std::function<void(const Message&)> onMessage;

    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<Call>& calls() const { return calls_; }
    int unanswered() const { return unanswered_; }
    bool queuesEmpty() const { return msgAnswers_.empty() && dialogAnswers_.empty() && folderAnswers_.empty(); }

private:
    bool showChooser(const char* kind);
    std::deque<int> msgAnswers_;
    std::deque<Chooser> dialogAnswers_;
    std::deque<std::string> folderAnswers_;
    std::vector<Message> messages_;
    std::vector<Call> calls_;
    int unanswered_ = 0;
};

}  // namespace ui
