#include "scores/AdminScoreService.h"

#include "engine/Configuration.h"
#include "engine/Log.h"
#include "scores/AdminPassword.h"

namespace icefloe {

bool AdminScoreService::SamePassword(std::string_view typed, std::string_view expected) {
    // An empty expected password matches nothing, not even empty input; it would also make the
    // modulo below divide by zero.
    if (expected.empty()) return false;
    // Every typed character is looked at, whatever the earlier ones were.
    volatile unsigned char diff = typed.size() == expected.size() ? 0 : 1;
    // Differences are gathered with OR, so a later match cannot clear an earlier mismatch. The
    // modulo keeps the index in range when the typed text is longer; unequal lengths have already
    // set diff to 1.
    for (size_t i = 0; i < typed.size(); ++i)
        diff = diff | static_cast<unsigned char>(typed[i] ^ expected[i % expected.size()]);
    return diff == 0;
}

void AdminScoreService::ClearText() {
    if (engine::InputField* field = InputPassword.get()) field->SetText("");
}

void AdminScoreService::ConfirmPassword() {
    const engine::Configuration& config = engine::Configuration::Current();
    const engine::InputField* field = InputPassword.get();
    bool right = false;
    if (const auto hash = config.Get(AdminPassword::HashKey); hash && !hash->empty()) {
        if (!AdminPassword::WellFormed(*hash))
            engine::Log::Error(std::string("The setting ") + AdminPassword::HashKey + " in " +
                               config.Describe() + " is damaged: no password opens the administrator view");
        right = field && AdminPassword::Matches(field->text(), *hash);
    } else if (const auto password = config.Require(AdminPassword::PlainKey)) {
        // A configuration made in memory (a tool's, a test's); every file read is converted at the start.
        right = field && SamePassword(field->text(), *password);
    }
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
    // The panel is looked up again after the wait, since it may be gone by then.
    if (engine::GameObject* o = ErrorPanel.get()) o->SetActive(false);
}

void AdminScoreService::ConfirmReset() {}

}  // namespace icefloe
