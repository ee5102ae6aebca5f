#pragma once
// Knows the live virtual cameras and the enabled camera brains of the running engine and, after
// every LateUpdate of the scene (so rigs see where their targets ended the frame), moves the
// rigs and then lets every brain drive its camera. It runs before the interface system, so
// panels placed over world objects use this frame's camera.

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"

namespace tw {

class VirtualCamera;
class CameraBrain;

class VirtualCameraSystem final : public EngineSystem {
 public:
  /// The running engine's system (made on first use), or nullptr when no engine runs.
  static VirtualCameraSystem* Find();

  int Order() const override { return 50; }
  void LateUpdate() override;
  void OnSceneUnloading(Scene& scene) override;

  /// The live camera of highest priority (the latest activated among equals), or nullptr.
  VirtualCamera* Winner() const;
  /// Live virtual cameras, in the order they became live.
  const std::vector<VirtualCamera*>& Cameras() const { return cameras_; }

  // Components register themselves while live or enabled.
  void Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);
  void Add(CameraBrain& brain);
  void Remove(CameraBrain& brain);
  /// The next number of the activation count VirtualCamera::ActivationOrder() uses.
  uint64_t NextActivation() { return ++activations_; }

 private:
  std::vector<VirtualCamera*> cameras_;
  std::vector<CameraBrain*> brains_;
  uint64_t activations_ = 0;
};

}  // namespace tw
