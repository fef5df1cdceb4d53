/*
 * Keeps one program-wide map of pictures, built on first use, which registration fills and lookups
 * and the sorted name list read.
 */
#include "engine/Pictures.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, Picture, std::less<>>& Registry() {
    static std::map<std::string, Picture, std::less<>> pictures;
    return pictures;
}
}  // namespace

void Pictures::Register(std::string name, Picture picture) {
    Registry()[std::move(name)] = std::move(picture);
}

// Map entries stay put, so the pointer survives later registrations; registering the same name
// again replaces the picture it points to.
const Picture* Pictures::Find(std::string_view name) {
    const auto& pictures = Registry();
    const auto it = pictures.find(name);
    return it == pictures.end() ? nullptr : &it->second;
}

std::vector<std::string> Pictures::Names() {
    std::vector<std::string> names;
    for (const auto& [name, picture] : Registry()) names.push_back(name);
    return names;
}

}  // namespace engine
