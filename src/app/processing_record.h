#pragma once
// The processing-record tab: saving and loading the problem list lstLog as a record file, opening
// and deleting the documents it names, going back to the tasks tab, and the double clicks on the
// list and on the crash box txtErr.
#include <ctime>
#include <functional>

namespace form {
struct MainWindow;
}

namespace app {
using form::MainWindow;

void cmdLog_Click(MainWindow& mw, int index);
void lstLog_DblClick(MainWindow& mw);
void txtErr_DblClick(MainWindow& mw);
void InstallProcessingRecord(MainWindow& mw);

// The clock the proposed record name is read from (tests set a fixed one).
void SetRecordClock(MainWindow& mw, std::function<std::tm()> clock);

}  // namespace app
