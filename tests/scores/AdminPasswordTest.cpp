// The administrator password as the build keeps it: a salted PBKDF2 hash, the same on the desktop
// (libcrypto) and in the page (LibTomCrypt), and the one-time conversion of a plain password line.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Icefloe.h"
#include "content/Game.h"
#include "engine/Configuration.h"
#include "engine/Files.h"
#include "scores/AdminPassword.h"
#include "support/Fixture.h"

namespace {

namespace password = icefloe::AdminPassword;

// PBKDF2-HMAC-SHA-256 of "passwd" with the salt "salt", one iteration (the published test vector):
// what the page computes must be what the packaging stored.
TEST(AdminPasswordTest, TheHashIsStandardPbkdf2) {
    EXPECT_EQ(password::Hash("passwd", "salt", 1),
              "pbkdf2-sha256$1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
}

TEST(AdminPasswordTest, OnlyThePasswordItselfMatchesAndADamagedHashMatchesNothing) {
    const std::string stored = password::Hash("Tusk-Ice9", "0123456789abcdef", 1000);
    struct Case {
        std::string typed, stored;
        bool matches;
    };
    const Case cases[] = {
        {"Tusk-Ice9", stored, true},
        {"tusk-Ice9", stored, false},
        {"Tusk-Ice9 ", stored, false},
        {"Tusk-Ice", stored, false},
        {"", stored, false},
        {std::string("Tusk-Ice9\0", 10), stored, false},
        {"Tusk-Ice9", "pbkdf2-sha1" + stored.substr(13), false},
        {"Tusk-Ice9", "pbkdf2-sha256$0$" + stored.substr(19), false},
        {"Tusk-Ice9", stored.substr(0, stored.size() - 2), false},
        {"Tusk-Ice9", stored + "$00", false},
        {"Tusk-Ice9", stored.substr(0, stored.size() - 1) + "g", false},
        {"Tusk-Ice9", "Tusk-Ice9", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(password::Matches(c.typed, c.stored), c.matches) << c.typed << " against " << c.stored;
        EXPECT_EQ(password::WellFormed(c.stored), c.stored == stored) << c.stored;
    }
}

TEST(AdminPasswordTest, EachHashHasItsOwnSaltAndNeverHoldsThePassword) {
    const std::string a = password::Hash("Tusk-Ice9"), b = password::Hash("Tusk-Ice9");
    EXPECT_NE(a, b);
    EXPECT_TRUE(password::Matches("Tusk-Ice9", a));
    EXPECT_TRUE(password::Matches("Tusk-Ice9", b));
    EXPECT_EQ(a.rfind("pbkdf2-sha256$" + std::to_string(password::Iterations) + "$", 0), 0u) << a;
    EXPECT_EQ(a.find("Tusk"), std::string::npos);
}

constexpr const char* kPlainFile =
    "# Settings of the build.\n"
    "database_key = W4lr8s\n"
    "\n"
    "# The administrator's password.\n"
    "  admin_password =  Tusk-Ice9  \n"
    "maker_url = https://www.example.com/icefloe\n";

// A file with the password in plain text is converted at its first start and then only read; the
// administrator's password still opens the view, and the file holds it no more.
TEST(AdminPasswordTest, APlainPasswordLineIsConvertedOnceAndKeepsWorking) {
    testing_support::TempDir dir;
    const std::string path = dir.file("icefloe.conf");
    ASSERT_TRUE(engine::files::WriteAtomic(path, kPlainFile));
    std::ostringstream err;
    const auto first = content::LoadBuildSettings("test", app::Icefloe(), path, dir.path(), err);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->Has(password::PlainKey));
    ASSERT_TRUE(first->Get(password::HashKey));
    EXPECT_TRUE(password::Matches("Tusk-Ice9", *first->Get(password::HashKey)));
    EXPECT_EQ(first->Get("maker_url"), "https://www.example.com/icefloe");

    const std::string converted = engine::files::Read(path).value_or("");
    EXPECT_EQ(converted.find("Tusk-Ice9"), std::string::npos) << converted;
    EXPECT_EQ(
        converted.rfind("# Settings of the build.\ndatabase_key = W4lr8s\n\n# The administrator's password.\n"
                        "admin_password_hash = pbkdf2-sha256$",
                        0),
        0u)
        << converted;
    EXPECT_NE(converted.find("\nmaker_url = https://www.example.com/icefloe\n"), std::string::npos);

    const auto second = content::LoadBuildSettings("test", app::Icefloe(), path, dir.path(), err);
    ASSERT_TRUE(second);
    EXPECT_EQ(engine::files::Read(path), converted) << "converted once";
    EXPECT_EQ(second->Get(password::HashKey), first->Get(password::HashKey));
    EXPECT_EQ(err.str(), "");
}

// The packaged settings (the desktop's icefloe.conf, and so the page's icefloe.data) hold only the
// hash of the password that the source settings name.
TEST(AdminPasswordTest, ThePackagedSettingsHoldOnlyTheHash) {
    std::string error;
    const auto source = engine::Configuration::Load(ICEFLOE_SOURCE_DIR "/config/icefloe.conf", error);
    ASSERT_TRUE(source) << error;
    const auto plain = source->Get(password::PlainKey);
    ASSERT_TRUE(plain && !plain->empty());
    const auto packagedText = engine::files::Read(ICEFLOE_BINARY_DIR "/share/icefloe/icefloe.conf");
    ASSERT_TRUE(packagedText);
    EXPECT_EQ(packagedText->find(*plain), std::string::npos);
    const auto packaged = engine::Configuration::Parse(*packagedText, "icefloe.conf", error);
    ASSERT_TRUE(packaged) << error;
    EXPECT_FALSE(packaged->Has(password::PlainKey));
    ASSERT_TRUE(packaged->Get(password::HashKey));
    EXPECT_TRUE(password::Matches(*plain, *packaged->Get(password::HashKey)));
}

}  // namespace
