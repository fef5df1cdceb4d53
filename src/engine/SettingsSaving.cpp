// When and how the settings store reaches its file: the merge with what another game saved, the
// folder's lock around it, failures kept for the next save, and the saver that saves soon after a
// change.
#include <algorithm>
#include <cmath>

#include "engine/Files.h"
#include "engine/FolderLock.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/SettingsSaver.h"

namespace engine {

namespace {
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

void SettingsStore::Changed(const std::string& key) {
    changed_.insert(key);
    dirty_ = true;
    ++changeCount_;
}

void SettingsStore::KeepHighest(const std::string& key) {
    highest_.insert(key);
}

SettingsValues SettingsStore::Merged(const SettingsValues& stored) const {
    SettingsValues out = cleared_ ? SettingsValues{} : stored;
    for (const std::string& key : changed_) {
        out.ints.erase(key);
        out.floats.erase(key);
        out.strings.erase(key);
        if (const auto it = values_.ints.find(key); it != values_.ints.end()) {
            int value = it->second;
            if (const auto there = stored.ints.find(key);
                !cleared_ && highest_.count(key) && there != stored.ints.end())
                value = std::max(value, there->second);
            out.ints[key] = value;
        } else if (const auto f = values_.floats.find(key); f != values_.floats.end()) {
            out.floats[key] = f->second;
        } else if (const auto t = values_.strings.find(key); t != values_.strings.end()) {
            out.strings[key] = t->second;
        }
    }
    // What another game stored outside a key's range reads as the key's default here as well.
    std::erase_if(out.ints, [this](const auto& entry) { return !InRange(entry.first, entry.second); });
    std::erase_if(out.floats, [this](const auto& entry) { return !InRange(entry.first, entry.second); });
    return out;
}

bool SettingsStore::SaveFailed(const std::string& message) {
    // Retries follow: the first failure of a run of them is the one logged.
    if (failures_++ == 0) Log::Error(message + "; the changes are kept and saved again later");
    return false;
}

bool SettingsStore::Save() {
    if (path_.empty()) {
        changed_.clear();
        cleared_ = false;
        dirty_ = false;
        return true;
    }
    if (!dirty_ && !readFailed_ && files::Exists(path_)) return true;
    const FolderLock lock(FolderOf(path_), FolderLock::SaveWait);
    if (!lock.held())
        return SaveFailed("The settings could not be saved to " + path_ +
                          ": another game kept its data folder locked");
    // Another game on the same folder may have saved since this store read the file.
    const files::ReadResult read = files::ReadFile(path_, MaxFileBytes);
    SettingsValues stored = values_;
    if (read.status == files::ReadResult::Status::Failed) {
        if (readFailed_) {
            if (!refusalLogged_)
                Log::Error("The settings are not saved: " + path_ +
                           " could not be read at the start and is kept as it is, until it reads again");
            refusalLogged_ = true;
            ++failures_;
            return false;
        }
        return SaveFailed("The settings could not be saved to " + path_ + ": it could not be read first (" +
                          read.error + ")");
    }
    if (read.ok()) {
        std::vector<std::string> dropped;
        std::string error;
        if (auto parsed = Parse(read.bytes, dropped, error)) {
            stored = std::move(*parsed);
        } else {
            const std::string aside = files::MoveAside(path_);
            if (aside.empty())
                return SaveFailed("The settings could not be saved: " + path_ + " is damaged (" + error +
                                  ") and could not be moved aside");
            Log::Warning("The settings file " + path_ + " was damaged (" + error + "); it was kept as " +
                         aside + " and the settings of this run take its place");
        }
    }
    if (readFailed_) {
        Log::Info("The settings file " + path_ + " reads again: the changes of this run are saved into it");
        readFailed_ = false;
        refusalLogged_ = false;
    }
    SettingsValues merged = Merged(stored);
    if (std::string why; !files::WriteAtomic(path_, Serialize(merged), &why))
        return SaveFailed("The settings could not be saved to " + path_ + " (" + why + ")");
    values_ = std::move(merged);
    changed_.clear();
    cleared_ = false;
    dirty_ = false;
    if (failures_ > 0) Log::Info("The settings were saved to " + path_ + " after all");
    failures_ = 0;
    return true;
}

void SettingsSaver::Tick(double now) {
    if (!store_.dirty()) {
        dueAt_ = -1;
        retry_ = FirstRetry;
        seenChanges_ = store_.changeCount();
        return;
    }
    // A change is saved soon, also while an earlier failure waits for its retry; the changes that
    // follow it within the delay go with it.
    if (store_.changeCount() != seenChanges_ || dueAt_ < 0) {
        seenChanges_ = store_.changeCount();
        if (dueAt_ < 0 || dueAt_ > now + Delay) dueAt_ = now + Delay;
    }
    if (now < dueAt_) return;
    if (store_.Save()) {
        dueAt_ = -1;
        retry_ = FirstRetry;
        return;
    }
    dueAt_ = now + retry_;
    retry_ = std::min(retry_ * 2, LastRetry);
}

}  // namespace engine
