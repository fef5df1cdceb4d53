// The form's text checks: the e-mail rule, emptiness and the final score's number.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scores/HighScoreService.h"

namespace {

using icefloe::HighScoreService;

TEST(EmailTest, TheRuleOnATableOfAddresses) {
    struct Case {
        const char* address;
        bool valid;
    };
    const Case cases[] = {
        {"ann@ice.no", true},
        {"a.b-c_d@ice-floe.com", true},
        {"ann@ice.co.uk", true},
        {"ann@a-very-long-first-label-with-hyphens-in-it.org", true},
        {"ann@ice_floe.no", true},         // the underscore is connector punctuation
        {"a\u203Fb@ice.no", true},         // so is the undertie
        {"zo\u00EB@eisscholle.de", true},  // letters of any script
        {"\u0410\u043D\u043D\u0430@\u043B\u0451\u0434.\u0440\u0444", true},
        {"ann@ice.c\u0308o", true},      // a combining mark counts as a word character
        {"ann@ice.\u0661\u0662", true},  // so does any decimal digit
        {".-@-.no", true},
        {"ann+x@ice.no", false},        // a plus sign before "@"
        {"ann@ice.info", false},        // a final label of four letters
        {"ann@ice.abcdef.com", false},  // a second label of six letters
        {"ann@ice.c", false},
        {"ann@ice.co.u", false},
        {"ann@ice.no.", false},
        {"ann@ice..no", false},
        {"ann@ice.c-o", false},
        {"ann@ice", false},
        {"ann@.no", false},
        {"@ice.no", false},
        {"ann@@ice.no", false},
        {"ann ice@ice.no", false},
        {"ann@ice.no ", false},
        {"ann@ice.no\n", false},         // the rule runs to the end of the text
        {"ann@ice.n\U0001F40B", false},  // a symbol is no word character
        {"ann\xFF@ice.no", false},       // not UTF-8
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HighScoreService::isValidEmail(std::string(c.address)), c.valid) << c.address;
    EXPECT_FALSE(HighScoreService::isValidEmail(std::nullopt));
    EXPECT_FALSE(HighScoreService::isValidEmail(std::string(100000, 'a') + "@ice.no!"))
        << "a long text is no trouble";
}

TEST(EmailTest, EmptinessAndTheFinalScore) {
    EXPECT_TRUE(HighScoreService::isEmpty(std::nullopt));
    EXPECT_TRUE(HighScoreService::isEmpty(std::string()));
    EXPECT_FALSE(HighScoreService::isEmpty(std::string("  "))) << "spaces are characters";

    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"12", 12},     {" 7 ", 7},  {"+3", 3},   {"-4", -4},  {"0", 0},    {"2147483647", 2147483647},
        {"", {}},       {"1.5", {}}, {"12a", {}}, {"+-1", {}}, {"--1", {}}, {"2147483648", {}},
        {"\u0663", {}}, {"1 2", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HighScoreService::ParseScore(std::string(c.text)), c.value) << c.text;
    EXPECT_EQ(HighScoreService::ParseScore(std::nullopt), std::nullopt);
}

}  // namespace
