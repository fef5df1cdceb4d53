// Jiggles its object for a moment: 1 s when the iceberg weakens ("diff1", "diff2"), 0.5 s when a
// meteor strikes ("Shake").
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace icefloe {

class ShakeService : public engine::Component {
  public:
    float shakeDuration = 0.0f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;
    engine::Vector3 originalPos;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Shake();
    void Shake2();

  private:
    void Begin(float seconds);
};

}  // namespace icefloe
