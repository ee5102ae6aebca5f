#pragma once
// The preference-store keys under which progress is saved. The texts are part of every player's
// save: never change one.

#include <string>
#include <string_view>

#include "foundation/types/events_type.h"

namespace tidewater {

struct Key {
  static constexpr std::string_view bagData = "BagData";
  static constexpr std::string_view taskData = "TaskData";
  static constexpr std::string_view signInData = "SignInData";
  static constexpr std::string_view settingMusic = "SettingMusic";
  static constexpr std::string_view settingSound = "SettingSound";
  static constexpr std::string_view settingVibration = "SettingVibration";
  static constexpr std::string_view settingLanguage = "SettingLanguage";
  /// The look quality: 0 Low, 1 High.
  static constexpr std::string_view settingQuality = "SettingQuality";
  static constexpr std::string_view groundData = "GroundData";
  static constexpr std::string_view groundDataDemo = "GroundDataDemo";
  static constexpr std::string_view plotNum = "PlotNum";
  static constexpr std::string_view goldCoinNum = "GoldCoinNum";
  static constexpr std::string_view poolsData = "PoolsData";
  static constexpr std::string_view firstGame = "FirstGame";
  static constexpr std::string_view lookVideoAdsNum = "LookVideoAdsNum";
  static constexpr std::string_view isGuide = "IsGuide";
  static constexpr std::string_view lastGameTime = "LastGameTime";
  static constexpr std::string_view factoryFish = "factoryFish";
  static constexpr std::string_view factoryCan = "factoryCan";
  static constexpr std::string_view factoryStorage = "factoryStorage";
  static constexpr std::string_view factorySpeed = "factorySpeed";
  static constexpr std::string_view boothCan = "boothCan";
  static constexpr std::string_view houseFurnitureData = "houseFurnitureData";
  static constexpr std::string_view isFirstEnterHouse = "isFirstEnterHouse";
  static constexpr std::string_view unlockProgress = "unlockProgress";
  static constexpr std::string_view boothGoldNum = "boothGoldNum";
  static constexpr std::string_view firstUnlockWarehouse = "firstUnlockWarehouse";

  /// "Event" + the event type's name, e.g. "EventTheProtagonistAccelerates". A value outside the
  /// enumeration uses its number, as the name of an unnamed value reads.
  static std::string Event(EventsType type) {
    const std::string_view name = EventsTypeName(type);
    return "Event" + (name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name));
  }
  /// "Warehouse" + the warehouse id in decimal, e.g. "Warehouse1".
  static std::string Warehouse(int warehouseId) { return "Warehouse" + std::to_string(warehouseId); }
};

}  // namespace tidewater
