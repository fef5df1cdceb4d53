/*
 * Creates scene objects, looks them up by name or tag, and carries changes of active state and
 * destruction requests to the engine. A new object is owned by its scene's list, while parent and
 * child transforms point at each other without owning. Every lookup filters the same list from
 * AllObjects(). SetActive changes an object's own flag, and RefreshActive then derives the
 * effective flags of the hierarchy below before any component is told.
 */
#include "engine/GameObject.h"

#include "engine/EngineInternals.h"
#include "engine/Scene.h"
#include "engine/Trace.h"

namespace engine {

GameObject::GameObject(std::string name, Scene& scene)
    : name_(std::move(name)), scene_(&scene), transform_(*this) {}

// Popping from the back fixes the order; the vector's own destructor promises none.
GameObject::~GameObject() {
    // Components go first, newest first, while the object is still whole.
    while (!components_.empty()) components_.pop_back();
}

std::string GameObject::path() const {
    std::string path = name_;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    Engine& engine = Engine::Current();
    Scene& scene = parent ? *parent->scene_ : engine.CreationScene();
    // The constructor is private, so std::make_unique could not call it.
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject& object = *owned;
    scene.objects_.push_back(std::move(owned));
    if (parent) {
        object.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&object.transform_);
        // Copied directly, without RefreshActive: the object has no components yet, so there is
        // nobody to tell. Its activeSelf stays true, so under an inactive parent it becomes active
        // together with that parent.
        object.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return object;
}

GameObject* GameObject::Find(std::string_view name) {
    // The first match in list order wins. An object queued for destruction is still listed but no
    // longer counts as found.
    for (GameObject* o : AllObjects())
        if (o->activeInHierarchy_ && !o->destroyQueued_ && o->name_ == name) return o;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* o : AllObjects())
        if (o->activeInHierarchy_ && !o->destroyQueued_ && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* o : AllObjects())
        if (o->activeInHierarchy_ && !o->destroyQueued_ && o->tag_ == tag) out.push_back(o);
    return out;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The back pointer and the list entry must both be in place before the engine hears of the
    // component.
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    EngineInternals::ComponentAdded(c);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (auto* observer = trace::observer(); observer && scene_->isLoaded()) observer->OnActive(name_, value);
    RefreshActive();
}

void GameObject::RefreshActive() {
    // First settle the flags of the whole hierarchy, then let the components know, parents first.
    struct Change {
        GameObject* object;
        bool active;
    };
    std::vector<Change> changes;
    auto visit = [&](auto& self, GameObject& o, bool parentActive) -> void {
        // An object is active only if its parent is and its own flag is set, so a child switched
        // off by itself stays off when its parent comes back.
        const bool now = parentActive && o.activeSelf_;
        if (now != o.activeInHierarchy_) {
            o.activeInHierarchy_ = now;
            changes.push_back({&o, now});
        }
        for (Transform* child : o.transform_.children_) self(self, child->gameObject(), now);
    };
    const Transform* parent = transform_.parent_;
    visit(visit, *this, parent ? parent->gameObject().activeInHierarchy_ : true);
    // A dead object still gets its flags settled, but its components are not told.
    if (changes.empty() || dead_) return;
    std::vector<Ref<GameObject>> refs;
    refs.reserve(changes.size());
    for (const Change& c : changes) refs.emplace_back(c.object);
    for (size_t i = 0; i < changes.size(); ++i) {
        // Handling one entry may destroy a later object or switch it again. The Ref then gives
        // null or the flag no longer matches, and the outdated entry is skipped.
        GameObject* o = refs[i].get();
        if (!o || o->dead_ || o->activeInHierarchy_ != changes[i].active) continue;
        if (changes[i].active)
            EngineInternals::ObjectActivated(*o);
        else
            EngineInternals::ObjectDeactivated(*o);
    }
}

void GameObject::SendMessage(std::string_view method) {
    bool received = false;
    // Goes by index and rereads the size, so a component added by a handler neither breaks the
    // loop nor is missed.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyQueued_ && c->OnMessage(method)) received = true;
    }
    if (!received) Log::Warning("\"" + name_ + "\" has no method " + std::string(method));
}

void Destroy(GameObject* object, float delay) {
    if (object) EngineInternals::QueueDestroy(*object, delay);
}

void Destroy(Component* component) {
    if (component) EngineInternals::QueueDestroy(*component);
}

void DontDestroyOnLoad(GameObject& object) {
    EngineInternals::MakePersistent(object);
}

std::vector<GameObject*> AllObjects() {
    return Engine::Current().LoadedObjects();
}

}  // namespace engine
