#pragma once
// The island's timed events and scene events: every 60 s without an offer or a running boost an
// offer turns up on the HUD (an investor's gold, a speed boost, a big boat of tourists), taken by
// watching a rewarded video or declined by closing its dialog. Also the land-unlock counter with
// its milestones, the gold fish's flag, the scene-event flag with its cool-down and the lost items
// it places, and what the tourists and their boats read (grounds, big-boat flags).

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "foundation/singleton.h"
#include "foundation/types/events_type.h"
#include "foundation/types/scene_event_type.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "world/guide_manager.h"

namespace tw {
class GameObject;
}

namespace tidewater {

class GoldFish;

class EventManager : public Singleton<EventManager> {
 public:
  /// The investor's and the gold fish's price: base + kPriceLow to base + kPriceHigh, inclusive,
  /// where base = trunc(progress x kPriceScale).
  static constexpr int kPriceScale = 5000, kPriceLow = 500, kPriceHigh = 999;
  /// Counter values (before the increase) at which a milestone fires.
  static constexpr int kRatingMilestone = 19, kHalfwayMilestone = 49, kFinishMilestone = 94;

  EventManager() = default;
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  /// The farm grounds' parent (scene setting); each child carries a Ground with a "Model".
  tw::GameObject* grounds = nullptr;
  /// The HUD holder of offer icons and boost badges (scene setting; may be missing).
  tw::GameObject* content = nullptr;
  /// The offers drawn from; position 2 is the big wave, offered only while the wharf stands and no
  /// big boat is out.
  std::vector<EventsType> events = {EventsType::Investor, EventsType::TheProtagonistAccelerates,
                                    EventsType::BigWaveOfTourists};

  /// Set by the wharf once its first boats are launched; the big-wave event is offered only then.
  bool IsCanCreateBigBoat() const { return isCanCreateBigBoat; }
  void SetIsCanCreateBigBoat(bool can) { isCanCreateBigBoat = can; }
  /// True from a big boat's launch until its last tourist is back aboard.
  bool IsHaveBigBoat() const { return isHaveBigBoat; }
  void SetIsHaveBigBoat(bool have) { isHaveBigBoat = have; }
  // Scene events: a tourist who lost an item or the way, one at a time, 120 s apart.
  /// Seconds after a scene event ends before the next may start.
  static constexpr float kSceneEventCooldown = 120;
  /// The name a placed lost item goes by.
  static constexpr const char* kLostPropertyName = "LostProperty";
  /// The lost items' templates, by SceneEventType value 0 to 3 (scene setting; any may be null).
  std::vector<tw::GameObject*> lostPropertyTemplates;
  /// The place a lost tourist is led to (scene setting), shown while a lead runs.
  tw::GameObject* entrance = nullptr;
  /// Whether a wandering tourist may become a scene event now: none runs or is claimed, and the
  /// cool-down since the last one ended has run out (a fresh scene allows one at once).
  bool IsCanCreateSceneEvent() const;
  /// Claims the scene event for a tourist that has rolled one, before it turns to the player, so a
  /// second tourist arriving during the turn cannot start another. False when none may start.
  bool ReserveSceneEvent();
  bool IsHaveSceneEvent() const { return isHaveSceneEvent; }
  /// True: the event runs; the HUD reminder slides in and the claim is taken up. False: it has
  /// ended; the reminder slides out and the cool-down starts.
  void SetIsHaveSceneEvent(bool have);
  /// Seconds of the cool-down still to run (below 0 once it has run out).
  float SceneEventTimer() const;
  /// Places the lost item of `type` on an open ground without a building (any open ground when
  /// none is free of buildings, the entrance when none is open); nothing for GetLost, and nothing
  /// while an item already lies on the land. Returns the item, or null.
  tw::GameObject* CreateLostProperty(SceneEventType type);
  /// The same, away from `owner` (the tourist's place) when the land allows: it is not found
  /// where it was lost.
  tw::GameObject* CreateLostProperty(SceneEventType type, tw::Vector3 owner);
  /// The lost item lying on the land, or null.
  tw::GameObject* PlacedLostProperty() const { return placedLostProperty.Get(); }
  /// The item was picked up: it goes back to the pool.
  void PickUpLostProperty(tw::GameObject* item);
  void ShowEntrance(bool show);
  tw::GameObject* GetEntrance() const { return entrance; }
  bool IsHaveGoldFish() const { return isHaveGoldFish; }
  void SetIsHaveGoldFish(bool have) { isHaveGoldFish = have; }

