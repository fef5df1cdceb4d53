/*
 * Keeps an index into a list of options and shows the chosen one as text. Button presses go
 * through Step, which wraps the index and hands it to SetIndex; that stores it, redraws the text
 * and calls the handlers only if the index changed.
 */
#include "engine/Chooser.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

void Chooser::Wire() {
    // A second call would add the listeners again, and each press would then step twice.
    if (wired_) return;
    wired_ = true;
    // The buttons may be gone by the time they are pressed; the chooser is looked up again then.
    Ref<Chooser> self(this);
    if (Button* b = previous.get())
        b->onClick.AddListener([self] {
            if (Chooser* c = self.get()) c->Step(-1);
        });
    if (Button* b = next.get())
        b->onClick.AddListener([self] {
            if (Chooser* c = self.get()) c->Step(1);
        });
    Show();
}

const std::string& Chooser::value() const {
    static const std::string none;
    return index_ >= 0 && static_cast<size_t>(index_) < options.size() ? options[static_cast<size_t>(index_)]
                                                                       : none;
}

void Chooser::SetIndexWithoutNotify(int i) {
    // The empty list is handled apart because clamp needs its upper bound, here -1, not to be
    // below 0.
    index_ = options.empty() ? 0 : std::clamp(i, 0, static_cast<int>(options.size()) - 1);
    Show();
}

void Chooser::SetIndex(int i) {
    const int before = index_;
    SetIndexWithoutNotify(i);
    if (index_ != before) onValueChanged.Invoke(index_);
}

void Chooser::Step(int by) {
    if (options.empty() || !gameObject().activeInHierarchy()) return;
    // Either button being out of use blocks both directions, whoever calls Step.
    for (const Ref<Button>* b : {&previous, &next})
        if (b->get() && !b->get()->IsInteractable()) return;
    const int n = static_cast<int>(options.size());
    // The remainder of a negative number is negative in C++, hence the added n: with 3 options,
    // one back from 0 is (-1 + 3) % 3 = 2.
    SetIndex(((index_ + by) % n + n) % n);
}

Chooser* Chooser::Of(const GameObject& button) {
    for (const Transform* t = &button.transform(); t; t = t->parent()) {
        auto* chooser = t->gameObject().GetComponent<Chooser>();
        if (chooser && (chooser->previous.get() == button.GetComponent<Button>() ||
                        chooser->next.get() == button.GetComponent<Button>()))
            return chooser;
    }
    return nullptr;
}

void Chooser::Show() {
    if (Text* t = valueText.get()) t->SetText(value());
}

}  // namespace engine
