#pragma once
// The pieces of furniture found in boxes and collected in the furniture book. Saved as integers.

namespace tidewater {

enum class FurnitureType {
  Broom = 0,
  StorageCabinet = 1,
  WallDecor = 2,
  Clock = 3,
  Rack = 4,
  Screen = 5,
  Bed = 6,
  Chandeliers = 7,
  Bookcase = 8,
  Decorate = 9,
  StorageBox = 10,
  Vase = 11,
  Carpet = 12,
  FurCarpet = 13,
  Desk = 14,
};

}  // namespace tidewater
