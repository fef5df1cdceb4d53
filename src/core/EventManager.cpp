/*
 * An event bus that maps names to lists of listeners and lets handlers subscribe, unsubscribe and
 * trigger again while a trigger is running. Each run takes the next number from triggerCount_, and
 * entries carry numbers that tell which runs may call them. While a list is running, its entries
 * are only marked and new ones wait in `added`; the outermost run merges both at its end.
 */
#include "core/EventManager.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace icefloe {

EventManager* EventManager::eventManager = nullptr;

EventManager::~EventManager() {
    if (eventManager == this) eventManager = nullptr;
}

// If a handler of run 5 unsubscribes a listener, that listener gets removedFrom = 6: run 5 still
// calls it, as 5 < 6, but a nested run 6 does not.
void EventManager::Run(ListenerList& list) {
    const uint64_t id = ++triggerCount_;
    ++list.activeTriggers;
    // The entries stay where they are while the handlers run (see ListenerList).
    for (const ListenerList::Entry& e : list.entries)
        if (id < e.removedFrom) e.listener();
    if (!list.added.empty()) RunAdded(list, id);
    // Only the outermost run may settle the list, as a nested one would move entries that the
    // outer loop is still walking.
    if (--list.activeTriggers == 0 && list.changed) list.Settle();
}

// Counts waiting subscriptions too, and leaves out entries that are marked as removed but not yet
// erased.
size_t ListenerList::liveCount() const {
    auto live = [](const Entry& e) { return e.removedFrom == kLive; };
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), live) +
        std::count_if(added.begin(), added.end(), [&](const Added& a) { return live(a.entry); }));
}

// Must not run while a trigger walks the list. Waiting listeners are appended in the order they
// subscribed; those already removed again are dropped.
void ListenerList::Settle() {
    std::erase_if(entries, [](const Entry& e) { return e.removedFrom != kLive; });
    for (const Added& a : added)
        if (a.entry.removedFrom == kLive) entries.push_back(a.entry);
    added.clear();
    changed = false;
}

// Growing before the search keeps at least half the slots empty, so the probing always meets a
// free one and ends. With 16 slots, the ninth name triggers the growth. The returned list is owned
// through a pointer, so it keeps its address when slots move.
ListenerList& EventDictionary::FindOrAdd(EventName name) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const uint64_t hash = name.hash();
    size_t i = hash & mask_;
    for (;; i = (i + 1) & mask_) {
        const Slot& s = slots_[i];
        if (!s.list || (s.hash == hash && (s.literal == name.c_str() || s.name == name.c_str()))) break;
    }
    Slot& s = slots_[i];
    if (!s.list) {
        s.hash = hash;
        s.name = name.c_str();
        s.list = std::make_unique<ListenerList>();
        ++count_;
    }
    // Only a literal's address is kept, because it stays valid for the whole run; it spares later
    // lookups the text comparison.
    if (!s.literal && name.isLiteral()) s.literal = name.c_str();
    return *s.list;
}

// The mask works only for sizes that are powers of two, which doubling preserves. Names need no
// comparison here, as they are already distinct. Going from 8 to 16 slots, a hash of 13 moves from
// starting slot 5 to 13.
void EventDictionary::Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (Slot& s : old) {
        if (!s.list) continue;
        size_t i = s.hash & mask_;
        while (slots_[i].list) i = (i + 1) & mask_;
        slots_[i] = std::move(s);
    }
}

EventManager* EventManager::FindBus() {
    EventManager* found = engine::FindObjectOfType<EventManager>();
    eventManager = found;
    if (!found) {
        engine::Log::Error(
            "An active EventManager component must be present on a scene object of this scene.");
        return nullptr;
    }
    // Makes sure the dictionary exists before callers use it.
    found->Init();
    return found;
}

void EventManager::Init() {
    // Calling this again keeps the existing listeners.
    if (!eventDictionary) eventDictionary.emplace();
}

void EventManager::StartListening(EventName eventName, Listener listener) {
    EventManager* bus = instance();
    if (!bus) return;
    ListenerList& list = bus->eventDictionary->FindOrAdd(eventName);
    // Appending to `entries` during a run could reallocate it under the loop in Run. A listener
    // that subscribes twice is called twice.
    if (list.activeTriggers == 0) {
        list.entries.push_back({listener, ListenerList::kLive});
    } else {
        list.added.push_back({{listener, ListenerList::kLive}, bus->triggerCount_ + 1});
        list.changed = true;
    }
}

void EventManager::StopListening(EventName eventName, Listener listener) {
    if (!eventManager) return;  // no bus yet, or it went with its scene
    EventManager* bus = instance();
    if (!bus) return;
    ListenerList* list = bus->eventDictionary->Find(eventName);
    if (!list) return;
    if (list->activeTriggers == 0) {
        // Removes every matching entry, so one call also undoes repeated subscriptions.
        std::erase_if(list->entries, [&](const ListenerList::Entry& e) { return e.listener == listener; });
        return;
    }
    // Triggers running now still call it; triggers started from now on do not.
    const uint64_t from = bus->triggerCount_ + 1;
    auto mark = [&](ListenerList::Entry& e) {
        // An entry already marked keeps its earlier number; a later one would let nested runs call
        // it again.
        if (e.removedFrom == ListenerList::kLive && e.listener == listener) {
            e.removedFrom = from;
            list->changed = true;
        }
    };
    for (auto& e : list->entries) mark(e);
    for (auto& a : list->added) mark(a.entry);
}

void EventManager::RunAdded(ListenerList& list, uint64_t id) {
    // Subscribed while an outer trigger ran: called by the triggers that started after the subscription
    // (nested ones). `added` may grow while they run, so each is copied before its call.
    const size_t count = list.added.size();
    for (size_t i = 0; i < count; ++i) {
        const ListenerList::Added a = list.added[i];
        if (id >= a.from && id < a.entry.removedFrom) a.entry.listener();
    }
}

}  // namespace icefloe
