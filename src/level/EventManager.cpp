/*
 * Delivers named events through a hash table of listener lists owned by the scene's bus. The
 * static calls first fetch the bus through instance(), then look up the list by name; only
 * StartListening creates one. Handlers may subscribe, unsubscribe or trigger again while a trigger
 * runs. To allow that, a running list only grows: removals are marked with a trigger number and
 * swept out when the last trigger on that list ends.
 */
#include "level/EventManager.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace icefloe {

namespace {
// The largest possible number, so the skip test in TriggerEvent fails for a live entry.
constexpr uint64_t kLive = std::numeric_limits<uint64_t>::max();
}

engine::Ref<EventManager> EventManager::eventManager;

size_t ListenerList::liveCount() const {
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.removedFrom == kLive; }));
}

void ListenerList::Compact() {
    std::erase_if(entries, [](const Entry& e) { return e.removedFrom != kLive; });
    hasRemoved = false;
}

// Linear probing: returns the slot holding the name, or the empty slot where it belongs. The mask
// needs a power of two as size, which 32 and doubling keep. With 32 slots, hash 70 starts at 6 and
// goes on to 7; after 31 comes 0. The loop ends because FindOrAdd keeps at least half the slots
// empty.
size_t EventDictionary::Probe(const EventName& name) const {
    const size_t mask = slots_.size() - 1;
    const std::string_view text = name.view();
    for (size_t i = name.hash() & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (!s.list) return i;
        if (s.hash == name.hash() && (s.literal == text.data() || s.name == text)) return i;
    }
}

ListenerList* EventDictionary::Find(const EventName& name) const { return slots_[Probe(name)].list.get(); }

ListenerList& EventDictionary::FindOrAdd(const EventName& name) {
    // Must come before Probe, since growing moves the slots. With 16 names in 32 slots, 17 * 2 =
    // 34 exceeds 32 and the table doubles.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Slot& s = slots_[Probe(name)];
    if (!s.list) {
        s.hash = name.hash();
        s.name = std::string(name.view());
        // Only a literal's address is kept, as the buffer of a runtime string may be freed or
        // reused.
        s.literal = name.isLiteral() ? name.view().data() : nullptr;
        s.list = std::make_unique<ListenerList>();
        ++count_;
    } else if (!s.literal && name.isLiteral()) {
        s.literal = name.view().data();
    }
    return *s.list;
}

void EventDictionary::Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (Slot& s : old) {
        if (!s.list) continue;
        size_t i = s.hash & mask;
        while (slots_[i].list) i = (i + 1) & mask;
        // Only the pointer to the list moves, so a trigger holding that list is undisturbed when
        // its handler adds a new name.
        slots_[i] = std::move(s);
    }
}

EventManager* EventManager::instance() {
    if (EventManager* bus = eventManager.get()) return bus;
    EventManager* found = engine::FindObjectOfType<EventManager>();
    eventManager = found;
    if (!found) {
        engine::Log::Error("An active EventManager component must be present on a scene object of this scene.");
        return nullptr;
    }
    found->Init();
    return found;
}

void EventManager::Init() {
    if (!eventDictionary) eventDictionary = std::make_unique<EventDictionary>();
}

void EventManager::StartListening(EventName eventName, Listener listener) {
    EventManager* bus = instance();
    if (!bus) return;
    bus->eventDictionary->FindOrAdd(eventName).entries.push_back({listener, kLive});
}

void EventManager::StopListening(EventName eventName, Listener listener) {
    if (!eventManager) return;  // no bus yet, or it went with its scene
    EventManager* bus = instance();
    if (!bus) return;
    ListenerList* list = bus->eventDictionary->Find(eventName);
    if (!list) return;
    // Erasing shifts later entries, which would upset the index of a running trigger.
    if (list->activeTriggers == 0) {
        std::erase_if(list->entries, [&](const ListenerList::Entry& e) { return e.listener == listener; });
        return;
    }
    // A trigger is running through this list: it still calls the listener, later triggers do not.
    for (auto& e : list->entries)
        if (e.removedFrom == kLive && e.listener == listener) {
            // Unsubscribed during trigger 7, the entry gets 8: trigger 7 still calls it, a nested
            // trigger 8 skips it.
            e.removedFrom = bus->triggerCount_ + 1;
            list->hasRemoved = true;
        }
}

void EventManager::TriggerEvent(EventName eventName) {
    EventManager* bus = instance();
    if (!bus) return;
    engine::trace::Event(eventName.view());
    ListenerList* list = bus->eventDictionary->Find(eventName);
    if (!list) return;
    const uint64_t id = ++bus->triggerCount_;
    ++list->activeTriggers;
    // Listeners subscribed during this trigger stand beyond `count`: they count from the next one.
    const size_t count = list->entries.size();
    for (size_t i = 0; i < count; ++i) {
        const ListenerList::Entry& e = list->entries[i];
        if (id >= e.removedFrom) continue;
        const Listener call = e.listener;  // the list may grow while the handler runs
        call();
    }
    // With nested triggers on one list, only the outermost reaches zero and may compact.
    if (--list->activeTriggers == 0 && list->hasRemoved) list->Compact();
}

}  // namespace icefloe
