/*
 * Start queues a job and StartNext hands the front one to a thread when no other is in flight.
 * AfterFrame polls the result without blocking, reports it through Tell and starts the next. The
 * thread works on its own job alone, so the queue, the future and lastPath_ need no lock as long
 * as one thread calls the methods.
 */
#include "backend/desktop/FileExport.h"

#include <chrono>
#include <memory>
#include <system_error>

#include "backend/desktop/Screenshot.h"
#include "backend/desktop/ScreenshotKey.h"
#include "backend/gl/UiPainter.h"
#include "engine/Log.h"

namespace desktop {

FileExport::~FileExport() {
    // Here get() blocks until the write is over and leaves writing_ invalid; the loop ends when
    // StartNext finds nothing waiting.
    while (writing_.valid()) {
        Tell(writing_.get(), nullptr);
        StartNext();
    }
}

bool FileExport::Start(const std::string& name, std::string bytes) {
    if (!folder) return false;
    waiting_.push_back({name, std::move(bytes), folder()});
    StartNext();
    return true;
}

bool FileExport::AfterFrame(UiPainter& painter) {
    bool told = false;
    if (writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        Tell(writing_.get(), &painter);
        told = true;
    }
    StartNext();
    return told;
}

void FileExport::StartNext() {
    if (writing_.valid() || waiting_.empty()) return;
    auto job = std::make_shared<Job>(std::move(waiting_.front()));
    waiting_.pop_front();
    auto write = [job] {
        Outcome outcome;
        // Split at the last dot, so that a number can go before the extension: "a.b.ifr" gives
        // "a.b" and ".ifr".
        const size_t dot = job->name.rfind('.');
        const std::string stem = dot == std::string::npos ? job->name : job->name.substr(0, dot);
        const std::string extension = dot == std::string::npos ? std::string() : job->name.substr(dot);
        outcome.path = SaveNewFileIn(
            job->folder, job->bytes, [&](int n) { return NumberedName(stem, extension, n); }, outcome.error);
        return outcome;
    };
    // One at a time, so that two exports of one run get two names.
    try {
        writing_ = std::async(std::launch::async, write);
    } catch (const std::system_error&) {
        // If no thread can be started, the file is written here, blocking the caller, and a ready
        // future lets AfterFrame report it as usual.
        std::promise<Outcome> done;
        done.set_value(write());
        writing_ = done.get_future();
    }
}

void FileExport::Tell(const Outcome& outcome, UiPainter* painter) {
    lastPath_ = outcome.path;
    if (outcome.path.empty()) {
        engine::Log::Error(std::string(kFailed) + ": " + outcome.error);
        if (painter) painter->ShowNotice(kFailed, true, ScreenshotKey::kNoticeSeconds);
    } else {
        engine::Log::Info(std::string(kExported) + ": " + outcome.path);
        if (painter) painter->ShowNotice(kExported, false, ScreenshotKey::kNoticeSeconds);
    }
}

}  // namespace desktop
