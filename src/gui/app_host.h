#pragma once
// The program on Qt: the windows the start-up shows (splash, main window, about box), the closing
// question and the F1 key of the main window, and the whole program run.
#include <QObject>
#include <QPointer>
#include <memory>

#include "form/platform_seams.h"
#include "gui/window_view.h"
#include "ui/window.h"

class QApplication;

namespace form {
struct MainWindow;
}

namespace gui {

class AppHost : public QObject, public form::WindowHost {
public:
    // The main window's view; the splash and the about box are built from their tables on demand.
    explicit AppHost(WindowView& mainView);
    ~AppHost() override;
    // The handlers of the main window that Qt raises (closing, F1).
    void attach(form::MainWindow& mw);

    void ShowSplash() override;
    void CloseSplash() override;
    void ShowMainWindow() override;
    void ShowAboutModal() override;
    bool MainWindowMinimised() override;
    void CloseMainWindow() override;
    // Measured with Qt's font metrics in the font the widgets use.
    int TextWidth(const std::string& text, const ui::Font& font) override;

    bool splashOpen() const { return splashView_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowView& mainView_;
    form::MainWindow* mw_ = nullptr;
    bool closing_ = false;
    QPointer<WindowView> splashView_;
};

// Builds the main window and runs the program until it ends; the exit code.
int RunOrvanta(QApplication& qapp);

}  // namespace gui
