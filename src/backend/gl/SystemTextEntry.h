// A text entry of the system's own that takes the typing of a text field in the painter's place. On a
// phone's web page it is an input element laid over the painted field: only such an element opens the
// phone's keyboard and receives what it sends (words, corrections, compositions). The game still paints
// the field, its text and its caret; the system's entry is transparent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/UI.h"

namespace desktop {

class SystemTextEntry {
  public:
    // The field being typed into, as the entry needs it.
    struct Field {
        uint64_t id = 0;  // the same field keeps the same id while it lives
        std::string text;
        int characterLimit = 0;  // code points; 0 for none
        engine::ContentType type = engine::ContentType::Standard;
        // Where the field is, in window units from the window's top-left corner.
        float x = 0, y = 0, width = 0, height = 0;
        float inset = 0;      // from the field's left edge to its text's
        float fontSize = 16;  // window units
        engine::TextAlignment alignment = engine::TextAlignment::Left;
    };
    // How the player ended the typing.
    enum class End {
        Left,      // the entry lost the keys (a tap elsewhere, escape, the keyboard closed)
        Done,      // Enter, or the keyboard's own "done"
        Next,      // Tab: on to the next widget
        Previous,  // Shift+Tab
    };
    // What the player did to a field since the last Take.
    struct Typed {
        std::optional<std::string> text;  // the whole text, when it changed
        std::optional<int> caret;         // code points before the caret, when it moved
        std::optional<End> end;
    };

    virtual ~SystemTextEntry() = default;
    // The player types into this field now (every frame while they do: the field may move).
    virtual void Show(const Field& field) = 0;
    // The typing has ended; the entry gives up the keys.
    virtual void Hide() = 0;
    virtual Typed Take(uint64_t fieldId) = 0;
};

}  // namespace desktop
