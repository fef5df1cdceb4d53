/*
 * Keeps the page's input element in step with the text field the game is showing, and holds what
 * the page reports until the game asks for it. Show and Hide call into the page only when
 * something has to change there. Reports gather in a single slot marked with a field's id, which
 * Take empties.
 */
#include "backend/web/DomTextEntry.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <utility>

namespace web {

namespace {
const char* TypeName(engine::ContentType type) {
    switch (type) {
        case engine::ContentType::EmailAddress:
            return "email";
        case engine::ContentType::Password:
            return "password";
        case engine::ContentType::Standard:
            break;
    }
    return "text";
}
}  // namespace

std::string DescribeForPage(const desktop::SystemTextEntry::Field& field) {
    // The id travels as a string because a JavaScript number is exact only up to 2^53, and a
    // 64-bit id can exceed that.
    nlohmann::json j = {{"id", std::to_string(field.id)},
                        {"text", field.text},
                        {"limit", field.characterLimit},
                        {"type", TypeName(field.type)},
                        {"x", field.x},
                        {"y", field.y},
                        {"width", field.width},
                        {"height", field.height},
                        {"inset", field.inset},
                        {"align", field.alignment == engine::TextAlignment::Center  ? "center"
                                  : field.alignment == engine::TextAlignment::Right ? "right"
                                                                                    : "left"},
                        {"font", field.fontSize}};
    // A field's text is the game's, cleaned already; anything still not UTF-8 is replaced, not thrown.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void DomTextEntry::Show(const Field& field) {
    // The text is left out of the comparison: a field whose text alone differs is not sent again.
    const bool moved = !shown_ || field.id != last_.id || field.x != last_.x || field.y != last_.y ||
                       field.width != last_.width || field.height != last_.height ||
                       field.inset != last_.inset || field.fontSize != last_.fontSize ||
                       field.type != last_.type || field.alignment != last_.alignment ||
                       field.characterLimit != last_.characterLimit;
    if (!moved) return;
    shown_ = true;
    last_ = field;
    const std::string description = DescribeForPage(field);
    EM_ASM(
        {
            if (Module.icefloeTextEntry) Module.icefloeTextEntry.show(JSON.parse(UTF8ToString($0)));
        },
        description.c_str());
}

void DomTextEntry::Hide() {
    if (!shown_) return;
    // The next Show then sends its field even if it equals the last one.
    shown_ = false;
    EM_ASM({
        if (Module.icefloeTextEntry) Module.icefloeTextEntry.hide();
    });
}

// Asking for another field returns nothing and leaves the waiting report in place; a match hands
// it over once.
desktop::SystemTextEntry::Typed DomTextEntry::Take(uint64_t fieldId) {
    if (fieldId != pendingId_) return {};
    pendingId_ = 0;
    return std::exchange(pending_, {});
}

// A newer text replaces the older one, and a report for a different field discards what was
// waiting.
void DomTextEntry::Typed(uint64_t fieldId, const std::string& text, int caret) {
    if (fieldId != pendingId_) pending_ = {};
    pendingId_ = fieldId;
    pending_.text = text;
    pending_.caret = caret;
}

void DomTextEntry::Ended(uint64_t fieldId, End how) {
    if (fieldId != pendingId_) pending_ = {};
    pendingId_ = fieldId;
    // Only the ending is set, so typed text still waiting for this field stays: "ab" followed by
    // an end arrives in one Take.
    pending_.end = how;
}

}  // namespace web
