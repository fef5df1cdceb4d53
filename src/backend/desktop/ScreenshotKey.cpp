#include "backend/desktop/ScreenshotKey.h"

#include <chrono>
#include <memory>
#include <system_error>

#include "backend/desktop/Screenshot.h"
#include "backend/gl/GlRenderer.h"
#include "backend/gl/UiPainter.h"
#include "engine/Log.h"

namespace desktop {

ScreenshotKey::~ScreenshotKey() {
    // Pictures taken just before the game ends are still kept.
    while (saving_.valid()) {
        Tell(saving_.get(), nullptr);
        StartNext();
    }
}

void ScreenshotKey::Press(GlRenderer& renderer) {
    if (!folder || wanted_) return;
    wanted_ = true;
    pressedAt_ = std::time(nullptr);
    pressedFrame_ = renderer.frames();
    // The frame may look as the last one did and would then not be drawn again.
    renderer.Invalidate();
}

void ScreenshotKey::BeforeFrame(UiPainter& painter) {
    painter.SetNoticeHidden(wanted_);
}

void ScreenshotKey::AfterFrame(GlRenderer& renderer, UiPainter& painter) {
    if (wanted_ && renderer.drawn() && renderer.frames() > pressedFrame_) {
        Shot shot;
        shot.pixels = renderer.ReadPixels(shot.width, shot.height);
        shot.when = pressedAt_;
        shot.folder = folder();
        shot.name = name;
        waiting_.push_back(std::move(shot));
        wanted_ = false;
        painter.SetNoticeHidden(false);
    }
    if (saving_.valid() && saving_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        Tell(saving_.get(), &painter);
        renderer.Invalidate();
    }
    StartNext();
}

void ScreenshotKey::StartNext() {
    if (saving_.valid() || waiting_.empty()) return;
    auto shot = std::make_shared<Shot>(std::move(waiting_.front()));
    waiting_.pop_front();
    auto save = [shot] {
        Outcome outcome;
        outcome.path = SaveScreenshotIn(shot->folder, shot->name, shot->pixels, shot->width, shot->height,
                                        shot->when, outcome.error);
        return outcome;
    };
    // One at a time, so that two pictures of one second get two names.
    try {
        saving_ = std::async(std::launch::async, save);
    } catch (const std::system_error&) {
        // No thread to be had: written here, the frame waiting for it.
        std::promise<Outcome> done;
        done.set_value(save());
        saving_ = done.get_future();
    }
}

void ScreenshotKey::Tell(const Outcome& outcome, UiPainter* painter) {
    if (outcome.path.empty()) {
        engine::Log::Error(std::string(kFailed) + ": " + outcome.error);
        if (painter) painter->ShowNotice(kFailed, true, kNoticeSeconds);
    } else {
        engine::Log::Info(std::string(kSaved) + ": " + outcome.path);
        if (painter) painter->ShowNotice(kSaved, false, kNoticeSeconds);
    }
}

}  // namespace desktop
