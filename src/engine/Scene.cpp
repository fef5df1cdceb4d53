/*
 * Keeps the table of scene builders and the list of loaded-callbacks, and passes load requests and
 * active-scene queries to EngineInternals. Both Register overloads store the same kind of
 * coroutine builder, so a load needs to handle only one form.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/EngineInternals.h"
#include "engine/GameObject.h"

namespace engine {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

// Defined here because destroying objects_ needs the full GameObject type, which the header only
// declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

void SceneManager::Register(int index, std::string name, SceneBuilder builder) {
    builders_[index] = Entry{std::move(name), std::move(builder)};
}

namespace {
// The builder is taken by value so that the coroutine frame holds its own copy. Nothing runs until
// the first Step(), which then does the whole build and returns false.
SceneBuild RunOnce(std::function<void(Scene&)> builder, Scene& scene) {
    builder(scene);
    co_return;
}
}  // namespace

void SceneManager::Register(int index, std::string name, std::function<void(Scene&)> builder) {
    // The explicit SceneBuilder picks the other overload; a bare lambda would convert to either
    // function type and make the call ambiguous.
    Register(index, std::move(name),
             SceneBuilder([builder = std::move(builder)](Scene& scene) { return RunOnce(builder, scene); }));
}

const std::string& SceneManager::NameOf(int index) const {
    static const std::string none;
    auto it = builders_.find(index);
    return it == builders_.end() ? none : it->second.name;
}

void SceneManager::LoadScene(int index) {
    EngineInternals::RequestLoad(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    return EngineInternals::RequestLoadAsync(index);
}

Scene& SceneManager::GetActiveScene() const {
    return EngineInternals::ActiveScene();
}

uint64_t SceneManager::AddSceneLoaded(LoadedCallback callback) {
    // Ids start at 1 and count up, so removing one callback never changes which callback another
    // id names.
    const uint64_t id = nextCallbackId_++;
    loadedCallbacks_.emplace_back(id, std::move(callback));
    return id;
}

void SceneManager::RemoveSceneLoaded(uint64_t id) {
    std::erase_if(loadedCallbacks_, [&](const auto& entry) { return entry.first == id; });
}

SceneManager& Scenes::Manager() {
    return Engine::Current().scenes();
}

int Scenes::ActiveIndex() {
    return Manager().GetActiveScene().buildIndex();
}

}  // namespace engine
