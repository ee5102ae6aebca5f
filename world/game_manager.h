#pragma once
// The island's holder of shared templates and scene nodes, of the prologue's departure by ship,
// and of the developer keys: "0" empties the bag, "1" adds 10000 gold, "2" switches the time
// scale between 1 and 3, "8" puts ten cans of each kind into the bag.

#include <memory>
#include <vector>

#include "foundation/singleton.h"

namespace tidewater {

class GameManager : public Singleton<GameManager> {
 public:
  static constexpr int StartupPriority = -1000;
  /// The child of every flying-token template that shows its good.
  static constexpr const char* kTokenIcon = "Icon";
  /// The developer key that puts kDevCans cans of each kind into the bag (saved at once).
  static constexpr const char* kCansKey = "8";
  static constexpr int kDevCans = 10;
  /// Whether the developer keys work in this run (--dev-keys; on by default in debug builds).
  static inline bool devKeys =
#ifdef NDEBUG
      false;
#else
      true;
#endif

  GameManager() = default;
  // One per scene, never copied from a template (it owns templates itself).
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // Templates and nodes the scene builder sets; the game only reads them.
  tw::GameObject* resourcePrefab = nullptr;
  tw::GameObject* factoryFishPrefab = nullptr;
  tw::GameObject* content = nullptr;
  tw::GameObject* uiResourcePrefab = nullptr;
  tw::GameObject* rewardMessagePrefab = nullptr;
  tw::GameObject* uiCheck = nullptr;
  tw::GameObject* hammerPrefab = nullptr;
  tw::GameObject* bomPrefab = nullptr;
  tw::GameObject* goldFishPrefab = nullptr;
  std::vector<tw::GameObject*> canPrefabs;
  std::vector<tw::GameObject*> happyEmojiPrefabs;
  std::vector<tw::GameObject*> angryEmojiPrefabs;

  tw::GameObject* ResourcePrefab() const { return resourcePrefab; }
  tw::GameObject* Content() const { return content; }
  tw::GameObject* UiResourcePrefab() const { return uiResourcePrefab; }

  /// Keeps a detached template alive as long as the manager and returns it.
  tw::GameObject* AdoptTemplate(std::unique_ptr<tw::GameObject> prefab);

  /// Shows or hides the surface that screen points are cast onto during a sale.
  void ShowUiCheck(bool isShow);
  /// Stores 0 under "LookVideoAdsNum".
  void ClearLookAdsNum();
  /// The prologue island's ending, called once its ground with the ship is bought: the avatar
  /// walks aboard `model` (the ship) and sails off, the screen fades to black, the stored
  /// tutorial-island flag is cleared, Config::IsFirstLanding set, the pool emptied and
  /// "GuideLoading" loaded. The avatar stays frozen (and without its collider) throughout.
  void SetSailAndLeave(tw::GameObject* model);
  /// The first landing's ship, moored at the main island with the islander ashore, casts off: it
  /// lies a moment at the quay, then sails out to sea along a curve and is hidden out of sight.
  /// Call once the islander has stepped off; the ship must no longer carry the avatar.
  void CastOff(tw::GameObject* ship);
  /// How long the arrival ship stays moored after the islander is ashore, and then sails.
  static constexpr float kMooredSeconds = 0.8f;
  static constexpr float kSailOffSeconds = 5.0f;
  /// The movement-lock holder of the departure.
  static constexpr const char* kSailAwayLock = "sailAway";
  /// Asked for at 20 bought grounds; a store-rating prompt has no place on the desktop.
  void ShowStarRating() {}
  void SetText(const std::string& /*s*/) {}

 protected:
  void Update() override;

 private:
  std::vector<std::unique_ptr<tw::GameObject>> templates_;
};

}  // namespace tidewater
