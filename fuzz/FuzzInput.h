// What every fuzz target shares: the input as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A property the target checks; a broken one stops the run like a crash, with the reason.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            __builtin_printf("fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            __builtin_trap();                                                                    \
        }                                                                                        \
    } while (0)

}  // namespace fuzzing
