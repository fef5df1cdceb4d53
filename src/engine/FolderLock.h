// An advisory lock on the persistent data folder, shared by every game process that uses the folder:
// held while the settings are merged with the file and written, and while the score database is
// installed, migrated or set aside, so that two games on one folder take turns instead of writing
// over each other. Held for moments, never for a whole run.
#pragma once

#include <string>

namespace engine {

class FolderLock {
  public:
    // Waits up to `waitSeconds` for the lock. A folder that cannot be locked at all (a file system
    // without locks, a folder that is missing) counts as held: there is nobody to take turns with.
    FolderLock(const std::string& folder, double waitSeconds);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False only when another process held the lock for the whole wait.
    bool held() const { return held_; }

    // How long a save waits for another game's save or install.
    static constexpr double SaveWait = 2.0;

  private:
    [[maybe_unused]] int fd_ = -1;  // the page has no other program to take turns with
    bool held_ = false;
};

}  // namespace engine
