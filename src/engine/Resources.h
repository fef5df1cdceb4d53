// Object templates registered under resource paths, and creating instances of them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

// A template: builds an object's components and children onto a fresh root object.
struct Prefab {
    std::string path;  // "Prefabs/Collectibles/FatItem"
    std::string name;  // name of the root object
    std::function<void(GameObject& root)> build;
    Vector3 position;  // the template's own placement
    Quaternion rotation;
};

class Resources {
  public:
    // Registers a template; a second registration under the same path replaces the first.
    static const Prefab& Register(std::string path, std::function<void(GameObject&)> build,
                                  Vector3 position = {}, Quaternion rotation = {});
    static const Prefab* Load(const std::string& path);
    // Every template whose path lies under `folder` ("Prefabs/Collectibles"), ordered by path.
    static std::vector<const Prefab*> LoadAll(const std::string& folder);
};

// A new object from the template, at a world position and rotation, optionally under a parent.
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent = nullptr);
// A new object from the template under `parent`, placed by the template's own position and rotation
// relative to the parent (or in the world when there is no parent).
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);

class PrefabRegistry {
  public:
    const Prefab& Register(Prefab prefab);
    const Prefab* Find(const std::string& path) const;
    std::vector<const Prefab*> Under(const std::string& folder) const;

  private:
    std::map<std::string, std::unique_ptr<Prefab>> prefabs_;
};

}  // namespace engine
