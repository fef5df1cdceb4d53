// The password in front of the administrator view on the scoreboard screen. What is typed never stays
// in the field: it is cleared after every attempt and when the screen closes.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/UI.h"

namespace icefloe {

class AdminScoreService : public engine::Component {
  public:
    engine::Ref<engine::GameObject> UserViewPanel;
    engine::Ref<engine::InputField> InputPassword;
    engine::Ref<engine::GameObject> PwdPopup;
    engine::Ref<engine::GameObject> ErrorPanel;  // shown for 5 seconds after a wrong password
    engine::Ref<engine::GameObject> AdminViewPanel;
    engine::Ref<engine::GameObject> ConfirmPopup;

    void ClearText();
    void ConfirmPassword();
    void OnDisable() override;
    engine::Sequence DisplayErrorPanel();
    // Left without effect: the game offers no statement that removes more than one result.
    void ConfirmReset();

    // Compares in a time that does not depend on where the texts differ.
    static bool SamePassword(std::string_view typed, std::string_view expected);
};

}  // namespace icefloe
