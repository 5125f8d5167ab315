#pragma once
// CheckListWord: the list-mode engine. It starts its own engine instance with the options that slow
// a batch down switched off, walks lstFilePath through the per-document road, pauses and stops
// between documents, runs the merge batch when one was met, puts the options back and quits the
// engine. It returns to the run control in every case.
#include <string>

#include "engine/document_road.h"

namespace form {
struct MainWindow;
}

namespace engine {

inline constexpr const char* kEngineRetryMessage =
    "文字处理引擎（LibreOffice）未能启动！请点击“确定”再试一次；如果仍然失败，请检查LibreOffice是否已完整安装。";
inline constexpr const char* kEngineRetryTitle = "请按要求处理：";
inline constexpr const char* kNoEngineMessage =
    "   您的电脑上没有安装LibreOffice或者它无法启动！要使用本软件的功能，需要在您的电脑上安装完整的LibreOffice！";
inline constexpr const char* kEngineGoneMessage =
    "文字处理引擎意外退出，并且无法重新启动！本次处理已经中止，尚未处理的文档没有任何改动。";
inline constexpr const char* kEngineInitStatus = "正在初始化任务处理引擎，请稍候...加载word文档";

// How the walk ended: the whole list walked, stopped by the user, no engine could be started, the
// engine was lost and could not be started again, or the run was ended by an unexpected error.
enum class WalkEnd { Walked, Stopped, NoEngine, EngineGone, Aborted };

// strPath is set to "" (the run passes an empty text).
WalkEnd CheckListWord(form::MainWindow& mw, EngineServices& services, std::string& strPath);

// The pause check of the walks: while PauseFlag is -1 it pumps, sleeps and shows the pause text.
// documentIndex is the paused position the list handlers read from lstFilePath's tag.
void PauseCheck(form::MainWindow& mw, DocumentRoad& road, int documentIndex);
// The pause loop both walks share: while PauseFlag is -1 it pumps, sleeps and shows the pause text.
// Returns true when the run was paused.
bool PauseWhilePaused(form::MainWindow& mw, DocumentRoad& road);
// The status line while paused: the documents done of the documents counted, or only those done when
// the run did not count them (total 0).
std::string PauseText(const std::string& taskWord, int done, int total);

}  // namespace engine
