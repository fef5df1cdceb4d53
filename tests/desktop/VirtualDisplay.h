// A virtual X display (Xvfb, 1920x1200 unless a test asks for another screen) for the tests that open
// windows; one of each size for the whole test program, ended with it.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace desktop_testing {

// Starts the display on first use and points DISPLAY at it. Returns an empty string, or why there
// is no display (the caller skips its test with that message).
std::string UseVirtualDisplay();
// The same with a screen of `width` x `height` (SDL must not be running: it reads DISPLAY as it starts).
std::string UseVirtualDisplay(int width, int height);

// Under CI=true, where the set-up installs everything the tests need, a test that cannot run here
// fails instead of passing as skipped.
bool CannotRunFails();

}  // namespace desktop_testing

// Skips the test (or, under CI=true, fails it) for the reason given.
#define SKIP_TEST_BECAUSE(why)                                                  \
    do {                                                                        \
        if (desktop_testing::CannotRunFails())                                  \
            FAIL() << (why) << " (under CI=true a test that cannot run fails)"; \
        else                                                                    \
            GTEST_SKIP() << (why);                                              \
    } while (false)
