// The Qt pump during a run: repaints held to about ten a second, the last state always painted,
// everything else handled at once.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <thread>

#include "gui/qt_pump.h"

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "orvanta_qt_pump_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the other static objects at exit crashes.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Counts its paints and remembers the state it last painted.
struct Counting : QWidget {
    int state = 0, painted = -1, paints = 0;
    void paintEvent(QPaintEvent*) override {
        ++paints;
        painted = state;
    }
};

TEST(QtPump, RepaintsAboutTenTimesASecondAndAlwaysPaintsTheLastState) {
    app();
    Counting w;
    w.resize(120, 40);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    gui::QtPump pump;
    pump.DoEvents();
    const int before = w.paints;
    // A run that changes the window every 2 ms for 0.6 s, pumping after each change.
    QElapsedTimer t;
    t.start();
    int changes = 0;
    while (t.elapsed() < 600) {
        w.state = ++changes;
        w.update();
        pump.DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const int during = w.paints - before;
    EXPECT_GT(changes, 50);
    EXPECT_GE(during, 3);  // it is repainted during the run ...
    EXPECT_LE(during, 9);  // ... but not at every change
    // The last change is painted once the tenth of a second is up, by the pump or by Qt's own loop.
    w.state = ++changes;
    w.update();
    pump.DoEvents();
    QTest::qWait(250);
    EXPECT_EQ(w.painted, changes);
}

TEST(QtPump, EventsOtherThanRepaintsAreHandledAtOnce) {
    app();
    Counting w;
    w.resize(120, 40);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    gui::QtPump pump;
    for (int i = 0; i < 20; ++i) {
        w.update();
        bool handled = false;
        QTimer::singleShot(0, &w, [&] { handled = true; });
        pump.DoEvents();
        EXPECT_TRUE(handled) << i;
    }
}

}  // namespace
