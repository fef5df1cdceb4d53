// A virtual X display (Xvfb, 1920x1200) for the tests that open windows; the same one for the whole
// test program, ended with it.
#pragma once

#include <string>

namespace desktop_testing {

// Starts the display on first use and points DISPLAY at it. Returns an empty string, or why there
// is no display (the caller skips its test with that message).
std::string UseVirtualDisplay();

}  // namespace desktop_testing
