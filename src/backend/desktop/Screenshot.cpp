/*
 * Encodes RGBA pixels as a PNG in memory, then hands the complete bytes to the engine's atomic
 * write, so a failed encoding leaves the file at the path untouched.
 */
#include "backend/desktop/Screenshot.h"

#include <stb_image_write.h>

#include "engine/Files.h"

namespace desktop {

namespace {
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

bool WritePng(const std::string& path, const std::vector<unsigned char>& pixels, int width, int height,
              std::string& error) {
    // Widening before the product avoids int overflow; 2 x 2 pixels need 16 bytes.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "there is no frame to save";
        return false;
    }
    std::string png;
    if (!stbi_write_png_to_func(Append, &png, width, height, 4, pixels.data(), width * 4)) {
        error = "the picture could not be encoded";
        return false;
    }
    if (!engine::files::WriteAtomic(path, png)) {
        error = "the file cannot be written";
        return false;
    }
    return true;
}

}  // namespace desktop
