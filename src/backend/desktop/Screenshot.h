// Writes a frame as a PNG picture.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// `pixels` are RGBA, top row first. Writes atomically (a temporary file renamed into place); false
// with `error` set if the picture could not be written.
bool WritePng(const std::string& path, const std::vector<unsigned char>& pixels, int width, int height,
              std::string& error);

}  // namespace desktop
