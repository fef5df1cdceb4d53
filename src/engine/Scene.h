// Scenes by index, built by registered builders; loaded at once or asynchronously.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

class Scene {
  public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    // Every object of the scene in creation order, children included.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> GetRootGameObjects() const;

  private:
    friend class Engine;
    friend class GameObject;
    int buildIndex_;
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingAwake_;  // created before the scene was activated
};

// What a scene builder returns: a coroutine that builds the scene and may `co_yield` its progress
// (0 to 1) between stages, so that an asynchronous load spreads the work over several frames.
class SceneBuild {
  public:
    struct promise_type {
        float progress = 0;
        SceneBuild get_return_object() { return SceneBuild(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(float p) noexcept {
            progress = p;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    SceneBuild() = default;
    SceneBuild(SceneBuild&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    SceneBuild& operator=(SceneBuild&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~SceneBuild() {
        if (handle_) handle_.destroy();
    }
    // Runs the next stage; false once the build is complete.
    bool Step() {
        if (!handle_ || handle_.done()) return false;
        handle_.resume();
        return !handle_.done();
    }
    float progress() const { return handle_ ? handle_.promise().progress : 1.0f; }

  private:
    explicit SceneBuild(Handle h) : handle_(h) {}
    Handle handle_;
};

using SceneBuilder = std::function<SceneBuild(Scene&)>;

// The state of an asynchronous scene load.
class AsyncOperation {
  public:
    // 0 to 0.9 while the scene builds, then 1 once it has been activated.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false the built scene waits at 0.9 instead of replacing the current one.
    bool allowSceneActivation = true;

  private:
    friend class Engine;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
  public:
    // Registers the builder of scene `index`.
    void Register(int index, std::string name, SceneBuilder builder);
    // Convenience for builders that finish in one go.
    void Register(int index, std::string name, std::function<void(Scene&)> builder);
    bool Has(int index) const { return builders_.count(index) != 0; }
    const std::string& NameOf(int index) const;

    // Replaces the active scene with scene `index` at the end of this frame.
    void LoadScene(int index);
    // Builds scene `index` over the coming frames and activates it when it is complete.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);

    Scene& GetActiveScene() const;

    // Called after a scene has replaced the previous one and woken up (before its first Start).
    using LoadedCallback = std::function<void(Scene&)>;
    uint64_t AddSceneLoaded(LoadedCallback callback);
    void RemoveSceneLoaded(uint64_t id);

  private:
    friend class Engine;
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    std::map<int, Entry> builders_;
    std::vector<std::pair<uint64_t, LoadedCallback>> loadedCallbacks_;
    uint64_t nextCallbackId_ = 1;
};

// The scene list of the running engine, as the game uses it: which scene is on, and loading another.
// (The game needs no more of engine/Engine.h than this.)
class Scenes {
  public:
    // The scene index of the active scene.
    static int ActiveIndex();
    static SceneManager& Manager();
    static void Load(int index) { Manager().LoadScene(index); }
    static std::shared_ptr<AsyncOperation> LoadAsync(int index) { return Manager().LoadSceneAsync(index); }
};

}  // namespace engine