  /// The open grounds a tourist may wander to: those whose "Model" is active and that carry no
  /// building, in child order. Empty without a ground list.
  std::vector<tw::GameObject*> OpenFreeGrounds() const;

  /// A ground has finished unlocking: the counter grows, is saved, the land bar follows, and a
  /// milestone fires when the count before the increase is 19, 49 or 94.
  void AddUnlockNum();
  int UnlockNum() const { return unlockNum; }
  /// unlockNum / land pieces; 0 without any.
  float GetProgress() const;
  /// A fresh price for the investor or the gold fish, drawn from the game's random source.
  int DrawPrice() const;

  /// A pond section at `at` was harvested by the avatar's net: 4 % of the time, with none about and
  /// once a ground has been bought, a gold fish jumps out.
  void OnPondHarvest(tw::Vector3 at);
  /// Puts a gold fish out at `at` now (none while one is about); true if it did.
  bool SpawnGoldFish(tw::Vector3 at);
  /// The gold fish in the world, or nullptr (none, or it is in its dialog).
  const GoldFish* GoldFishOnIsland() const { return goldFish.Get(); }
  /// "none", "hopping", "waiting" (landed, to be touched) or "dialog" (its offer is open).
  const char* GoldFishState() const;
  /// The developer key that puts a gold fish beside the avatar.
  static constexpr const char* kGoldFishKey = "6";
  /// The developer key that makes an offer now, of the kind after the one it made last.
  static constexpr const char* kOfferKey = "9";

  /// Makes an offer now (what the timer does every 60 s), or of `only` when given.
  void CreateEvent(std::optional<EventsType> only = std::nullopt);
  /// The offer on the HUD, if any.
  std::optional<EventsType> OfferedEvent() const;
  /// Puts up a countdown badge of `t`.
  void CreateHaveHoldEvent(EventsType t);
  void ClearShowEvent() { showEventsList.clear(); }
  void ClearCountDownEvent() { countDownEventsList.clear(); }
  /// Whole seconds left of the running speed boost; 0 without one.
  int BoostSecondsLeft() const;

  /// Pays the reward of an accepted offer (after its video): the investor's gold with the offer's
  /// end in one storage step, the speed boost, or the big boat.
  void GiveReward(EventsType t, int price);
  /// The conversations of the halfway and last milestones (filled by the tutorial; none: nothing).
  std::vector<DialogueData> halfwayThroughDialogue, finishDialogue;
  /// The counter values whose milestone fired this session (20, 50, 95), in order.
  const std::vector<int>& FiredMilestones() const { return firedMilestones; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void RestoreBoosts();
  void FireMilestone(int before);
  std::vector<int> firedMilestones;

  bool isCanCreateBigBoat = false;
  bool isHaveBigBoat = false;
  tw::GameObject* PlaceLostProperty(SceneEventType type, const tw::Vector3* owner);
  // How far (x–z) from its owner a lost item lies when the land allows.
  static constexpr float kAwayFromOwner = 5;

  bool isHaveSceneEvent = false;
  bool sceneEventReserved = false;
  double sceneEventEndedAt = -1e9;  // scaled scene time the last scene event ended
  tw::Ref<tw::GameObject> placedLostProperty;
  bool isHaveGoldFish = false;
  std::vector<EventsType> showEventsList;
  std::vector<EventsType> countDownEventsList;
  float timer = 0;
  int unlockNum = 0;
  int nextKeyOffer = 0;
  // The gold fish's own draws, so its chance leaves the game's other draws where they were.
  std::mt19937 goldFishRandom{0x601DF15u};
  tw::Ref<GoldFish> goldFish;
};

}  // namespace tidewater
