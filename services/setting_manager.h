#pragma once
// The player's settings: music, sound effects, vibration and the display language. Each toggle
// is stored at once and shown on the settings panel; the language is handed to the text tables.

#include <array>
#include <string>
#include <string_view>

#include "foundation/singleton.h"

namespace tw {
class UiImage;
}

namespace tidewater {

class SettingManager : public Singleton<SettingManager> {
 public:
  /// The languages the arrows step through, by the names the text tables use.
  static constexpr std::array<std::string_view, 6> kLanguages = {"English", "Chinese",    "Chinese (Taiwan)",
                                                                 "Arabic",  "Portuguese", "Indonesian"};

  // The settings panel's three toggle images (may be missing) and the sprites they show, in the
  // order music on, music off, sound on, sound off, vibration on, vibration off.
  tw::UiImage* ivMusic = nullptr;
  tw::UiImage* ivSound = nullptr;
  tw::UiImage* ivVibration = nullptr;
  std::array<std::string, 6> icons = {"MusicOn", "MusicOff", "SoundOn", "SoundOff", "VibrationOn", "VibrationOff"};

  bool IsOpenMusic() const { return isOpenMusic; }
  bool IsOpenSound() const { return isOpenSound; }
  bool IsOpenVibration() const { return isOpenVibration; }
  /// Index into kLanguages of the language shown now.
  int LanguageIndex() const { return languageIndex; }
  /// The language a start shows: the player's stored choice, else the device's. Nothing is stored.
  static std::string_view StartLanguage();

  /// Each flips its setting, stores it, shows it and plays the click (heard if sound is on after).
  void ClickMusic();
  void ClickSound();
  void ClickVibration();
  /// Step the language back or forward through the whole list, wrapping, and store the choice.
  void LanguageLeft();
  void LanguageRight();
  /// Called when a flying good or coin lands; the desktop has nothing to vibrate.
  void Shake() {}

 protected:
  void OnAwake() override;

 private:
  void RefreshIcons();
  /// Shows kLanguages[languageIndex] and stores the index; an index outside the list changes nothing.
  void SetLanguage();
  /// The index for the device's own language, used until the player picks one.
  static int DetectLanguageIndex();
  void Step(int delta);

  bool isOpenMusic = true;
  bool isOpenSound = true;
  bool isOpenVibration = true;
  int languageIndex = -1;
};

}  // namespace tidewater
