#pragma once
// Keeps the island's warehouses, relays notices to them, stamps the time of the last play and
// grants the production of the time the game was closed, once. The grant is taken once per
// island load, from the later of the last play and the end of what was already paid, and it is
// stored together with the clock marks in one storage step: a kill before that step loses the
// grant, a kill after it keeps it, and no restart, clock moved back or clock moved forward again
// pays the same stretch of the clock twice. A last-play time in the future is brought back to now.

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/singleton.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/callback_list.h"

namespace tw {
class GameObject;
class UiText;
class VirtualCamera;
}  // namespace tw

namespace tidewater {

class WarehouseController;

class WarehouseManager : public Singleton<WarehouseManager> {
 public:
  static constexpr int StartupPriority = -99;
  /// The stored end of the clock span already paid for offline (seconds since 1970, UTC); only
  /// ever moves forward.
  static constexpr std::string_view kPaidUntilKey = "WarehousePaidUntil";
  /// Seconds between two stamps of the last play. Focus loss and quitting stamp at once, so this
  /// only bounds what a kill can count as time away (at most one unit a slot), against a database
  /// commit every stamp.
  static constexpr float kStampInterval = 5.0f;
  /// Seconds the "while you were away" note stays up.
  static constexpr float kAwayNoteTime = 5.0f;

  // Scene settings.
  std::vector<WarehouseController*> warehouseList;  // every warehouse of the island, shown or not
  const tw::GameObject* droneTemplate = nullptr;    // copied for every new drone
  tw::AudioClipPtr propellerClip;                   // the drones' hum
  tw::GameObject* awayNote = nullptr;               // HUD note with a "Text" child
  tw::VirtualCamera* warehouseCamera = nullptr;     // the view the upgrade dialog is shown over

  /// Adds `wc` once.
  void RegisterWarehouse(WarehouseController* wc);
  /// Every warehouse's world panel may show (`s`) or not (the upgrade dialog is up).
  void NotifyAllWarehouseCanvasStatesChange(bool s);
  /// Pond `id` gained a ground: every warehouse unlocks the slots working it.
  void NotifyWarehousePoolUnlock(int id);
  /// The sound setting changed: every drone's hum follows.
  void NotifyWarehouseDroneAudioStateChange();
  /// Writes the last-play time (now) and moves the paid mark up to it; never moves it back.
  void StampLastGameTime();
  /// Writes every warehouse's record and the clock marks now (focus lost, closing).
  void SavePending();
  /// Units the warehouses produced while the game was closed, as granted at this load.
  int AwayProduction() const { return awayProduction; }
  /// The seconds of absence paid at this load.
  std::int64_t AwaySeconds() const { return awaySeconds; }
  /// The "while you were away" text for `units` ("" for none).
  static std::string AwayText(int units);

 protected:
  void OnAwake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroying() override;

 private:
  void GrantOffline();

  float timer = 0;
  float noteTimer = 0;
  int awayProduction = 0;
  std::int64_t awaySeconds = 0;
  tw::ScopedCallback focusListener_;
};

}  // namespace tidewater
