#pragma once
// Tuning constants of the game. All are read-only except IsFirstLanding, the process-wide flag
// that says the player arrives by ship in the main island.

#include "platform/math/vector.h"

namespace tidewater {

struct Config {
  static constexpr tw::Vector3 UiResourceScale{0.35f, 0.35f, 0.35f};
  static constexpr tw::Vector3 FruitTreeCameraOffset{0, 7.5f, -15};
  static constexpr tw::Vector3 FruitTreePlayerOffset{-0.4f, 0, -0.18f};
  static constexpr tw::Vector3 GopherPlayerOffset{0, 0, -5.5f};
  static constexpr tw::Vector3 TopCameraOffset{0, 38.03f, -21.18f};
  static constexpr tw::Vector3 GopherCameraOffset{0, 14, -9};
  static constexpr tw::Vector3 WarehouseCameraOffset{0, 11.28f, -19.51f};
  static constexpr float fruitRecoverTime = 10;
  static constexpr int normalGoldCoinNum = 0;
  static constexpr int poolFishNum = 3;
  static constexpr int videoAdsTime = 60;
  static constexpr float FishPoolCanvasHeight = 1.85f;
  static constexpr float FishPoolResetTime1 = 6;
  static constexpr float FishPoolResetTime2 = 30;
  static constexpr int LookVideoAdsCount = 4;
  static constexpr tw::Vector3 HammerOffset{1.55f, 0.95f, 0};
  static constexpr float GopherGameCd = 90;
  static constexpr float ChickEggTime = 20;
  static constexpr float ChickHaveEggNum = 4;
  static constexpr int DroneSpeedAddValue = 10;
  static constexpr int DroneResourceUpperLimit = 20;
  static constexpr int DroneNormalSpeed = 4;
  static constexpr int CowAudioTime = 10;
  static constexpr float DialogCheckRadius = 8;
  static constexpr float eventsInterval = 60;
  static constexpr float eventSpeedUpTime = 180;
  static constexpr int initUnlockNum = 3;
  static constexpr bool IsGuide = false;

  /// Set by the sail-away from the prologue island, cleared when the ship has landed.
  static inline bool IsFirstLanding = false;
};

}  // namespace tidewater
