// A data folder kept somewhere else, the way a web page keeps its folder in the browser's storage:
// a question asked between frames is answered only when the test ends the copy that holds it. A copy
// that succeeds makes `kept` a copy of the data folder as it is then; one that fails leaves it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Platform.h"

namespace testing_support {

class FakeKeeper final : public engine::DataKeeper {
  public:
    // `keepsAnything` false: the browser gives the page no storage, every question is answered no.
    explicit FakeKeeper(bool keepsAnything = true) : keepsAnything_(keepsAnything) {}
    FakeKeeper(std::string dataDir, std::string keptDir, bool keepsAnything = true)
        : FakeKeeper(keepsAnything) {
        Follow(std::move(dataDir), std::move(keptDir));
    }
    // The folder whose copies end in `keptDir`.
    void Follow(std::string dataDir, std::string keptDir) {
        dataDir_ = std::move(dataDir);
        keptDir_ = std::move(keptDir);
    }

    bool keeps() const override { return keepsAnything_; }
    void WhenKept(std::function<void(bool)> done) override {
        if (!keepsAnything_)
            done(false);
        else
            waiting_.push_back(std::move(done));
    }

    // Ends the copy of the folder as it is now: every question asked so far hears how it went.
    void EndCopy(bool ok) {
        if (ok && !dataDir_.empty()) {
            namespace fs = std::filesystem;
            fs::remove_all(keptDir_);
            fs::create_directories(keptDir_);
            for (const auto& entry : fs::directory_iterator(dataDir_))
                fs::copy(entry.path(), keptDir_ / entry.path().filename(), fs::copy_options::recursive);
        }
        auto answering = std::move(waiting_);
        waiting_.clear();
        for (auto& done : answering) done(ok);
    }
    size_t questions() const { return waiting_.size(); }

  private:
    std::string dataDir_;
    std::filesystem::path keptDir_;
    bool keepsAnything_;
    std::vector<std::function<void(bool)>> waiting_;
};

}  // namespace testing_support
