// A control that steps through a short list of values (a quality preset, a render scale): a button
// either side steps back and on, round at the ends, and a text between them shows the value. The keys'
// left and right step it while either of its buttons has the focus, Enter presses the one that has it,
// as a click or a tap does.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace engine {

class Chooser : public Component {
  public:
    std::vector<std::string> options;
    Ref<Text> valueText;
    Ref<Button> previous, next;
    // The new index, after every change the player makes.
    Action<int> onValueChanged;

    // Makes the buttons step the chooser (once, after they are set).
    void Wire();
    int index() const { return index_; }
    const std::string& value() const;
    // Shows option `i` (held to the list) and calls the handlers if it changed.
    void SetIndex(int i);
    void SetIndexWithoutNotify(int i);
    // `by` options on (negative: back), round at the ends; nothing while the chooser cannot be used.
    void Step(int by);
    // The chooser that `button` steps, if it is one of a chooser's buttons.
    static Chooser* Of(const GameObject& button);

  private:
    void Show();
    int index_ = 0;
    bool wired_ = false;
};

}  // namespace engine
