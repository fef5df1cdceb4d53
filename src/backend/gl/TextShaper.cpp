/*
 * Turns UTF-8 text into code points that can be drawn one after another from left to right.
 * ShapeForDrawing takes each line through the same path: Decode, then Join for the Arabic forms,
 * LevelledClusters for the direction of each letter with its marks, ToVisualOrder for the order on
 * the screen, and Encode back to UTF-8. VisualRuns uses the same levels but returns stretches of
 * the line as typed, neither joined nor rewritten. Joining has to come before reordering, because
 * it looks at a letter's neighbours in typed order. No state is kept between calls.
 */
#include "backend/gl/TextShaper.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace desktop {

// --- UTF-8 ---------------------------------------------------------------------------------------

std::u32string Decode(std::string_view s) {
    // One code point per byte is the most a text can hold, so this reservation is enough for every
    // input.
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: 0xE2 >> 4 is 14, so three bytes. A
        // continuation byte (0x80 to 0xBF) matches none of the patterns and gives 0.
        const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A sequence that would run past the end is treated like a stray byte, so the loop below
        // does not read beyond the text. Only one byte is skipped, and decoding tries again at the
        // next.
        if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
            out.push_back(0xFFFD);  // a stray byte: drawn as the replacement sign, as elsewhere
            ++i;
            continue;
        }
        // The shifted mask keeps the payload bits of the lead byte. For E2 80 A6 it is 0x0F,
        // leaving 2; the two continuation bytes then give 0x80 and 0x2026.
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

// Appends to `out` without clearing it, so callers can build a text letter by letter. 0x2026 is
// below 0x10000 and becomes the three bytes E2 80 A6.
void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// --- Arabic joining ------------------------------------------------------------------------------

// An Arabic letter with its presentation forms: isolated at `form`, then final, initial, medial (the
// last two only for letters that join on both sides).
struct Letter {
    char32_t letter, form;
    bool dual;
};
// Join adds 0 to 3 to `form`, so the forms of a letter must follow each other in this order.
// 0x0628 has 0xFE8F alone, 0xFE90 final, 0xFE91 initial and 0xFE92 medial. A letter with `dual`
// false uses the first two at most.
constexpr Letter kLetters[] = {
    {0x0621, 0xFE80, false},
    {0x0622, 0xFE81, false},
    {0x0623, 0xFE83, false},
    {0x0624, 0xFE85, false},
    {0x0625, 0xFE87, false},
    {0x0626, 0xFE89, true},
    {0x0627, 0xFE8D, false},
    {0x0628, 0xFE8F, true},
    {0x0629, 0xFE93, false},
    {0x062A, 0xFE95, true},
    {0x062B, 0xFE99, true},
    {0x062C, 0xFE9D, true},
    {0x062D, 0xFEA1, true},
    {0x062E, 0xFEA5, true},
    {0x062F, 0xFEA9, false},
    {0x0630, 0xFEAB, false},
    {0x0631, 0xFEAD, false},
    {0x0632, 0xFEAF, false},
    {0x0633, 0xFEB1, true},
    {0x0634, 0xFEB5, true},
    {0x0635, 0xFEB9, true},
    {0x0636, 0xFEBD, true},
    {0x0637, 0xFEC1, true},
    {0x0638, 0xFEC5, true},
    {0x0639, 0xFEC9, true},
    {0x063A, 0xFECD, true},
    {0x0641, 0xFED1, true},
    {0x0642, 0xFED5, true},
    {0x0643, 0xFED9, true},
    {0x0644, 0xFEDD, true},
    {0x0645, 0xFEE1, true},
    {0x0646, 0xFEE5, true},
    {0x0647, 0xFEE9, true},
    {0x0648, 0xFEED, false},
    {0x0649, 0xFEEF, false},
    {0x064A, 0xFEF1, true},
    // Persian letters, from the first block of presentation forms.
    {0x067E, 0xFB56, true},
    {0x0686, 0xFB7A, true},
    {0x0698, 0xFB8A, false},
    {0x06A9, 0xFB8E, true},
    {0x06AF, 0xFB92, true},
    {0x06CC, 0xFBFC, true},
};

