/*
 * Checks that SettingManager turns stored preferences and the device language into the live
 * language, toggles and render quality, and stores each change at once. A restart is played by
 * creating a new scene and a new manager while the same preference store stays bound, so what
 * survives must have come from the store. The manager applies its settings as soon as it is added,
 * and the tests read them without running a frame. A last test checks how desktop locale names map
 * to device languages.
 */
#include "services/setting_manager.h"

#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/localized_text.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_image.h"
#include "tests/services/services_fixture.h"

namespace tidewater::test {
namespace {

class SettingManagerTest : public ServicesTest {
 protected:
  // A new scene's manager, as a restart would make it.
  SettingManager* Start() {
    engine.Scenes().CreateRunningScene("Game");
    // Goes through the active scene, as the fixture's scene pointer still refers to the one made
    // before.
    return engine.ActiveScene()->CreateObject("Settings")->AddComponent<SettingManager>();
  }
  static std::string Language() { return tw::Localization::Instance().CurrentLanguage(); }
};

TEST_F(SettingManagerTest, AFreshInstallFollowsTheDeviceWithoutStoringAChoice) {
  const struct {
    const char* device;
    const char* language;
    int index;
    const char* afterRight;
  } cases[] = {
      {"ChineseSimplified", "Chinese", 1, "Chinese (Taiwan)"},
      {"Chinese", "Chinese", 1, "Chinese (Taiwan)"},
      // The name always comes from the list: there is no "Chinese (Traditional)" table.
      {"ChineseTraditional", "Chinese (Taiwan)", 2, "Arabic"},
      {"English", "English", 0, "Chinese"},
      {"Portuguese", "English", 0, "Chinese"},
  };
  for (const auto& c : cases) {
    // Each case needs an empty store: the arrow press below stores a choice, which would override
    // the detection in the next case.
    tw::PrefsStore fresh;
    tw::PrefsStore* before = tw::PrefsStore::Bind(&fresh);
    tw::Device::SetSystemLanguage(c.device);
    SettingManager* settings = Start();
    EXPECT_EQ(Language(), c.language) << c.device;
    EXPECT_EQ(settings->LanguageIndex(), c.index) << c.device;
    EXPECT_FALSE(fresh.HasKey(Key::settingLanguage)) << "detection is not a choice: " << c.device;
    settings->LanguageRight();
    EXPECT_EQ(Language(), c.afterRight) << c.device;
    EXPECT_EQ(fresh.GetInt(Key::settingLanguage, -1), settings->LanguageIndex()) << c.device;
    // Must come before the end of the loop body, where fresh is destroyed and the bound pointer
    // would be left dangling.
    tw::PrefsStore::Bind(before);
  }
}

TEST_F(SettingManagerTest, TheArrowsCycleThroughTheWholeList) {
  tw::Device::SetSystemLanguage("English");
  SettingManager* settings = Start();
  // The list has six entries, 0 to 5, so a step left from 0 lands on 5.
  settings->LanguageLeft();
  EXPECT_EQ(Language(), "Indonesian") << "left of the first is the last";
  settings->LanguageRight();
  EXPECT_EQ(Language(), "English");
  for (int i = 0; i < 6; ++i) settings->LanguageRight();
  EXPECT_EQ(Language(), "English") << "six steps come round";
  settings->LanguageRight();
  EXPECT_EQ(Start()->LanguageIndex(), 1) << "the choice survives a restart";
  EXPECT_EQ(Language(), "Chinese");
}

TEST_F(SettingManagerTest, AStoredIndexOutsideTheListFallsBackToTheDevice) {
  tw::Device::SetSystemLanguage("ChineseTraditional");
  // 6 is the first index past the end. The device language is entry 2, not 0, so falling back to
  // the device can be told from falling back to the first entry.
  for (int bad : {6, 42, -7}) {
    PlayerPrefsUtils::SetInt(Key::settingLanguage, bad);
    SettingManager* settings = Start();
    EXPECT_EQ(settings->LanguageIndex(), 2) << bad;
    EXPECT_EQ(Language(), "Chinese (Taiwan)") << bad;
  }
}

TEST_F(SettingManagerTest, TogglesAreStoredAtOnceShownAndKeptAcrossRestarts) {
  SettingManager* settings = Start();
  EXPECT_TRUE(settings->IsOpenMusic());
  EXPECT_TRUE(settings->IsOpenSound());
  EXPECT_TRUE(settings->IsOpenVibration());
  settings->ClickMusic();
  settings->ClickVibration();
  // The second click undoes the first, so the stored "True" is a written value and not just a
  // default.
  settings->ClickVibration();
  EXPECT_EQ(store.GetString("SettingMusicBool"), "False");
  EXPECT_EQ(store.GetString("SettingVibrationBool"), "True");

  engine.Scenes().CreateRunningScene("Game");
  tw::GameObject* panel = engine.ActiveScene()->CreateObject("Panel");
  auto* music = panel->CreateChild("Music")->AddComponent<tw::UiImage>();
  auto* sound = panel->CreateChild("Sound")->AddComponent<tw::UiImage>();
  // The images sit under an inactive panel and must still be updated, as the settings can change
  // while it is closed.
  panel->SetActive(false);
  auto* again = engine.ActiveScene()->CreateObject("Settings")->AddComponent<SettingManager>();
  again->ivMusic = music;
  again->ivSound = sound;
  // Music is not clicked on this manager, yet its image must show the stored off state: one click
  // refreshes both images.
  again->ClickSound();
  EXPECT_FALSE(again->IsOpenMusic());
  EXPECT_FALSE(again->IsOpenSound());
  EXPECT_EQ(music->SpriteName(), "MusicOff");
  EXPECT_EQ(sound->SpriteName(), "SoundOff");
}

TEST_F(SettingManagerTest, TheLookQualityIsStoredHandedToTheRendererAndShown) {
  SettingManager* settings = Start();
  tw::SceneLighting& lighting = tw::RenderSystem::Current().Lighting();
  EXPECT_EQ(settings->Quality(), tw::RenderQuality::High) << "a fresh install draws the full look";
  EXPECT_EQ(lighting.quality, tw::RenderQuality::High);
  tw::GameObject* label = engine.ActiveScene()->CreateObject("QualityName");
  auto* text = label->AddComponent<LocalizedText>();
  settings->tvQuality = label;
  settings->ClickQuality();
  EXPECT_EQ(lighting.quality, tw::RenderQuality::Low);
  EXPECT_EQ(text->Term(), "Setting_QualityLow");
  // Low is stored as 0 and High as 1. The fallback of -1 would reveal a value that was never
  // written.
  EXPECT_EQ(store.GetInt(Key::settingQuality, -1), 0);

  // A restart keeps the choice, and hands it to the renderer before anything is drawn.
  lighting.quality = tw::RenderQuality::High;
  SettingManager* again = Start();
  EXPECT_EQ(again->Quality(), tw::RenderQuality::Low);
  EXPECT_EQ(lighting.quality, tw::RenderQuality::Low);
  again->ClickQuality();
  EXPECT_EQ(lighting.quality, tw::RenderQuality::High);
  EXPECT_EQ(store.GetInt(Key::settingQuality, -1), 1);
}

TEST_F(SettingManagerTest, AnUnreadableStoredQualityDrawsTheFullLook) {
  for (const int stored : {2, -1, 99}) {
    ASSERT_TRUE(store.SetInt(Key::settingQuality, stored).Ok());
    // Starting from Low makes the High below something the manager had to write itself, not a
    // leftover.
    tw::RenderSystem::Current().Lighting().quality = tw::RenderQuality::Low;
    EXPECT_EQ(Start()->Quality(), tw::RenderQuality::High) << stored;
    EXPECT_EQ(tw::RenderSystem::Current().Lighting().quality, tw::RenderQuality::High) << stored;
  }
  // The flag's way in, before any manager exists, is the same stored choice.
  SettingManager::StoreQuality(tw::RenderQuality::Low);
  // The loop left 99 in the store, which reads as High, so Low here proves that StoreQuality
  // replaced it.
  EXPECT_EQ(Start()->Quality(), tw::RenderQuality::Low);
}

TEST(LocaleNames, DesktopLocalesMapToTheLanguagesPhonesReport) {
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"},
      {"zh-Hant", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"ar_EG.UTF-8", "Arabic"},
      {"pt_BR.UTF-8", "Portuguese"},
      {"id_ID", "Indonesian"},
      {"en_US.UTF-8", "English"},
      {"C", ""},
      {"idx", ""},
  };
  // The region or script decides between the two Chinese forms, and an encoding such as ".UTF-8"
  // does not matter. "idx" shows that the language part must match whole: beginning with "id" does
  // not make it Indonesian.
  for (const auto& c : cases) EXPECT_EQ(tw::Device::LanguageOfLocale(c.locale), c.language) << c.locale;
}

}  // namespace
}  // namespace tidewater::test
