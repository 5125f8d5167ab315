#pragma once
// The platform seams on the real system (platform/).
#include <memory>

#include "form/platform_seams.h"

namespace platform {
class SingleInstanceLock;
}

namespace app {

class SystemPlatform : public form::PlatformSeams {
public:
    SystemPlatform();
    ~SystemPlatform() override;
    // Keeps the lock until the program ends.
    bool AnotherInstanceRunning() override;
    std::vector<std::string> ScreenFontNames() override;
    form::PrinterCatalogue Printers() override;
    void ShellOpen(const std::string& target) override;
    bool MoveToTrash(const std::filesystem::path& file, std::string* error) override;

private:
    std::unique_ptr<platform::SingleInstanceLock> lock_;
};

}  // namespace app