// Null for whatever the table does not hold; Join then leaves the character as it is.
const Letter* LetterOf(char32_t c) {
    for (const Letter& l : kLetters)
        if (l.letter == c) return &l;
    return nullptr;
}

// Marks matter twice: JoiningOf lets a join pass through them, and LevelledClusters keeps them
// with the letter before them.
bool IsMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF || c == 0x05C1 ||
           c == 0x05C2 || c == 0x05C4 || c == 0x05C5 || c == 0x05C7 || (c >= 0x0610 && c <= 0x061A) ||
           (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06DC) ||
           (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// How a character joins: 'T' marks let the join through, 'C' joins both ways without changing (the
// kashida, the zero-width joiner), 'D' joins both sides, 'R' only the letter before, 'U' none.
char JoiningOf(char32_t c) {
    if (IsMark(c)) return 'T';
    if (c == 0x0640 || c == 0x200D) return 'C';
    // 0x0621 is in the table but joins on neither side, so it is singled out before `dual` is
    // read, which would make it an 'R'.
    if (const Letter* l = LetterOf(c)) return c == 0x0621 ? 'U' : l->dual ? 'D' : 'R';
    return 'U';
}

std::u32string Join(const std::u32string& in) {
    std::u32string out;
    out.reserve(in.size());
    // Looks for the nearest character that is not a mark, backwards or forwards. Running off
    // either end gives 'U', so the first and last letters of a line are shaped as if nothing stood
    // there.
    auto neighbour = [&](size_t i, int step) -> char {
        for (auto k = static_cast<std::ptrdiff_t>(i) + step;
             k >= 0 && k < static_cast<std::ptrdiff_t>(in.size()); k += step) {
            const char j = JoiningOf(in[static_cast<size_t>(k)]);
            if (j != 'T') return j;
        }
        return 'U';
    };
    for (size_t i = 0; i < in.size(); ++i) {
        const char32_t c = in[i];
        const Letter* letter = LetterOf(c);
        if (!letter || c == 0x0621) {
            out.push_back(c);
            continue;
        }
        const char before = neighbour(i, -1);
        // An 'R' letter before does not reach forward to this one, so only 'D' and 'C' count here.
        // After an alef, for example, a letter starts afresh.
        const bool joinsBefore = before == 'D' || before == 'C';
        // Lam followed by alef: one glyph of their own, joined to what comes before if that joins.
        if (c == 0x0644 && i + 1 < in.size()) {
            const char32_t next = in[i + 1];
            const int alef = next == 0x0622   ? 0
                             : next == 0x0623 ? 1
                             : next == 0x0625 ? 2
                             : next == 0x0627 ? 3
                                              : -1;
            if (alef >= 0) {
                // The four pairs lie two apart, isolated then final. A plain alef is number 3, so
                // the pair is 0xFEFB alone and 0xFEFC when joined to the letter before.
                out.push_back(static_cast<char32_t>(0xFEF5 + 2 * alef + (joinsBefore ? 1 : 0)));
                // The alef is part of the glyph just written, so it is stepped over.
                ++i;
                continue;
            }
        }
        const char after = neighbour(i, +1);
        // An 'R' letter does accept a join from the letter before it, so it counts on this side
        // though not in joinsBefore.
        const bool joinsAfter = letter->dual && (after == 'D' || after == 'R' || after == 'C');
        // The number is the offset from the isolated form: 0x0628 between two letters that join
        // both ways gets 3 and becomes 0xFE92.
        const int form = joinsBefore && joinsAfter ? 3 : joinsAfter ? 2 : joinsBefore ? 1 : 0;
        out.push_back(letter->form + static_cast<char32_t>(letter->dual ? form : std::min(form, 1)));
    }
    return out;
}

// --- direction -----------------------------------------------------------------------------------

enum class Dir : uint8_t { L, R, N };

bool IsRightToLeft(char32_t c) {
    if (c >= 0x0660 && c <= 0x0669) return false;  // Arabic-Indic digits run left to right
    if (c >= 0x06F0 && c <= 0x06F9) return false;
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// In ASCII everything but letters and digits is neutral, spaces and brackets included. Digits
// therefore count as left to right, and DirOf asks this before it asks about right to left.
bool IsNeutral(char32_t c) {
    if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    return (c >= 0x00A0 && c <= 0x00BF) || c == 0x00D7 || c == 0x00F7 || (c >= 0x2000 && c <= 0x206F) ||
           c == 0x060C || c == 0x061B || c == 0x061F || c == 0x06D4 || c == 0x05BE || c == 0x05C0 ||
           c == 0x05C3 || c == 0x05C6 || c == 0x05F3 || c == 0x05F4;
}

Dir DirOf(char32_t c) {
    return IsNeutral(c) ? Dir::N : IsRightToLeft(c) ? Dir::R : Dir::L;
}

// Reorder swaps brackets in right-to-left stretches, because an opening bracket there has to face
// the other way once the order is reversed.
char32_t Mirrored(char32_t c) {
    switch (c) {
        case '(':
            return ')';
        case ')':
            return '(';
        case '[':
            return ']';
        case ']':
            return '[';
        case '{':
            return '}';
        case '}':
            return '{';
        case '<':
            return '>';
        case '>':
            return '<';
        case 0x00AB:
            return 0x00BB;
        case 0x00BB:
            return 0x00AB;
        default:
            return c;
    }
}

struct Cluster {
    // The range is half open, in code points of the text the cluster was made from.
    size_t begin, end;
    Dir dir;
    int level = 0;
};

// The clusters of one line (a letter with the marks on it) with their embedding levels, of a
// paragraph in one direction with runs of the other.
std::vector<Cluster> LevelledClusters(const std::u32string& text) {
    std::vector<Cluster> clusters;
    for (size_t i = 0; i < text.size(); ++i) {
        // A mark at the very start has no letter to sit on and becomes a cluster of its own.
        if (IsMark(text[i]) && !clusters.empty()) {
            clusters.back().end = i + 1;
            continue;
        }
        clusters.push_back({i, i + 1, DirOf(text[i])});
    }
    // The first letter with a direction decides for the whole line; a line without one runs left
    // to right.
    Dir paragraph = Dir::L;
    for (const Cluster& c : clusters)
        if (c.dir != Dir::N) {
            paragraph = c.dir;
            break;
        }
    // Neutrals between two strong runs of one direction take it; others the paragraph's.
    for (size_t i = 0; i < clusters.size();) {
        if (clusters[i].dir != Dir::N) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < clusters.size() && clusters[j].dir == Dir::N) ++j;
        // The ends of the line count as the paragraph's direction. A space between a Latin and a
        // Hebrew word has different neighbours and so also takes the paragraph's.
        const Dir before = i > 0 ? clusters[i - 1].dir : paragraph;
        const Dir after = j < clusters.size() ? clusters[j].dir : paragraph;
        const Dir d = before == after ? before : paragraph;
        for (size_t k = i; k < j; ++k) clusters[k].dir = d;
        i = j;
    }
    const int base = paragraph == Dir::R ? 1 : 0;
    // Left-to-right parts of a right-to-left line get level 2, not 0: ToVisualOrder then reverses
    // them twice, so their letters stay readable while the parts change places.
    for (Cluster& c : clusters) c.level = c.dir == Dir::R ? 1 : base == 1 ? 2 : 0;
    return clusters;
}

// Puts the items (clusters or runs, with a `level`) in the order they are seen in: from the highest
// level down, every stretch at or above a level reversed.
template <typename Item>
void ToVisualOrder(std::vector<Item>& items) {
    // With levels 1 1 2 2 for A B c d, the round for level 2 gives A B d c and the round for level
    // 1 reverses it all to c d B A. Items at level 0 stay where they are.
    int highest = 0;
    for (const Item& item : items) highest = std::max(highest, item.level);
    for (int level = highest; level >= 1; --level) {
        for (size_t i = 0; i < items.size();) {
            if (items[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < items.size() && items[j].level >= level) ++j;
            std::reverse(items.begin() + static_cast<std::ptrdiff_t>(i),
                         items.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

// One line: its letters joined, then its clusters set in the order they are seen in.
std::u32string Reorder(const std::u32string& logical) {
    const std::u32string joined = Join(logical);
    std::vector<Cluster> clusters = LevelledClusters(joined);
    ToVisualOrder(clusters);
    std::u32string visual;
    visual.reserve(joined.size());
    // Only the clusters were reordered; inside one the typed order stays, so a mark still follows
    // its letter.
    for (const Cluster& c : clusters)
        for (size_t k = c.begin; k < c.end; ++k)
            visual.push_back(c.level % 2 ? Mirrored(joined[k]) : joined[k]);
    return visual;
}

}  // namespace

std::vector<TextRun> VisualRuns(const std::u32string& line) {
    std::vector<TextRun> runs;
    for (const Cluster& c : LevelledClusters(line)) {
        // Neighbours of one level are merged before the reordering, so each run remains one
        // unbroken range of the typed line.
        if (!runs.empty() && runs.back().level == c.level)
            runs.back().end = c.end;
        else
            runs.push_back({c.begin, c.end, c.level});
    }
    ToVisualOrder(runs);
    return runs;
}

// Works on the raw bytes: the lead bytes tested here cannot occur inside another character, since
// continuation bytes stay between 0x80 and 0xBF.
bool NeedsGlyphShaping(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Lead bytes of the combining marks U+0300 to U+036F.
        if (b == 0xCC || b == 0xCD) return true;
        // Of U+20D0 to U+20FF (marks for symbols) and U+FE20 to U+FE2F (half marks).
        if (b == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x83 &&
            static_cast<unsigned char>(text[i + 2]) >= 0x90)
            return true;
        if (b == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB8 &&
            static_cast<unsigned char>(text[i + 2]) >= 0xA0 &&
            static_cast<unsigned char>(text[i + 2]) <= 0xAF)
            return true;
    }
    return NeedsShaping(text);
}

bool NeedsShaping(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Lead bytes of U+0580 to U+08FF, and of the presentation forms U+FB00 to U+FEFF.
        if (b >= 0xD6 && b <= 0xE0) return true;
        if (b == 0xEF && i + 1 < text.size()) {
            const auto n = static_cast<unsigned char>(text[i + 1]);
            if (n >= 0xAC && n <= 0xBB) return true;
        }
    }
    return false;
}

std::string ShapeForDrawing(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    size_t start = 0;
    // The `<=` lets an empty last line through, which adds nothing; `start` then becomes size + 1
    // and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        for (const char32_t c : Reorder(Decode(text.substr(start, end - start)))) Encode(c, out);
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

std::string ShortenForDrawing(std::string_view text, float room,
                              const std::function<float(std::string_view)>& width) {
    return ShortenForDrawing(text, room, width, [](std::string_view t) { return ShapeForDrawing(t); });
}

std::string ShortenForDrawing(std::string_view text, float room,
                              const std::function<float(std::string_view)>& width,
                              const std::function<std::string(std::string_view)>& shape) {
    // Without a line break find gives npos, and substr then takes the whole text.
    const std::string_view line = text.substr(0, text.find('\n'));
    size_t cut = line.size();
    for (;;) {
        std::string typed(line.substr(0, cut));
        while (!typed.empty() && typed.back() == ' ') typed.pop_back();
        // The dots are added in the first round too, before anything is measured, so a caller
        // checks beforehand whether the line needs shortening.
        typed += "\xE2\x80\xA6";
        std::string drawn = shape(typed);
        // The width is taken from the shaped text, since joined letters can differ in width from
        // single ones. With nothing left to cut the dots are returned even if they are wider than
        // `room`, which ends the loop.
        if (cut == 0 || width(drawn) <= room) return drawn;
        do --cut;  // back by one whole character
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80);
    }
}

}  // namespace desktop
