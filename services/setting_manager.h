#pragma once
// The player's settings: music, sound effects, vibration, the display language and the look
// quality. Each toggle is stored at once and shown on the settings panel; the language is handed
// to the text tables, the look quality to the renderer's lighting.

#include <array>
#include <string>
#include <string_view>

#include "foundation/singleton.h"
#include "platform/render/scene_draw_list.h"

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
  /// The settings panel's label of the look quality (may be missing): its term shows the quality.
  tw::GameObject* tvQuality = nullptr;
  std::array<std::string, 6> icons = {"MusicOn", "MusicOff", "SoundOn", "SoundOff", "VibrationOn", "VibrationOff"};

  bool IsOpenMusic() const { return isOpenMusic; }
  bool IsOpenSound() const { return isOpenSound; }
  bool IsOpenVibration() const { return isOpenVibration; }
  /// The look quality the scene is drawn with (High unless the player or --quality chose Low).
  tw::RenderQuality Quality() const { return quality; }
  /// The term of the panel's label for `quality`.
  static const char* QualityTerm(tw::RenderQuality quality);
  /// The stored look quality: High when nothing, or something unreadable (logged), is stored.
  static tw::RenderQuality StoredQuality();
  /// Stores `quality` as the player's choice without a settings manager (the --quality flag, before
  /// the game starts).
  static void StoreQuality(tw::RenderQuality quality);
  /// Index into kLanguages of the language shown now.
  int LanguageIndex() const { return languageIndex; }
  /// The language a start shows: the player's stored choice, else the device's. Nothing is stored.
  static std::string_view StartLanguage();

  /// Each flips its setting, stores it, shows it and plays the click (heard if sound is on after).
  void ClickMusic();
  void ClickSound();
  void ClickVibration();
  /// Switches the look quality between High and Low, stores it and hands it to the renderer.
  void ClickQuality();
  /// Step the language back or forward through the whole list, wrapping, and store the choice.
  void LanguageLeft();
  void LanguageRight();
  /// Called when a flying good or coin lands; the desktop has nothing to vibrate.
  void Shake() {}

 protected:
  void OnAwake() override;
  /// Shows the quality on a label wired after creation.
  void Start() override;

 private:
  void RefreshIcons();
  /// Hands the quality to the render system's lighting and shows it on the panel.
  void ApplyQuality();
  /// Shows kLanguages[languageIndex] and stores the index; an index outside the list changes nothing.
  void SetLanguage();
  /// The index for the device's own language, used until the player picks one.
  static int DetectLanguageIndex();
  void Step(int delta);

  bool isOpenMusic = true;
  bool isOpenSound = true;
  bool isOpenVibration = true;
  int languageIndex = -1;
  tw::RenderQuality quality = tw::RenderQuality::High;
};

}  // namespace tidewater
