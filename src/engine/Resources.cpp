/*
 * Stores object templates by path and builds instances from them. Resources forwards to the
 * current engine's PrefabRegistry, so an engine must exist before anything is registered or
 * loaded. Both Instantiate overloads end in Build, which creates the root, lets the template fill
 * it and then places it.
 */
#include "engine/Resources.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Trace.h"

namespace engine {

const Prefab& PrefabRegistry::Register(Prefab prefab) {
    auto owned = std::make_unique<Prefab>(std::move(prefab));
    const Prefab& ref = *owned;
    // The registry owns the template on the heap, so the returned reference survives later
    // insertions. Registering the same path again destroys the earlier Prefab, and pointers to it
    // from Find or Load end with it.
    prefabs_[ref.path] = std::move(owned);
    return ref;
}

const Prefab* PrefabRegistry::Find(const std::string& path) const {
    auto it = prefabs_.find(path);
    return it == prefabs_.end() ? nullptr : it->second.get();
}

std::vector<const Prefab*> PrefabRegistry::Under(const std::string& folder) const {
    std::vector<const Prefab*> out;
    // The closing slash keeps "Prefabs/Col" from matching "Prefabs/Collectibles/FatItem". An empty
    // folder gives an empty prefix, which matches every path.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (auto it = prefabs_.lower_bound(prefix); it != prefabs_.end(); ++it) {
        // Paths are sorted, so those sharing the prefix stand together and the first mismatch ends
        // the search.
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        out.push_back(it->second.get());
    }
    return out;
}

const Prefab& Resources::Register(std::string path, std::function<void(GameObject&)> build, Vector3 position,
                                  Quaternion rotation) {
    const size_t slash = path.rfind('/');
    // The name is taken before path is moved from below: "Prefabs/Collectibles/FatItem" gives
    // "FatItem".
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return Engine::Current().prefabs().Register(
        Prefab{std::move(path), std::move(name), std::move(build), position, rotation});
}

const Prefab* Resources::Load(const std::string& path) {
    return Engine::Current().prefabs().Find(path);
}

std::vector<const Prefab*> Resources::LoadAll(const std::string& folder) {
    return Engine::Current().prefabs().Under(folder);
}

namespace {
GameObject* Build(const Prefab& prefab, GameObject* parent, bool worldPose, const Vector3& position,
                  const Quaternion& rotation) {
    Engine& engine = Engine::Current();
    engine.BeginBuild();
    GameObject& root = GameObject::Create(prefab.name, parent);
    if (prefab.build) prefab.build(root);
    // Placing the root after the template's build function overrides any pose that function gave
    // it, and lets the observer below see the final position.
    if (worldPose) {
        root.transform().SetPositionAndRotation(position, rotation);
    } else {
        root.transform().SetLocalPosition(prefab.position);
        root.transform().SetLocalRotation(prefab.rotation);
    }
    engine.EndBuild();
    if (auto* observer = trace::observer(); observer && root.scene().isLoaded())
        observer->OnSpawn(root.name(), root.transform().position());
    return &root;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent) {
    return Build(prefab, parent, true, position, rotation);
}

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    return Build(prefab, parent, false, {}, {});
}

}  // namespace engine
