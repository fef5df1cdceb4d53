#include "shell/AboutController.h"

#include "engine/Application.h"
#include "engine/Configuration.h"

namespace icefloe {

void AboutController::openTolmar() {
    // Application::OpenURL opens http and https addresses only, without a shell in between.
    if (const auto url = engine::Configuration::Current().Require("maker_url"))
        engine::Application::OpenURL(*url);
}

}  // namespace icefloe
