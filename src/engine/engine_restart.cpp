/*
 * Turns the loss of an engine into a bounded series of start attempts. One helper makes a single
 * try and reports a std::exception as a null pointer, so the retry loop only tests for null.
 * Between tries the loop keeps the window alive and gives up once the user has stopped the run.
 */
#include "engine/engine_restart.h"

#include <algorithm>

#include "form/main_window.h"

namespace engine {

namespace {

std::shared_ptr<word::Application> TryStart(EngineServices& services,
                                            const std::function<void(word::Application&)>& prepare) {
    if (!services.createWord) return nullptr;
    try {
        std::shared_ptr<word::Application> app = services.createWord();
        // When prepare throws, unwinding releases this reference to the new engine before the next
        // try.
        if (app && prepare) prepare(*app);
        return app;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<word::Application> RestartEngine(form::MainWindow& mw, EngineServices& services,
                                                 const std::function<void(word::Application&)>& prepare) {
    if (auto app = TryStart(services, prepare)) return app;
    for (const int wait : kRestartWaitsMs) {
        mw.Status(kEngineRestartStatus);
        // Waited in short naps with the window pumped between them, so that a stop is seen at once.
        for (int waited = 0; waited < wait; waited += 500) {
            mw.pump.DoEvents();
            if (mw.state.StopFlag == -1) return nullptr;
            mw.pump.Sleep(std::min(500, wait - waited));
        }
        if (auto app = TryStart(services, prepare)) return app;
    }
    return nullptr;
}

}  // namespace engine
