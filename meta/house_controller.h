#pragma once
// The house's scene parts: a furniture box on the island (SceneFurnitureController), the house
// building with its entry and its look by level (HouseController), the room inside with its
// pieces (IndoorController, Furniture) and one entry of the furniture book
// (IllustrationItemView).

#include <string_view>

#include "foundation/types/furniture_type.h"
#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/tween/tween.h"

namespace tw {
class Collider;
class ParticleSystem;
class UiImage;
class UiText;
}  // namespace tw

namespace tidewater {

struct FurnitureData;

/// A box holding one piece. The player walking into it opens it; kOpenTime later the piece is
/// found and the box goes. Its volume is switched off on the first entry, so a second entry
/// while it opens counts nothing.
class SceneFurnitureController : public tw::Component {
 public:
  static constexpr float kOpenTime = 0.5f;
  FurnitureType type = FurnitureType::Broom;
  tw::Collider* trigger = nullptr;  // its own volume, tagged "FurnitureBox"
  tw::GameObject* lid = nullptr;    // lifts as the box opens; may be missing

  /// Whether its piece is already found (the ground then keeps the box hidden).
  bool IsFound() const;
  bool IsOpening() const { return opening; }

 protected:
  void OnTriggerEnter(tw::Collider& other) override;
  void OnEnable() override;

 private:
  tw::Routine Open();
  bool opening = false;
};

/// The house: shows the look of the saved level; the player walking into its door starts the
/// entry, whose timeline opens the door (house and indoor cameras, the picture that dissolves).
class HouseController : public tw::Component {
 public:
  /// Movement-lock holder from the entry to the exit button (the interface's own name).
  static constexpr float kDoorTime = 0.4f;  // from the entry to the door opening
  tw::GameObject* mode = nullptr;           // children: one look per level
  tw::ParticleSystem* upgradeEffect = nullptr;

  /// The timeline's moment: house camera, picture, indoor camera and HUD, the dissolve.
  void OpenDoor();
  /// Shows exactly the look of the saved level and plays the effect.
  void HouseUpgrade();
  void StopTimeLine();
  bool IsEntering() const { return entering; }

 protected:
  void Start() override;
  void OnTriggerEnter(tw::Collider& other) override;

 private:
  void ShowLook();
  tw::Routine TimeLine();
  bool entering = false;
  tw::ScopedCallback stopListener, upgradeListener;
};

/// One piece inside the house: full size once found and placed, else nothing.
class Furniture : public tw::Component {
 public:
  FurnitureType type = FurnitureType::Broom;
  static constexpr float kPopTime = 0.4f;

 protected:
  void Start() override;

 private:
  tw::ScopedCallback showListener;
};

/// One entry of the furniture book: picture or silhouette, name or "?", and a pulsing "new".
class IllustrationItemView : public tw::Component {
 public:
  tw::UiText* title = nullptr;
  tw::UiImage* icon = nullptr;
  tw::GameObject* newText = nullptr;

  /// Takes the entry of `type` and draws it; redraws whenever the book says it changed.
  void Init(FurnitureType type);
  void Refresh();
  bool IsInitialised() const { return initialised; }
  FurnitureType Type() const { return furnitureType; }

 private:
  FurnitureType furnitureType = FurnitureType::Broom;
  bool initialised = false;
  tw::Tween pulse;
  tw::ScopedCallback refreshListener;
};

}  // namespace tidewater
