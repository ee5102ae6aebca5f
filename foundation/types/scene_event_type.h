#pragma once
// The scene events of tourists: four lost items and a lost tourist. Saved as integers.

namespace tidewater {

enum class SceneEventType {
  LostBriefcase = 0,
  LostHandbag = 1,
  LostWallet = 2,
  LostPhone = 3,
  GetLost = 4,  // a tourist who lost the way, not an item
};

}  // namespace tidewater
