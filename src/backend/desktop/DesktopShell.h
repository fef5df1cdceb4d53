// The system around the game on a desktop: web pages open in the player's browser.
#pragma once

#include <string>
#include <vector>

#include "engine/Platform.h"

namespace desktop {

class DesktopShell final : public engine::SystemShell {
  public:
    ~DesktopShell() override;
    // Opens http and https addresses with xdg-open, started directly (no shell reads the address).
    // Anything else, or an address with spaces or control characters, is refused.
    bool OpenUrl(const std::string& url) override;

  private:
    void Reap(bool wait);
    std::vector<int> children_;
};

}  // namespace desktop
