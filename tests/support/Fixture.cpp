/*
 * Gives tests a temporary folder that lives as long as its object, and a log sink that copies
 * lines until its object goes.
 */
#include "support/Fixture.h"

#include <cstdlib>

namespace testing_support {

TempDir::TempDir() {
    // mkdtemp overwrites the X's in place, so path_ is taken after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "icefloe-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing from a destructor.
    std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture()
    : id_(engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
          lines.emplace_back(level, std::string(text));
      })) {}

LogCapture::~LogCapture() {
    engine::Log::RemoveSink(id_);
}

bool LogCapture::Contains(const std::string& text) const {
    for (const auto& [level, line] : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace testing_support
