#include "level/RunPathRecorder.h"

#include "engine/Engine.h"
#include "engine/Replay.h"
#include "engine/Time.h"
#include "level/ScoreService.h"
#include "walrus/WalrusController.h"

namespace icefloe {

void RunPathRecorder::LateUpdate() {
    engine::Engine& engine = engine::Engine::Current();
    if (!engine.recordingOn() || !walrus) return;
    const float now = engine::Time::timeSinceLevelLoad();
    const int score = scoreService ? scoreService->score : 0;
    // A point at each change of the score too, so that the score shown beside the run is never late.
    if (lastTime_ >= 0 && now - lastTime_ < Interval && score == lastScore_) return;
    if (now == lastTime_) return;  // paused: the walrus stands where the last point has it
    const engine::Transform& body = walrus->transform();
    engine::ReplayPathPoint point;
    point.time = now;
    point.position = body.position();
    point.eulerAngles = body.eulerAngles();
    point.stretch = tail ? tail->transform().localScale().z : 1.0f;
    if (const WalrusController* c = controller.get()) {
        if (!c->grounded) point.flags |= InTheAir;
        if (!c->started) point.flags |= Frozen;
    }
    point.score = score;
    engine.NotePath(point);
    lastTime_ = now;
    lastScore_ = score;
}

}  // namespace icefloe
