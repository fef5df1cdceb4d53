// The typing into a text field: its text and the caret, counted in code points so that a name in any
// script is edited a whole letter at a time. Every edit keeps to the field's character limit and to
// the characters a field may hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Decodes UTF-8, replacing every invalid sequence with U+FFFD, drops control characters and the
// bidirectional embeddings, overrides and isolates, and keeps at most `limit` code points (0: all of
// them); `count` gets how many it kept.
std::string CleanUtf8(std::string_view in, size_t limit, size_t* count = nullptr);

class TextEdit {
  public:
    TextEdit() = default;
    // The caret starts at the end of the text. `limit`: most code points (0 for none); without
    // `blanks` no spaces or tabs are taken (an e-mail address).
    TextEdit(std::string_view text, int limit, bool blanks = true);

    const std::string& text() const { return text_; }
    int caret() const { return caret_; }  // code points before the caret
    int length() const { return length_; }

    // Puts what was typed (or pasted) at the caret, as much of it as the limit leaves room for, and
    // moves the caret past it; false if nothing was taken.
    bool Insert(std::string_view typed);
    // Removes the letter before (after) the caret; false at the start (the end).
    bool Backspace();
    bool Delete();
    // Moves the caret by one letter, or to the start or end; false where it stays.
    bool Left();
    bool Right();
    bool Home();
    bool End();
    // Takes the whole text as the system's own entry holds it, and its caret there (-1: at the end).
    void Replace(std::string_view text, int caret = -1);
    // Places the caret `at` code points in, kept inside the text (-1: at the end).
    void SetCaret(int at);

  private:
    // The byte at which the code point `index` begins.
    size_t Offset(int index) const;

    std::string text_;
    int caret_ = 0;
    int length_ = 0;
    int limit_ = 0;
    bool blanks_ = true;
};

}  // namespace engine
