/*
 * Runs Qt's event queue when asked and thins out window repaints while those calls keep coming.
 * Each DoEvents call restarts a clock before it processes events, and the throttle, an event
 * filter on the application object, reads that clock to tell a run from idle time. An update
 * request that comes too soon is swallowed and its target remembered, and a single-shot timer
 * later sends each target one new request.
 */
#include "gui/qt_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <vector>

namespace gui {

namespace {
constexpr qint64 kRepaintEveryMs = 100;  // about ten times a second
constexpr qint64 kRunQuietMs = 1000;     // no DoEvents for this long: no run is going
}  // namespace

// Holds back the windows' update requests (the event that repaints a window) that come sooner than
// kRepaintEveryMs after the last one, and sends them when the time is up.
class RepaintThrottle : public QObject {
public:
    RepaintThrottle() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Flush(); });
        sincePaint_.start();
        sincePump_.start();
    }
    ~RepaintThrottle() override {
        if (installed_) installed_->removeEventFilter(this);
    }
    void Pumped() {
        // Tried on every call because the pump may be built before the application object exists.
        if (!installed_ && QCoreApplication::instance()) {
            installed_ = QCoreApplication::instance();
            installed_->installEventFilter(this);
        }
        sincePump_.restart();
        pumped_ = true;
    }
    long held() const { return held_; }

    bool eventFilter(QObject* target, QEvent* e) override {
        if (e->type() != QEvent::UpdateRequest || flushing_) return QObject::eventFilter(target, e);
        // sincePump_ also starts in the constructor, so without pumped_ the first second would
        // count as a run.
        const bool running = pumped_ && sincePump_.elapsed() < kRunQuietMs;
        const qint64 since = sincePaint_.elapsed();
        if (running && since < kRepaintEveryMs) {
            bool known = false;
            for (const auto& p : pending_) known |= p == target;
            if (!known) pending_.emplace_back(target);
            ++held_;
            // A request 30 ms after the last paint starts a 70 ms wait; another at 60 ms joins it
            // without moving the deadline.
            if (!timer_.isActive()) timer_.start(static_cast<int>(kRepaintEveryMs - since));
            return true;
        }
        sincePaint_.restart();
        return QObject::eventFilter(target, e);
    }

private:
    void Flush() {
        std::vector<QPointer<QObject>> targets;
        targets.swap(pending_);
        sincePaint_.restart();
        // sincePaint_ has just restarted, so without this flag the filter would hold these
        // requests again.
        flushing_ = true;
        for (const auto& t : targets) {
            // The window was destroyed while its request waited.
            if (!t) continue;
            QEvent update(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(t, &update);
        }
        flushing_ = false;
    }

    QTimer timer_;
    QElapsedTimer sincePaint_, sincePump_;
    std::vector<QPointer<QObject>> pending_;
    QPointer<QCoreApplication> installed_;
    bool pumped_ = false, flushing_ = false;
    long held_ = 0;
};

QtPump::QtPump() : throttle_(std::make_unique<RepaintThrottle>()) {}
QtPump::~QtPump() = default;

void QtPump::DoEvents() {
    throttle_->Pumped();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtPump::Sleep(int ms) {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

long QtPump::heldRepaints() const {
    return throttle_->held();
}

}  // namespace gui
