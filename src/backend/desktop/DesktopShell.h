// The system around the game on a desktop: web pages open in the player's browser, files exported go
// to the player's folder (FileExport).
#pragma once

#include <string>
#include <vector>

#include "backend/desktop/FileExport.h"
#include "engine/Platform.h"

namespace desktop {

class DesktopShell final : public engine::SystemShell {
  public:
    ~DesktopShell() override;
    // Opens http and https addresses with xdg-open, started directly (no shell reads the address).
    // Anything else, or an address with spaces or control characters, is refused.
    bool OpenUrl(const std::string& url) override;
    bool ExportFile(const std::string& name, std::string bytes) override;
    FileExport& exports() { return exports_; }

  private:
    void Reap(bool wait);
    std::vector<int> children_;
    FileExport exports_;
};

}  // namespace desktop
