// What a program tells the engine and the backend about itself when it starts: the name the player
// reads, the folder and file names it keeps its things under on the player's machine, and its window's
// icon. The engine and the backend have no names of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A picture as pixels: rows from the top, each pixel red, green, blue and alpha in a word's bytes from
// the lowest up.
struct PixelPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool empty() const {
        return width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height);
    }
    bool operator==(const PixelPicture&) const = default;
};

struct AppDescription {
    std::string name;            // as the player reads it: the window's title
    std::string folderName;      // the data folder in the user's, the packaged assets in the installation's
    std::string configFileName;  // the build's configuration file, beside the packaged assets
    std::string configVariable;  // the environment variable that names another configuration file
    PixelPicture icon;           // the window's icon; empty: the system's own
};

}  // namespace engine
