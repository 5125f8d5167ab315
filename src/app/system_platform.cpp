/*
 * Implements the platform services of the main window by passing each call to the platform
 * library, converting results where the types differ. The calls are qualified with platform::
 * because several members have the same name as the function they use.
 */
#include "app/system_platform.h"

#include "platform/printers.h"
#include "platform/screen_fonts.h"
#include "platform/shell_open.h"
#include "platform/single_instance.h"
#include "platform/trash.h"

namespace app {

SystemPlatform::SystemPlatform() = default;
SystemPlatform::~SystemPlatform() = default;

bool SystemPlatform::AnotherInstanceRunning() {
    // The lock is kept in the object, so once it is acquired later calls answer false without
    // trying again.
    if (!lock_) lock_ = platform::SingleInstanceLock::TryAcquire();
    return !lock_;
}

std::vector<std::string> SystemPlatform::ScreenFontNames() {
    return platform::ScreenFontNames();
}

form::PrinterCatalogue SystemPlatform::Printers() {
    platform::PrinterCatalogue c = platform::ListPrinters();
    return {std::move(c.names), std::move(c.defaultName)};
}

void SystemPlatform::ShellOpen(const std::string& target) {
    platform::ShellOpen(target);
}

bool SystemPlatform::MoveToTrash(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    if (platform::MoveToTrash(file, ec)) return true;
    if (error) *error = ec.message();
    return false;
}

}  // namespace app
