#pragma once
// The house and its furniture collection: the saved record, the furniture book (its entries,
// counter, bar and the reminder dot on its button), the reveals of found pieces and the upgrade
// of the house at the 7th and 15th piece.
//
// A piece is counted once: a box that is entered again, or a second box of a piece already
// owned, adds nothing. Pieces found close together each get their reveal, one after the other,
// and the upgrade follows the count, so passing 7 or 15 in one go never skips a level.

#include <deque>
#include <string_view>
#include <vector>

#include "foundation/singleton.h"
#include "meta/house_data.h"
#include "platform/core/routine.h"
#include "world/guide_manager.h"

namespace tw {
class UiImage;
class UiText;
}  // namespace tw

namespace tidewater {

class IllustrationItemView;

class HouseManager : public Singleton<HouseManager> {
 public:
  static constexpr int StartupPriority = -500;
  /// Movement-lock holder of the upgrade's camera moment.
  static constexpr std::string_view kUpgradeLock = "houseUpgrade";
  /// Seconds between the book's entries as it is filled, from the upgrade's start to the new
  /// look, and from the new look to the end of the moment.
  static constexpr float kBookStep = 0.03f;
  static constexpr float kUpgradeDelay = 0.6f;
  static constexpr float kUpgradeHold = 1.0f;

  // Scene settings, set before the scene starts; any may be missing.
  HouseOS houseOS = NewHouseRecord();            // the designer's record of a new game
  std::vector<IllustrationItemView*> bookItems;  // the book's entries, filled in book order
  tw::GameObject* remind = nullptr;              // the dot on the book button
  tw::UiText* progressText = nullptr;
  tw::UiImage* progressImage = nullptr;
  // The house's conversations; an empty one gives way to the tutorial's of the same moment.
  std::vector<DialogueData> unlockFurnitureDialogue, enterHouseDialogue, firstUpgradeHouseDialogue,
      secondUpgradeHouseDialogue;

  const HouseOS& HouseData() const { return houseData; }
  /// A box has been opened: the piece is found, saved and revealed. Nothing for a piece already
  /// owned or unknown to the record.
  void GetFurniture(FurnitureType t);
  /// The house picture has dissolved: pieces found since the last visit pop into place.
  void ShowFurnitureFirst();
  /// The book opens: the dot goes.
  void CancelRemind();
  /// The book has closed: the "new" labels go.
  void CancelIllustrationRemind();
  /// Goes up one level if the count has earned more than the house shows.
  void CheckHouseUpgrade();
  /// The reveal's confirm: the upgrade check, the first piece's conversation, the next reveal.
  void FurnitureRevealConfirmed();
  /// The first house visit's conversation, once.
  void ShowEnterHouseDialogue();
  /// Whether an upgrade's camera moment is running.
  bool IsUpgrading() const { return upgrading; }
  /// Found pieces whose reveal is showing or waiting.
  std::size_t PendingReveals() const { return reveals.size(); }

 protected:
  void OnAwake() override;
  void Start() override;

 private:
  struct Reveal {
    FurnitureType type;
    int count;  // pieces found with this one
  };
  void Save() const;
  void RefreshProgress();
  void ShowRemind(bool show);
  void ShowNextReveal();
  void Conversation(const std::vector<DialogueData>& own, std::vector<DialogueData> GuideManager::*tutorial);
  tw::Routine FillBook();
  tw::Routine Upgrade();

  HouseOS houseData;
  std::deque<Reveal> reveals;
  bool revealShowing = false;
  bool upgrading = false;
};

}  // namespace tidewater
