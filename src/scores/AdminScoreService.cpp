#include "scores/AdminScoreService.h"

#include "engine/Configuration.h"
#include "engine/Log.h"

namespace icefloe {

bool AdminScoreService::SamePassword(std::string_view typed, std::string_view expected) {
    if (expected.empty()) return false;
    // Every typed character is looked at, whatever the earlier ones were.
    volatile unsigned char diff = typed.size() == expected.size() ? 0 : 1;
    for (size_t i = 0; i < typed.size(); ++i)
        diff = diff | static_cast<unsigned char>(typed[i] ^ expected[i % expected.size()]);
    return diff == 0;
}

void AdminScoreService::ClearText() {
    if (engine::InputField* field = InputPassword.get()) field->SetText("");
}

void AdminScoreService::ConfirmPassword() {
    const auto password = engine::Configuration::Current().Require("admin_password");
    const engine::InputField* field = InputPassword.get();
    const bool right = password && field && SamePassword(field->text(), *password);
    // Right or wrong, the password leaves the field: one left there would open the view again to
    // anyone who presses OK.
    ClearText();
    if (right) {
        engine::Log::Info("Enter Admin State");
        if (engine::GameObject* o = PwdPopup.get()) o->SetActive(false);
        if (engine::GameObject* o = UserViewPanel.get()) o->SetActive(false);
        if (engine::GameObject* o = AdminViewPanel.get()) o->SetActive(true);
        return;
    }
    StartSequence(DisplayErrorPanel());
}

void AdminScoreService::OnDisable() {
    ClearText();
}

engine::Sequence AdminScoreService::DisplayErrorPanel() {
    if (engine::GameObject* o = ErrorPanel.get()) o->SetActive(true);
    co_await engine::WaitForSeconds{5.0f};
    if (engine::GameObject* o = ErrorPanel.get()) o->SetActive(false);
}

void AdminScoreService::ConfirmReset() {}

}  // namespace icefloe
