// The level's event bus: components announce named events, and every handler subscribed to a name is
// called at once, in subscription order, inside the trigger. Events carry no data.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace icefloe {

// An event name with its hash; names written as literals are hashed when the game is compiled.
class EventName {
public:
    template <size_t N>
    consteval EventName(const char (&literal)[N]) : text_(literal, N - 1), hash_(Hash(text_)), literal_(true) {}
    EventName(const std::string& name) : text_(name), hash_(Hash(text_)) {}
    explicit EventName(std::string_view name) : text_(name), hash_(Hash(text_)) {}

    std::string_view view() const { return text_; }
    uint64_t hash() const { return hash_; }
    bool isLiteral() const { return literal_; }

    static constexpr uint64_t Hash(std::string_view s) {
        uint64_t h = 14695981039346656037ull;  // FNV-1a
        for (char c : s) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        return h;
    }

private:
    std::string_view text_;
    uint64_t hash_;
    bool literal_ = false;
};

// A handler: a receiver component and one of its methods. Two listeners are the same when both the
// receiver and the method are, however they were made.
class Listener {
public:
    template <class T>
    Listener(T* receiver, void (T::*handler)()) : receiver_(receiver), thunk_(&Call<T>) {
        static_assert(sizeof(handler) == sizeof(method_), "member function pointers have one size");
        std::memcpy(method_, &handler, sizeof(method_));
    }
    void operator()() const { thunk_(receiver_, method_); }
    bool operator==(const Listener& o) const {
        return receiver_ == o.receiver_ && thunk_ == o.thunk_ && std::memcmp(method_, o.method_, sizeof(method_)) == 0;
    }

private:
    struct Probe {
        void f();
    };
    using Thunk = void (*)(void*, const unsigned char*);
    template <class T>
    static void Call(void* receiver, const unsigned char* method) {
        void (T::*handler)();
        std::memcpy(&handler, method, sizeof(handler));
        (static_cast<T*>(receiver)->*handler)();
    }
    void* receiver_;
    Thunk thunk_;
    alignas(void*) unsigned char method_[sizeof(void (Probe::*)())];
};

// One event name's listeners, in subscription order (the same listener may stand in it twice).
class ListenerList {
public:
    struct Entry {
        Listener listener;
        // Triggers with this number or later skip the entry: it was unsubscribed while a trigger ran.
        uint64_t removedFrom;
    };
    std::vector<Entry> entries;
    int activeTriggers = 0;
    bool hasRemoved = false;

    size_t liveCount() const;
    void Compact();
};

// The map from event name to listener list.
class EventDictionary {
public:
    ListenerList* Find(const EventName& name) const;
    ListenerList& FindOrAdd(const EventName& name);
    size_t size() const { return count_; }

private:
    struct Slot {
        uint64_t hash = 0;
        const char* literal = nullptr;  // the text of a literal name, compared by address first
        std::string name;
        std::unique_ptr<ListenerList> list;  // stable while the table grows
    };
    size_t Probe(const EventName& name) const;
    void Grow();
    std::vector<Slot> slots_ = std::vector<Slot>(32);
    size_t count_ = 0;
};

class EventManager : public engine::Component {
public:
    // The bus of the current scene, found, cached and initialised on first use; nullptr (with an error
    // in the log) when the scene has no active bus.
    static EventManager* instance();
    void Init();

    static void StartListening(EventName eventName, Listener listener);
    static void StopListening(EventName eventName, Listener listener);
    static void TriggerEvent(EventName eventName);

    std::unique_ptr<EventDictionary> eventDictionary;
    // The cached bus of the current scene; empties itself when that bus is destroyed with its scene.
    static engine::Ref<EventManager> eventManager;

private:
    uint64_t triggerCount_ = 0;
};

}  // namespace icefloe
