#include "gui/qt_pump.h"

#include <QCoreApplication>
#include <QThread>

namespace gui {

void QtPump::DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtPump::Sleep(int ms) {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

}  // namespace gui
