// Frame time, game time, level time and real time.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    // Seconds of game time since the previous frame (the physics step inside FixedUpdate).
    static float deltaTime();
    // Real seconds since the previous frame, unaffected by the time scale.
    static float unscaledDeltaTime();
    // Seconds of game time since the application started; stands still while the time scale is 0.
    static float time();
    static double timeAsDouble();
    // Seconds of game time since the current scene was loaded.
    static float timeSinceLevelLoad();
    // Real seconds since the application started.
    static float realtimeSinceStartup();
    // How fast game time runs against real time; 1 at the start of every scene.
    static float timeScale();
    static void SetTimeScale(float scale);
    // Length of one physics step: 0.02 s of game time.
    static float fixedDeltaTime();
    static int64_t frameCount();
    static bool inFixedUpdate();
};

}  // namespace engine
