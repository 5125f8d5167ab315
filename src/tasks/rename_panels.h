#pragma once
// The four rename panels picOLE(20) to picOLE(23): the first-line option, the filters that keep
// the nine file-name characters out of txtInFName and txtInsert(1), the digit filter of the
// number fields, and the add checks of cmdTxtTihuan 22, 23, 24 and 2. The engines read the
// controls live when they rename a document.
#include <string>
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

// The characters a file name may not hold, in the order every test takes them.
inline constexpr std::string_view kFileNameCharacters = "\\/:*?\"<>|";

inline constexpr std::string_view kNoFindText = "请添加要替换的文字！";
inline constexpr std::string_view kChooseCase = "请选择要处理的选项！";
inline constexpr std::string_view kNoInsertText = "请填写要插入的字符！";
inline constexpr std::string_view kNoInsertPosition = "请输入数字，用来指定字符的插入位置！";
inline constexpr std::string_view kNoDeletePosition = "请指定开始删除文字的位置！";
inline constexpr std::string_view kNoDeleteCount = "请指定要删除的字符个数！";
// "文件名中含有非法字符“" + character + "”！"
std::string IllegalCharacterMessage(char character);

// The text without the nine file-name characters.
std::string WithoutFileNameCharacters(std::string_view text);

void chkOptFileName_Click(form::MainWindow& mw);
void txtInFName_Change(form::MainWindow& mw, int index);
void txtInsert_Change(form::MainWindow& mw, int index);
void txtInsert_KeyPress(int index, int& keyAscii);
// The replace panel's two fields follow the first-line box (after a settings load).
void ApplyFirstLineEnabling(form::MainWindow& mw);

void InstallRenamePanels(form::MainWindow& mw);

}  // namespace tasks
