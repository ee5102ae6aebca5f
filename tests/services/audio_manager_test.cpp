/*
 * Runs AudioManager with a RecordingAudioDevice in the mixer and judges it by the AudioSource
 * components it leaves on its holder objects. The fixture wires the holders and clips, then runs
 * one frame so that the music and the hub listener are up before a test acts. Effects are
 * triggered by direct calls or by raising the hub's audioChangeAction, while SettingManager's
 * toggles decide what may be heard.
 */
#include "services/audio_manager.h"

#include "foundation/notification_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/recording_audio_device.h"
#include "services/setting_manager.h"
#include "tests/services/services_fixture.h"

namespace tidewater::test {
namespace {

tw::AudioClipPtr Clip(const char* name, float seconds) {
  auto clip = std::make_shared<tw::AudioClip>();
  clip->name = name;
  // The length sets the play time: 0.5 s gives 22050 samples at 44100 a second.
  clip->pcm.assign(static_cast<std::size_t>(seconds * 44100), tw::AudioClip::ToPcm(0.1f));
  return clip;
}

class AudioManagerTest : public ServicesTest {
 protected:
  AudioManagerTest() {
    engine.System<tw::AudioMixer>().SetDevice(std::make_unique<tw::RecordingAudioDevice>());
    hub = scene->CreateObject("Hub")->AddComponent<NotificationManager>();
    settings = scene->CreateObject("Settings")->AddComponent<SettingManager>();
    tw::GameObject* audioObject = scene->CreateObject("Audio");
    audio = audioObject->AddComponent<AudioManager>();
    // The holders, clips and rows must all be filled in before the first frame, because the
    // manager starts its music then.
    audio->getCoinAudio = audioObject->CreateChild("Coin");
    audio->getCoinClip = Clip("coin", 0.5f);
    audio->clickAudio = audioObject->CreateChild("Click")->AddComponent<tw::AudioSource>();
    audio->clickAudio->SetClip(Clip("click", 0.1f));
    audio->bgSource = audioObject->CreateChild("Music")->AddComponent<tw::AudioSource>();
    audio->bgSource->SetClip(Clip("tune", 10));
    audio->bgSource->SetLoop(true);
    audio->audio = audioObject->CreateChild("Typed");
    // Two TYPING rows with different clips and volumes show which one is picked, and BUILD has no
    // row on purpose.
    audio->audioData.data = {{AudiosType::TYPING, Clip("typing", 0.2f), 0.4f},
                             {AudiosType::TYPING, Clip("typing-second", 0.2f), 1.0f},
                             {AudiosType::UNLOCK, Clip("unlock", 0.3f), 0.8f}};
    engine.Frame();  // starts: the music begins and the typed player listens
  }
  // A finished source stays attached to its holder, so this count can fall to 0 while the number
  // of components stays the same.
  int Playing(tw::GameObject* holder) const {
    int n = 0;
    for (auto* s : holder->GetComponents<tw::AudioSource>()) n += s->IsPlaying() ? 1 : 0;
    return n;
  }

  NotificationManager* hub;
  SettingManager* settings;
  AudioManager* audio;
};

TEST_F(AudioManagerTest, TenCoinsWithinOneClipAreTenVoicesAndSourcesAreReused) {
  for (int i = 0; i < 10; ++i) audio->PlayGetCoinAudio(0.15f);
  EXPECT_EQ(audio->getCoinAudio->GetComponents<tw::AudioSource>().size(), 10u);
  EXPECT_EQ(Playing(audio->getCoinAudio), 10);
  // 0.6 s outlasts the 0.5 s coin clip, so all ten voices have ended and can be reused.
  engine.Advance(0.6);
  EXPECT_EQ(Playing(audio->getCoinAudio), 0);
  for (int i = 0; i < 3; ++i) audio->PlayGetCoinAudio(0.15f);
  EXPECT_EQ(audio->getCoinAudio->GetComponents<tw::AudioSource>().size(), 10u) << "idle sources are taken first";
  EXPECT_FLOAT_EQ(audio->getCoinAudio->GetComponents<tw::AudioSource>()[0]->Volume(), 0.15f);
}

TEST_F(AudioManagerTest, TypedEffectsPlayTheFirstRowOfTheirKindThroughTheHub) {
  hub->audioChangeAction.Raise(AudiosType::TYPING, true);
  hub->audioChangeAction.Raise(AudiosType::BUILD, true);  // no row: nothing
  const auto sources = audio->audio->GetComponents<tw::AudioSource>();
  // Stops the test before sources[0] is read from an empty list. Exactly one source also proves
  // that BUILD added none.
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0]->Clip()->name, "typing");
  EXPECT_FLOAT_EQ(sources[0]->Volume(), 0.4f);
}

TEST_F(AudioManagerTest, WithSoundOffEffectsAreSilentAndTheMusicIsNot) {
  EXPECT_TRUE(audio->bgSource->IsPlaying());
  settings->ClickSound();
  audio->PlayGetCoinAudio(0.15f);
  audio->PlayClickAudio();
  hub->audioChangeAction.Raise(AudiosType::UNLOCK, true);
  EXPECT_EQ(Playing(audio->getCoinAudio), 0);
  EXPECT_FALSE(audio->clickAudio->IsPlaying());
  EXPECT_EQ(Playing(audio->audio), 0);
  EXPECT_TRUE(audio->bgSource->IsPlaying());

  settings->ClickMusic();
  EXPECT_FALSE(audio->bgSource->IsPlaying()) << "music off stops it at once";
  settings->ClickMusic();
  EXPECT_TRUE(audio->bgSource->IsPlaying());
  // No PlayClickAudio call follows, so the click comes from the toggle itself, and sound must
  // already count as on when it starts.
  settings->ClickSound();
  EXPECT_TRUE(audio->clickAudio->IsPlaying()) << "the click of turning sound on is heard";
}

}  // namespace
}  // namespace tidewater::test
