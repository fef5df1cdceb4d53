/*
 * Cleans incoming bytes into well-formed UTF-8 and edits a field's text around a caret. Text gets
 * in through Insert or Replace, both by way of CleanUtf8, so text_ holds whole, valid sequences;
 * Offset relies on that when it steps over continuation bytes. The caret and the length count code
 * points while std::string works in bytes, so an edit must change text_, length_ and caret_
 * together and keep 0 <= caret_ <= length_.
 */
#include "engine/TextEdit.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// Expects a code point of at most 0x10FFFF and picks the shortest form. U+20AC takes three bytes:
// 0xE0|2, 0x80|2 and 0x80|0x2C, which is E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Control characters (C0, DEL, C1) and the bidirectional embeddings, overrides and isolates, which
// would let a name break the board's rows or show its text reversed.
bool Dropped(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

bool Continues(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string CleanUtf8(std::string_view in, size_t limit, size_t* count) {
    std::string out;
    out.reserve(in.size());
    size_t n = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const size_t len = in.size();
    for (size_t i = 0; i < len && (limit == 0 || n < limit);) {
        // What stands if no branch below accepts the bytes: one U+FFFD for one byte, then decoding
        // resumes at the next. A cut-off E2 82 at the end therefore gives two replacements.
        uint32_t cp = 0xFFFD;
        size_t used = 1;
        const unsigned char c = s[i];
        auto cont = [&](size_t k) { return i + k < len && (s[i + k] & 0xC0) == 0x80; };
        if (c < 0x80) {
            // Lead bytes C0 and C1 are left out because they could only encode values below 0x80
            // in two bytes.
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF && cont(1)) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            used = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
            const uint32_t v = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            // Refuses values that fit in two bytes and the UTF-16 surrogates: ED A0 80 decodes to
            // 0xD800 and ends as three U+FFFD.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                used = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            const uint32_t v = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
                               (s[i + 3] & 0x3Fu);
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                used = 4;
            }
        }
        i += used;
        // Dropped characters are skipped before the count, so they use up none of the limit.
        if (Dropped(cp)) continue;
        AppendUtf8(out, cp);
        ++n;
    }
    if (count) *count = n;
    return out;
}

// A negative limit becomes 0, no limit; cast to size_t as it is, it would turn into a huge number.
TextEdit::TextEdit(std::string_view text, int limit, bool blanks)
    : limit_(std::max(0, limit)), blanks_(blanks) {
    Replace(text);
}

// An index past the end gives text_.size(). In "aé€" (1, 2 and 3 bytes) index 2 begins at byte 3.
size_t TextEdit::Offset(int index) const {
    size_t at = 0;
    for (int n = 0; n < index && at < text_.size(); ++n) {
        ++at;
        while (at < text_.size() && Continues(text_[at])) ++at;
    }
    return at;
}

bool TextEdit::Insert(std::string_view typed) {
    std::string taken(typed);
    if (!blanks_)
        taken.erase(std::remove_if(taken.begin(), taken.end(), [](char c) { return c == ' ' || c == '\t'; }),
                    taken.end());
    const int room = limit_ > 0 ? limit_ - length_ : 0;
    // A full field has to stop here, since CleanUtf8 would take a room of 0 as no limit at all.
    if (limit_ > 0 && room <= 0) return false;
    size_t count = 0;
    taken = CleanUtf8(taken, static_cast<size_t>(room), &count);
    if (count == 0) return false;
    text_.insert(Offset(caret_), taken);
    length_ += static_cast<int>(count);
    caret_ += static_cast<int>(count);
    return true;
}

bool TextEdit::Backspace() {
    if (caret_ == 0) return false;
    // Both offsets are worked out on the text before the erase, and their difference is the
    // letter's length in bytes.
    const size_t from = Offset(caret_ - 1);
    text_.erase(from, Offset(caret_) - from);
    --caret_;
    --length_;
    return true;
}

bool TextEdit::Delete() {
    if (caret_ == length_) return false;
    const size_t from = Offset(caret_);
    text_.erase(from, Offset(caret_ + 1) - from);
    --length_;
    return true;
}

bool TextEdit::Left() {
    if (caret_ == 0) return false;
    --caret_;
    return true;
}

bool TextEdit::Right() {
    if (caret_ == length_) return false;
    ++caret_;
    return true;
}

bool TextEdit::Home() {
    if (caret_ == 0) return false;
    caret_ = 0;
    return true;
}

bool TextEdit::End() {
    if (caret_ == length_) return false;
    caret_ = length_;
    return true;
}

void TextEdit::Replace(std::string_view text, int caret) {
    size_t count = 0;
    text_ = CleanUtf8(text, static_cast<size_t>(limit_), &count);
    length_ = static_cast<int>(count);
    // Comes after length_ is set, because SetCaret clamps against it.
    SetCaret(caret);
}

void TextEdit::SetCaret(int at) {
    caret_ = at < 0 ? length_ : std::min(at, length_);
}

}  // namespace engine
