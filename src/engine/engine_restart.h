#pragma once
// A new engine for a run whose engine was lost: the walks take it when a document cost them their engine.
// A machine under load may need several tries: the engine is asked for at once, then again after growing
// waits, while the window stays alive; only when none came within the bound does the run end.
#include <functional>
#include <memory>

#include "engine/document_road.h"

namespace form {
struct MainWindow;
}

namespace engine {

// The waits between the tries, in milliseconds: about two minutes in all, besides the starts themselves.
inline constexpr int kRestartWaitsMs[] = {2000, 5000, 15000, 30000, 60000};
inline constexpr const char* kEngineRestartStatus = "正在重新启动文字处理引擎，请稍候...";

// A started engine that `prepare` (the walk's options) accepted; nullptr when none could be had, or the user
// stopped the run while waiting. An engine lost again in `prepare` counts as one that did not start.
std::shared_ptr<word::Application> RestartEngine(form::MainWindow& mw, EngineServices& services,
                                                 const std::function<void(word::Application&)>& prepare);

}  // namespace engine
