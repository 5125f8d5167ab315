#pragma once
// The document-properties panel picOLE(9): the advanced title row ("高级" narrows the title box to
// uncover the replacement box), the file-name option that locks the quick value, and the quick set
// that copies the quick value into every property box. Its add button cmdTxtTihuan(3) has no checks.
namespace form {
struct MainWindow;
}

namespace tasks {

void chk_Click(form::MainWindow& mw, int index);
void cmdSetTxt_Click(form::MainWindow& mw);
// The title row and the quick value as the two boxes' values say (at start and after a settings load).
void SettlePropertiesPanel(form::MainWindow& mw);

void InstallPropertiesPanel(form::MainWindow& mw);

}  // namespace tasks
