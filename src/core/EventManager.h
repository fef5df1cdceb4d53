// The level's event bus: components announce named events, and every handler subscribed to a name is
// called at once, in subscription order, inside the trigger. Events carry no data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Trace.h"

namespace icefloe {

// An event name with its hash; names written as literals are hashed when the game is compiled. Two
// words, so that it travels in registers: the text (NUL-terminated) and the hash, whose lowest bit
// says whether the text is a literal (whose address then identifies it). The game's names are the
// constants of core/Events.h: no text turns into a name by itself, so a mistyped one does not compile.
class EventName {
  public:
    template <size_t N>
    explicit consteval EventName(const char (&literal)[N]) : text_(literal), hash_(Hash(literal) | 1u) {}
    // A name made at run time (a script's); the string must outlive the call it is passed to.
    explicit EventName(const std::string& name)
        : text_(name.c_str()), hash_(Hash(name.c_str()) & ~uint64_t{1}) {}

    const char* c_str() const { return text_; }
    std::string_view view() const { return text_; }
    uint64_t hash() const { return hash_ & ~uint64_t{1}; }
    bool isLiteral() const { return hash_ & 1u; }

    static constexpr uint64_t Hash(const char* s) {
        uint64_t h = 14695981039346656037ull;  // FNV-1a
        for (; *s; ++s) {
            h ^= static_cast<unsigned char>(*s);
            h *= 1099511628211ull;
        }
        return h;
    }

  private:
    const char* text_;
    uint64_t hash_;
};

// A handler: a receiver component and one of its methods. Two listeners are the same when both the
// receiver and the method are, however they were made.
class Listener {
  public:
    using Method = void (engine::Component::*)();
    template <class T>
    Listener(T* receiver, void (T::*handler)()) : receiver_(receiver), method_(static_cast<Method>(handler)) {
        static_assert(std::is_base_of_v<engine::Component, T>, "listeners are components");
    }
    void operator()() const { (receiver_->*method_)(); }
    bool operator==(const Listener& o) const { return receiver_ == o.receiver_ && method_ == o.method_; }

  private:
    engine::Component* receiver_;
    Method method_;
};

// One event name's listeners, in subscription order (the same listener may stand in it twice).
// While a trigger runs through the list its entries never move: subscriptions made meanwhile wait in
// `added`, and unsubscribed entries are only marked, until the outermost trigger is done.
class ListenerList {
  public:
    struct Entry {
        Listener listener;
        // Triggers numbered from this on skip the entry (it was unsubscribed while a trigger ran).
        uint64_t removedFrom;
    };
    static constexpr uint64_t kLive = ~uint64_t{0};

    struct Added {
        Entry entry;
        uint64_t from;  // the first trigger that calls it
    };
    std::vector<Entry> entries;
    std::vector<Added> added;
    int activeTriggers = 0;
    bool changed = false;

    size_t liveCount() const;
    void Settle();
};

// The map from event name to listener list.
class EventDictionary {
  public:
    ListenerList* Find(EventName name) const {
        const uint64_t hash = name.hash();
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.list) return nullptr;
            if (s.hash == hash && (s.literal == name.c_str() || s.name == name.c_str())) return s.list.get();
        }
    }
    ListenerList& FindOrAdd(EventName name);
    size_t size() const { return count_; }

  private:
    struct Slot {
        uint64_t hash = 0;
        const char* literal = nullptr;       // the text of a literal name, compared by address first
        std::unique_ptr<ListenerList> list;  // stable while the table grows
        std::string name;
    };
    void Grow();
    std::vector<Slot> slots_ = std::vector<Slot>(32);
    size_t mask_ = 31;
    size_t count_ = 0;
};

class EventManager : public engine::Component {
  public:
    // The bus of the current scene, found, cached and initialised on first use; nullptr (with an error
    // in the log) when the scene has no active bus.
    static EventManager* instance() { return eventManager ? eventManager : FindBus(); }
    ~EventManager() override;
    void Init();

    static void StartListening(EventName eventName, Listener listener);
    static void StopListening(EventName eventName, Listener listener);
    static void TriggerEvent(EventName eventName) {
        EventManager* bus = instance();
        if (!bus) return;
        if (engine::TraceObserver* o = engine::trace::observer()) o->OnEvent(eventName.view());
        if (ListenerList* list = bus->eventDictionary->Find(eventName)) bus->Run(*list);
    }

    std::optional<EventDictionary> eventDictionary;
    // The cached bus of the current scene; the bus empties it when it is destroyed with its scene.
    static EventManager* eventManager;

  private:
    static EventManager* FindBus();
    void Run(ListenerList& list);
    void RunAdded(ListenerList& list, uint64_t id);
    uint64_t triggerCount_ = 0;
};

}  // namespace icefloe
