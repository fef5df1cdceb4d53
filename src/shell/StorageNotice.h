// Where nothing the game writes is kept (a browser that gives the page no storage), the main menu says
// so once in a run: the first time the menu shows with no popup over it. The component sits on an
// object of the main menu that stays active; `notice` is the card it shows.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace icefloe {

class StorageNotice : public engine::Component {
  public:
    engine::Ref<engine::GameObject> notice;
    engine::Ref<engine::GameObject> heldBy;  // the welcome: the notice waits until it has gone

    void OnEnable() override;
    void Update() override;
    // The main menu gives way to another screen: the notice has been seen.
    void OnDisable() override;

    // Whether the notice has shown in this run.
    static bool shown;
};

}  // namespace icefloe
