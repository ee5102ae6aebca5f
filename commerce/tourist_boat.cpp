/*
 * Carries one boat trip from seating the passengers to handing everything back to the pool. Init
 * fills the seats, the ComeAshore routine moves tourists from touristOnBoat to touristOnAshore,
 * and TouristReturnBoat moves them back. The phase and the ashore list decide departure together:
 * Leave runs once unloading is over and nobody is ashore, and Recycle follows at the end of the
 * leave path. seats_ keeps the pairing made in Init until then, so a tourist's seat can be found
 * while it is ashore.
 */
#include "commerce/tourist_boat.h"

#include <algorithm>
#include <string>

#include "commerce/tourist.h"
#include "foundation/notification_manager.h"
#include "foundation/object_pool.h"
#include "meta/event_manager.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/tween/tweens.h"
#include "world/avatar_builder.h"
#include "world/game_manager.h"

namespace tidewater {
namespace {

tw::Color Hue(int i) {
  static constexpr unsigned char shirts[][3] = {{0xE8, 0x5D, 0x4F}, {0x4F, 0x7F, 0xB8}, {0xFF, 0xC6, 0x40},
                                                {0x9B, 0x6B, 0xD6}, {0x3F, 0xA6, 0x6B}, {0xFF, 0x8F, 0xB8},
                                                {0x2E, 0x9C, 0xD8}, {0xF2, 0x94, 0x3A}};
  // The remainder keeps the index inside the eight-entry table; 9 picks entry 1.
  const auto& c = shirts[static_cast<std::size_t>(i) % std::size(shirts)];
  return tw::Color::FromBytes(c[0], c[1], c[2]);
}

// A holiday look drawn from the game's random source, so a seed replays the same crowd.
FigureLook DrawLook() {
  static constexpr unsigned char skins[][3] = {{0xF6, 0xC7, 0x9B}, {0xE0, 0xAC, 0x7E}, {0xB9, 0x80, 0x55},
                                               {0x8D, 0x5A, 0x3B}};
  static constexpr unsigned char trousers[][3] = {{0x3D, 0x4A, 0x5C}, {0xE6, 0xD2, 0xAE}, {0x5B, 0x7F, 0x9E},
                                                  {0x6D, 0x4C, 0x3D}};
  FigureLook look;
  // Range leaves out its upper bound, so 8 here and 4 below must match the table sizes.
  look.shirt = Hue(tw::Random::Range(0, 8));
  const auto& s = skins[tw::Random::Range(0, 4)];
  look.skin = tw::Color::FromBytes(s[0], s[1], s[2]);
  const auto& t = trousers[tw::Random::Range(0, 4)];
  look.trousers = tw::Color::FromBytes(t[0], t[1], t[2]);
  look.hasHat = tw::Random::Range(0, 2) == 1;
  // Drawn even for a bare head, so a look takes five draws either way and the looks after it do
  // not depend on hasHat.
  look.hat = Hue(tw::Random::Range(0, 8));
  return look;
}

}  // namespace

const char* BoatPhaseName(BoatPhase phase) {
  static constexpr const char* names[] = {"arriving", "unloading", "waiting", "leaving"};
  const auto i = static_cast<std::size_t>(phase);
  // A value outside the enum falls back to the first name instead of reading past the array.
  return i < std::size(names) ? names[i] : "arriving";
}

int TouristBoat::SeatCount() const {
  // Before Init has run, content is still null, so the seats are looked up by name.
  const tw::GameObject* seats = content ? content : GetGameObject().FindChild(kContent);
  return seats ? seats->ChildCount() : 0;
}

void TouristBoat::Init(tw::GameObject* gA, std::vector<tw::Vector3> lp, int p, tw::GameObject* b, bool isB) {
  goAshorePos = gA;
  levelPath = std::move(lp);
  position = p;
  booth = b;
  isBig = isB;
  phase = BoatPhase::Arriving;
  // The boat comes from a pool, so lists left from an earlier trip are emptied before seating.
  touristOnBoat.clear();
  touristOnAshore.clear();
  seats_.clear();
  content = GetGameObject().FindChild(kContent);
  const int s = SeatCount();
  if (s < 2) tw::Log::Warning("Tourist boat '", GetGameObject().Name(), "' has ", s, " seats; it needs two");
  if (!touristPrefab || s == 0) return;
  // With 4 seats this draws 3 or 4. With one seat the max lifts the lower bound from 0 to 1, so
  // the result is 1.
  const int count = tw::Random::Range(std::max(s - 1, 1), s + 1);
  for (int i = 0; i < count; ++i) {
    tw::GameObject* seat = content->Child(i);
    tw::GameObject* o = ObjectPool::Instance().Spawn(*touristPrefab, "Tourist", seat);
    auto* tourist = o ? o->GetComponent<Tourist>() : nullptr;
    if (!tourist) continue;
    o->SetParent(seat, false);
    tourist->SitDown();
    tourist->Dress(DrawLook());
    touristOnBoat.push_back(tourist);
    seats_.emplace_back(tourist, seat);
  }
}

tw::GameObject* TouristBoat::SeatOf(const Tourist* t) const {
  for (const auto& [tourist, seat] : seats_) {
    if (tourist == t) return seat;
  }
  return nullptr;
}

void TouristBoat::TouristsComeAshore() {
  phase = BoatPhase::Unloading;
  StartRoutine(ComeAshore(), "ComeAshore");
}

tw::Routine TouristBoat::ComeAshore() {
  const GameManager* game = GameManager::Instance();
  tw::GameObject* world = game ? game->Content() : nullptr;
  // The seated list as the boat moored: a quick tourist may be back aboard before the last one
  // has stepped off, and must not be set ashore again.
  const std::vector<Tourist*> landing = touristOnBoat;
  for (auto it = landing.rbegin(); it != landing.rend(); ++it) {
    Tourist* t = *it;
    std::erase(touristOnBoat, t);
    t->GetGameObject().SetParent(world, true);
    if (goAshorePos) {
      t->GetTransform().SetPosition(goAshorePos->GetTransform().Position());
      t->GetTransform().SetRotation(goAshorePos->GetTransform().Rotation());
    }
    // Listed before CheckBehavior starts the walk, because TouristReturnBoat ignores a tourist
    // that is not in this list.
    touristOnAshore.push_back(t);
    t->CheckBehavior(this, booth);
    // The pause falls only between tourists: four of them step off at about 0, 1, 2 and 3 seconds.
    if (std::next(it) != landing.rend()) co_await tw::Wait(kAshoreInterval);
  }
  // A boat that brought nobody (a template without seats) has no one to wait for.
  if (phase == BoatPhase::Unloading) phase = BoatPhase::Waiting;
  // TouristReturnBoat does not send the boat off while it is unloading, so an empty shore has to
  // be noticed here.
  if (touristOnAshore.empty()) Leave();
}

void TouristBoat::TouristReturnBoat(Tourist* t) {
  const auto at = std::find(touristOnAshore.begin(), touristOnAshore.end(), t);
  // A repeated report for the same tourist stops here, so it is not listed aboard twice.
  if (at == touristOnAshore.end()) return;
  touristOnAshore.erase(at);
  touristOnBoat.push_back(t);
  // Still unloading: the ones yet to step ashore are not back.
  if (!touristOnAshore.empty() || phase != BoatPhase::Waiting) return;
  Leave();
}

void TouristBoat::Leave() {
  phase = BoatPhase::Leaving;
  if (isBig) {
    if (EventManager* events = EventManager::Instance()) events->SetIsHaveBigBoat(false);
  } else if (NotificationManager* hub = NotificationManager::Instance()) {
    // The wharf answers this with the berth's next small boat. A big boat only clears its flag
    // above and calls for no successor.
    hub->createTouristBoatAction.Raise(position);
  }
  if (levelPath.empty()) {
    Recycle();
    return;
  }
  // The tween's callback holds a Ref, not a bare pointer, so it can find the boat gone and do
  // nothing.
  tw::Ref<TouristBoat> self(this);
  tw::Tweens::Path(&GetGameObject(), levelPath, kSpeed, tw::PathType::CatmullRom, 10)
      .SetSpeedBased()
      .SetEase(tw::Ease::InOutSine)
      .SetOrientToPath()
      .OnComplete([self] {
        if (TouristBoat* boat = self.Get()) boat->Recycle();
      });
}

void TouristBoat::Recycle() {
  const GameManager* game = GameManager::Instance();
  tw::GameObject* world = game ? game->Content() : nullptr;
  for (const auto& [tourist, seat] : seats_) {
    tw::GameObject& o = tourist->GetGameObject();
    // The seats are children of the boat, so each tourist is moved off its seat before it and the
    // boat go back to the pool separately.
    o.SetParent(world, true);
    ObjectPool::Instance().Unspawn(&o);
  }
  seats_.clear();
  touristOnBoat.clear();
  touristOnAshore.clear();
  ObjectPool::Instance().Unspawn(&GetGameObject());
}

}  // namespace tidewater
