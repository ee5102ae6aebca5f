#pragma once
// The gopher mini-game. A field of holes offers a 20 s game: gophers pop out of random holes,
// a tap strikes one with a hammer, and every gopher whose hammer lands is paid into the bag when
// the game ends (one that lands later is paid on its own). The field then cools down for 90 s of
// play; a rewarded video ends the cool-down and starts a game at once.
//
// GopherGameController runs one field, Gopher one popped-up gopher, Hammer a strike, and
// GopherGameManager (one per island) the game itself. The game holds the movement lock under
// kLockHolder from its start to its end, whatever ends it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/singleton.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"
#include "platform/physics/tap_handler.h"
#include "platform/ui/pointer_handlers.h"
#include "world/gopher_state.h"

namespace tw {
class Canvas;
class ParticleSystem;
class UiImage;
}  // namespace tw

namespace tidewater {

class GopherGameController;
class Player;

/// One gopher, living in its hole; up while its timer runs, tappable while it may be struck.
class Gopher : public tw::Component, public tw::TapHandler {
 public:
  static constexpr float kUpHeight = 1.1f;  // local height above the hole when up
  static constexpr const char* kEffect = "Effect";

  GopherGameController* field = nullptr;
  int hole = -1;

  bool IsCountDown() const { return isCountDown; }
  bool IsCanClick() const { return isCanClick; }
  bool IsUp() const { return GetGameObject().ActiveSelf(); }
  /// Up for `time` seconds and tappable.
  void CountDown(float time);
  /// Not tappable any more (game over); it still sinks when its time is up.
  void StopClick() { isCanClick = false; }
  /// Sinks in 0.15 s and frees its hole.
  void Sink();
  void OnTap(const tw::RaycastHit& hit) override;

 protected:
  void Update() override;

 private:
  float timer = 0;
  bool isCountDown = false;
  bool isCanClick = false;
};

/// A hammer's strike; its "Hammer" clip raises HideHammer at its end, which counts the gopher.
class Hammer : public tw::Component, public tw::AnimationEventReceiver {
 public:
  /// Strikes `target` from where the hammer now stands.
  void Play(Gopher* target);
  bool IsBusy() const { return GetGameObject().ActiveSelf(); }
  void HideHammer();
  void OnAnimationEvent(std::string_view name) override;

 private:
  tw::Ref<Gopher> target;
};

class GopherGameController : public tw::Component {
 public:
  static constexpr const char* kHole = "Hole";
  static constexpr float kTriggerSize = 7.5f;

  // Set by the builder: one gopher per hole (children of the holes) and the hammers to strike with.
  std::vector<tw::GameObject*> holes;
  std::vector<Gopher*> gophers;
  std::vector<Hammer*> hammers;
  /// The state the field starts in.
  GopherState state = GopherState::CanGame;
  /// The cool-down ring over the field: its world canvas and the fill; either may be missing.
  tw::Canvas* canvas = nullptr;
  tw::UiImage* progress = nullptr;
  /// The dust thrown up where a hammer lands; set by the builder, may be missing. Looks only: it
  /// draws from seeds of its own, never from the game's random source.
  tw::ParticleSystem* dust = nullptr;

  GopherState State() const { return state; }
  bool IsStartGame() const { return isStartGame; }
  void SetIsStartGame(bool start) { isStartGame = start; }
  /// Seconds of cool-down left; 0 when playable.
  float CoolDownLeft() const { return coolDownLeft; }
  bool PlayerInside() const { return playerInside; }
  void ShowCanvas(bool show) { isCanvasShow = show; }
  /// Ready, no gophers spawned, and the 90 s cool-down from the start.
  void ResetCountDown();
  /// The cool-down ends at once: CanGame.
  void Recover();
  /// A tap on `gopher`: the knock, a hammer over its hole, and it sinks 1 s later.
  void Strike(Gopher& gopher);
  /// A hammer came down on `gopher` (null: it has gone meanwhile): dust where it landed and the
  /// gopher shaken. Looks only.
  void Landed(Gopher* gopher);
  /// Dust puffs thrown so far (for tests and the probe).
  int DustPuffs() const { return dustPuffs; }
  /// Every gopher still up stops taking taps.
  void StopClicks();
  /// Shows the HUD's buttons for the field's state when the avatar stands in it.
  void RefreshButtons() const;

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnTriggerEnter(tw::Collider& other) override;
  void OnTriggerExit(tw::Collider& other) override;

 private:
  void Spawn();
  tw::Routine SinkLater(tw::Ref<Gopher> gopher);

  float timer = 0;
  float timerCountDown = 1;
  float coolDownLeft = 0;
  std::uint64_t dustSeed = 1;
  int dustPuffs = 0;
  bool isStartGame = false;
  bool isCanvasShow = true;
  bool playerInside = false;
};

/// The full-screen layer of the gopher panel: a press anywhere strikes what lies under it.
class GopherTapLayer : public tw::Component, public tw::PointerDownHandler {
 public:
  void OnPointerDown(const tw::PointerEventData& event) override;
};

class GopherGameManager : public Singleton<GopherGameManager> {
 public:
  static constexpr std::string_view kLockHolder = "gopherGame";
  /// The hammer the avatar holds through a game, a child of the avatar.
  static constexpr const char* kHeldHammer = "HeldHammer";
  static constexpr float kGameSeconds = 20;

  int GopherNum() const { return gopherNum; }
  bool IsPlaying() const { return playing; }
  /// Seconds of the running game left.
  float TimeLeft() const { return timeLeft; }
  GopherGameController* Field() const { return gopher.Get(); }

  /// The HUD's play button: walks the avatar to the field and starts the game there.
  void StartGopherGame(tw::GameObject* field);
  /// The HUD's video button: a rewarded video that ends the cool-down and starts a game.
  void LookAdsRecoverGopherGame(tw::GameObject* field);
  void LookAdsRecoverGopherGameCallBack();
  /// A hammer landed: one more gopher for this game, or, after it ended, paid on its own.
  void AddGopherNum();
  void ResetGopherNum() { gopherNum = 0; }
  /// The hammer the avatar holds swings down towards the world point `at` and back up (looks
  /// only).
  static void SwingHeldHammer(tw::Vector3 at);
  /// The held hammer's tilt in the avatar's hand at rest, raised and at the bottom of a swing,
  /// and how far it may turn aside towards a hole, in degrees.
  static constexpr float kHeldTilt = 60;
  static constexpr float kRaisedTilt = 5;
  static constexpr float kSwungTilt = 125;
  static constexpr float kMaxAim = 45;

 protected:
  void OnAwake() override;
  void Update() override;
  void OnDestroying() override;

 private:
  tw::Routine Play(tw::Ref<GopherGameController> field);
  void GameOver();
  /// The avatar's hammer pose, its hammer shown exactly while it is on.
  static void HoldHammer(Player& player, bool hold);
  /// `count` gophers fly from the field into the bag; the bag is saved when the last lands.
  void Pay(int count);

  tw::Ref<GopherGameController> gopher;
  int gopherNum = 0;
  bool playing = false;   // from the play button to game over
  bool striking = false;  // the 20 s are running
  float timeLeft = 0;
};

}  // namespace tidewater
