#pragma once
// The kinds of sound effect and music the game asks for.

namespace tidewater {

enum class AudiosType {
  BGM = 0,
  CLICK = 1,
  TYPING = 2,
  UNLOCK = 3,
  GET_MONEY = 4,
  GET_REWARD = 5,
  LEVEL_UP = 6,
  SPEED_UP = 7,
  BUILD = 8,
  ItemDrop = 9,
};

}  // namespace tidewater
