#pragma once
// The catalogue navigator: the click handling of lstPatchOpt (0 the catalogue, 1 the task queue).
namespace form {
struct MainWindow;
}

namespace app {
using form::MainWindow;

void lstPatchOpt_Click(MainWindow& mw, int index);
void InstallNavigator(MainWindow& mw);

}  // namespace app
