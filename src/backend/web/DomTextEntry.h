// The phone's keyboard for the painted text fields: one input element of the page (made by
// web/text-entry.js), laid over the field being typed into and focused, so that the keyboard opens
// and whatever it sends (keys, words, corrections, compositions) arrives. The page reports what the
// element holds and how the typing ended through the functions below; the game paints the field.
#pragma once

#include <optional>
#include <string>

#include "backend/gl/SystemTextEntry.h"

namespace web {

class DomTextEntry final : public desktop::SystemTextEntry {
  public:
    void Show(const Field& field) override;
    void Hide() override;
    Typed Take(uint64_t fieldId) override;

    // From the page: what its element holds for a field, and how the player ended the typing.
    void Typed(uint64_t fieldId, const std::string& text, int caret);
    void Ended(uint64_t fieldId, End how);

  private:
    bool shown_ = false;
    Field last_;
    // What the page said of one field since the painter last asked (the field a tap has just moved the
    // element to may be a frame ahead of the painter).
    uint64_t pendingId_ = 0;
    SystemTextEntry::Typed pending_;
};

// The page's description of a field that a press at a point would type into: what the page needs to
// lay its input element over the field at once, inside the press (a phone opens its keyboard only for
// an element focused in the player's own gesture). JSON: {"id", "text", "limit", "type", "x", "y",
// "width", "height", "inset", "font", "align"}, lengths in CSS pixels from the canvas's top-left corner.
std::string DescribeForPage(const desktop::SystemTextEntry::Field& field);

}  // namespace web
