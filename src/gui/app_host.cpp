/*
 * Runs the program on Qt: it builds the main window from its model, shows and closes the splash
 * and the about box, and hands Qt's close, F1 and clock events to the program. RunOrvanta creates
 * the objects and calls attach before app::Main, because the event filter passes close and F1 on
 * only once mw_ is set. That filter also closes the splash. The closing_ flag joins the filter
 * with CloseMainWindow: once it is set, the closing question is not asked again.
 */
#include "gui/app_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "app/help_status.h"
#include "app/program.h"
#include "app/startup.h"
#include "app/system_platform.h"
#include "form/main_form.h"
#include "form/main_window.h"
#include "form/other_forms.h"
#include "gui/main_window_layout.h"
#include "gui/qt_convert.h"
#include "gui/qt_dialogs.h"
#include "gui/qt_pump.h"
#include "gui/window_view.h"

namespace gui {

AppHost::AppHost(WindowView& mainView) : mainView_(mainView) {}

// The splash has no parent to delete it. The QPointer turns null when the view is destroyed
// elsewhere, and deleting null does nothing.
AppHost::~AppHost() {
    delete splashView_.data();
}

void AppHost::attach(form::MainWindow& mw) {
    mw_ = &mw;
    mainView_.installEventFilter(this);
    // The window sees F1 before its controls do, whichever has the focus.
    qApp->installEventFilter(this);
    // The date and time panels of the status bar follow the clock.
    auto* clock = new QTimer(this);
    QObject::connect(clock, &QTimer::timeout, this, [this] { app::UpdateStatusClock(*mw_); });
    clock->start(10000);
}

bool AppHost::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the view and on the application, so a close that goes ahead passes here
    // twice; closing_ lets the second pass through unasked.
    if (watched == &mainView_ && event->type() == QEvent::Close && mw_) {
        // Closing the last window makes Qt close every window once more: ask only once.
        if (closing_) return false;
        bool cancel = false;
        app::Form_QueryUnload(*mw_, cancel);
        if (cancel) {
            // A close event counts as accepted by default; ignoring it is what keeps the window
            // open.
            event->ignore();
            return true;
        }
        closing_ = true;
        return false;
    }
    if (event->type() == QEvent::KeyPress && mw_) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == &mainView_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            app::Form_KeyDown(*mw_, 112, 0);
            return true;
        }
    }
    if (splashView_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == splashView_) {
            CloseSplash();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppHost::ShowSplash() {
    auto model = form::BuildFormWindow(form::SplashFormRows());
    app::frmSplash_Load(*model);
    auto* view = new WindowView(*model);
    // The model lives as long as its view, which may go later than the host's call to close it.
    QObject::connect(view, &QObject::destroyed, [m = model.release()] { delete m; });
    view->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        const app::Point p = app::SplashPosition(r.width(), r.height(), view->width(), view->height());
        view->move(r.left() + p.left, r.top() + p.top);
    }
    splashView_ = view;
    // attach may install the same filter; Qt then keeps one registration, so the two calls can
    // come in either order.
    qApp->installEventFilter(this);
    view->show();
}

void AppHost::CloseSplash() {
    if (!splashView_) return;
    // Possibly inside one of the splash's own events: let it go after that.
    splashView_->hide();
    splashView_->deleteLater();
    // Cleared at once, so a second call and the destructor leave alone the view already due for
    // deletion.
    splashView_ = nullptr;
}

void AppHost::ShowMainWindow() {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // An area 800 wide and a window 1000 wide would give -100; the clamp puts the window's
        // left edge at the area's edge instead.
        mainView_.move(r.left() + std::max(0, (r.width() - mainView_.width()) / 2),
                       r.top() + std::max(0, (r.height() - mainView_.height()) / 2));
    }
    mainView_.show();
}

// Returns once the box is closed. OK and the title bar's button both lead to a Close event, which
// the watch turns into loop.quit(); it returns false so that the close itself goes on. The model
// is declared before the view that refers to it and so outlives it.
void AppHost::ShowAboutModal() {
    auto model = form::BuildFormWindow(form::AboutFormRows());
    app::frmAbout_Load(*model);
    WindowView view(*model, &mainView_);
    view.setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    view.setWindowTitle(QString::fromStdString(model->Caption));
    view.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    model->on("cmdOK", ui::Event::Click, [&view](ui::EventArgs&) { view.close(); });
    QObject::connect(&view, &QObject::destroyed, &loop, &QEventLoop::quit);
    struct CloseWatch : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Close) loop->quit();
            return false;
        }
    } watch;
    watch.loop = &loop;
    view.installEventFilter(&watch);
    view.move(mainView_.geometry().center() - QPoint(view.width() / 2, view.height() / 2));
    view.show();
    loop.exec();
}

bool AppHost::MainWindowMinimised() {
    return mainView_.isMinimized();
}

void AppHost::CloseMainWindow() {
    // Set first, so the filter lets this close through without calling Form_QueryUnload.
    closing_ = true;
    mainView_.close();
}

int AppHost::TextWidth(const std::string& text, const ui::Font& font) {
    return QFontMetrics(toQFont(font)).horizontalAdvance(QString::fromStdString(text));
}

int RunOrvanta(QApplication& qapp) {
    const form::ProgramPaths paths =
        form::ProgramPaths::FromEnvironment(QCoreApplication::applicationDirPath().toStdString());

    auto model = form::BuildMainWindow();
    WindowView view(*model);
    LayOutMainWindow(view);
    // A fixed single border: minimise, no maximise.
    view.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QtDialogs dialogs(&view, "Orvanta");
    QtPump pump;
    app::SystemPlatform platform;
    AppHost host(view);
    // Declared after the objects it is given, so it is destroyed before them.
    app::Program program({*model, dialogs, pump, platform, host, paths});
    form::MainWindow& mw = program.mainWindow();
    host.attach(mw);
    if (app::Main(mw) == app::StartResult::AlreadyRunning) return 0;
    return qapp.exec();
}

}  // namespace gui
