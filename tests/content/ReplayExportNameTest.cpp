// The name an exported replay goes by: the player's name made safe for any file system (letters of
// any script and digits kept whole, anything else, a path's separators and dots above all, one "_"
// between them, never at either end), and short enough for one.
#include <gtest/gtest.h>

#include <string>

#include "content/Replays.h"

namespace {

TEST(ReplayExportName, KeepsLettersAndDigitsAndNothingThatMakesAPath) {
    struct Case {
        std::string name, part;
    };
    const Case cases[] = {
        {"Ann", "Ann"},
        {"Ann Lee", "Ann_Lee"},
        {"  Ann -- Lee!  ", "Ann_Lee"},
        {"../../etc/passwd", "etc_passwd"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"tab\there\nline", "tab_here_line"},
        {".hidden", "hidden"},
        {"\xC3\x89milie", "\xC3\x89milie"},                        // É
        {"\xE5\xB0\x8F\xE6\x9E\x97", "\xE5\xB0\x8F\xE6\x9E\x97"},  // two CJK letters
        {"\xF0\x9F\x90\xB3 Wal", "\xF0\x9F\x90\xB3_Wal"},          // a sign of four bytes, kept whole
        {"bad\xFF\xFE"
         "bytes",
         "bad_bytes"},           // not UTF-8
        {"cut\xE5\xB0", "cut"},  // a letter cut short
        {"x\xC3"
         "A",
         "x_A"},  // and what follows it kept
        {"", "player"},
        {"!!!", "player"},
        {std::string(60, 'a'), std::string(40, 'a')},
        {std::string(39, 'a') + "\xC3\x89", std::string(39, 'a')},  // never half a letter at the end
    };
    for (const Case& c : cases) EXPECT_EQ(content::FileNamePart(c.name), c.part) << c.name;
}

TEST(ReplayExportName, NamesTheLevelThePlayerAndTheScore) {
    EXPECT_EQ(content::ExportName(3, "Ann Lee", 1234), "Icefloe-level3-Ann_Lee-1234.ifr");
    EXPECT_EQ(content::ExportName(1, "", 0), "Icefloe-level1-player-0.ifr");
}

}  // namespace
