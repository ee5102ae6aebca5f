#pragma once
// The tutorial's conversations: one dialogue panel with a portrait on the left for a character, one
// on the right for the player, a message typed out letter by letter with typing sounds and a
// "Next" arrow; a tap goes on once the line is typed. While any conversation is open or waiting the
// avatar stays still and the temporary HUD is hidden. Conversations asked for while another is
// open, opening or closing wait their turn, and each one's closing action runs when it has closed.
// The day's sign-in opens once the opening conversation and any waiting behind it have closed.
// The scripted conversations are designer data (tables/Dialogues.json); the lines are the texts of
// "GuideDialogue_" + their index.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/singleton.h"

namespace tw {
class UiImage;
class UiText;
}  // namespace tw

namespace tidewater {

enum class DialogueType { Null = 0, RichMan = 1, Tourist = 2, Player = 3 };

struct DialogueData {
  int index = 0;
  DialogueType dialogueType = DialogueType::Null;
  bool operator==(const DialogueData&) const = default;
};

class GuideManager : public Singleton<GuideManager> {
 public:
  /// Seconds the panel takes to open and to close.
  static constexpr float kOpenTime = 0.35f;
  /// Seconds per visible character of the typing.
  static constexpr float kTypeStep = 0.02f;
  /// The first typing sound, and the step between sounds (one per two characters).
  static constexpr float kSoundDelay = 0.4f;
  static constexpr float kSoundStep = 0.04f;
  /// The movement-lock holder of every conversation.
  static constexpr std::string_view kLockHolder = "dialogue";
  /// The designer table of the conversations.
  static constexpr const char* kTable = "Dialogues";

  // Set by the scene builder: the panel (its own image dims the screen), its message label, the
  // two portraits and the "Next" arrow. Any may be missing.
  tw::GameObject* dialoguePanel = nullptr;
  tw::GameObject* dialogueContent = nullptr;
  tw::UiText* messageText = nullptr;
  tw::UiImage* npc = nullptr;
  tw::UiImage* player = nullptr;
  tw::GameObject* nextText = nullptr;
  /// Portrait sprites: the rich man's, then the tourist's.
  std::vector<std::string> npcImage;

  // The conversations, filled from the designer table when the manager is created.
  std::vector<DialogueData> openingSceneDialogue;
  std::vector<DialogueData> unlockHouseDialogue;
  std::vector<DialogueData> enterHouseDialogue;
  std::vector<DialogueData> unlockFurnitureDialogue;
  std::vector<DialogueData> firstUpgradeHouseDialogue;
  std::vector<DialogueData> secondUpgradeHouseDialogue;
  std::vector<DialogueData> unlockFactoryDialogue;
  std::vector<DialogueData> unlockBoothDialogue;
  std::vector<DialogueData> unlockMarinaDialogue;
  std::vector<DialogueData> lostBriefcaseDialogue;
  std::vector<DialogueData> lostHandbagDialogue;
  std::vector<DialogueData> lostWalletDialogue;
  std::vector<DialogueData> lostPhoneDialogue;
  std::vector<DialogueData> getLostDialogue;
  std::vector<DialogueData> touristThanksDialogue;
  std::vector<DialogueData> warehouseDialogue;
  std::vector<DialogueData> halfwayThroughDialogue;
  std::vector<DialogueData> finishDialogue;

  /// Opens conversation `d`, or queues it behind the ones open or waiting; `callback` (may be
  /// empty) runs once it has closed. An empty conversation closes at once, in its turn.
  void ShowDialoguePanel(const std::vector<DialogueData>& d, std::function<void()> callback = {});
  /// The panel's tap: ignored while a line types; otherwise the next line, or closing after the last.
  void Next();
  /// Starts closing the open conversation (its callback runs when it has closed).
  void HideDialoguePanel();
  /// Reads every open and waiting conversation to its end at once, each closing action in turn, as
  /// tapping through them would (for tests and tools that skip the tutorial).
  void FinishAll();

  /// The conversation a grown building introduces ("cannery" or "Factory", "booth", "wharf", "house",
  /// in any case); null for
  /// every other kind.
  const std::vector<DialogueData>* BuildingDialogue(std::string_view kind) const;
  /// The milestone conversation of a land-unlock counter that has just grown to `counter`; null
  /// for every other count.
  const std::vector<DialogueData>* MilestoneDialogue(int counter) const;

  /// A conversation is open, opening, closing or waiting.
  bool IsShowing() const { return phase_ != Phase::Closed || !queue_.empty(); }
  /// The typed line is complete and a tap goes on.
  bool IsCanNext() const { return isCanNext; }
  /// The open conversation's name ("openingSceneDialogue"), or "" when the panel is closed.
  const std::string& ConversationId() const { return nowId_; }
  /// The line showing, from 0.
  int DialogueIndex() const { return dialogueIndex; }
  /// Conversations waiting behind the open one.
  int QueuedCount() const { return static_cast<int>(queue_.size()); }
  /// Visible characters typed so far of the line showing.
  int TypedCharacters() const { return typed_; }
  /// The name of a conversation list of this manager, or "" for any other list.
  std::string NameOf(const std::vector<DialogueData>& d) const;

 protected:
  void OnAwake() override;
  void Update() override;

 private:
  enum class Phase { Closed, Opening, Typing, Shown, Closing };
  struct Request {
    std::string id;
    std::vector<DialogueData> lines;
    std::function<void()> callback;
  };

  void LoadConversations();
  void Begin(Request request);
  void SetPortraits();
  void ShowLine();
  void Closed();
  void ReleaseIfIdle();

  std::vector<DialogueData> nowDialogue;
  std::function<void()> callback;
  std::string nowId_;
  int dialogueIndex = 0;
  bool isCanNext = false;
  Phase phase_ = Phase::Closed;
  float phaseTime_ = 0;  // scaled seconds in the current phase
  float lineTime_ = 0;   // scaled seconds since the line began to type
  int lineLength_ = 0;   // visible characters of the line
  int typed_ = 0;
  int soundsDue_ = 0;  // typing sounds of the line
  int soundsPlayed_ = 0;
  bool draining_ = false;   // closing actions run; new requests wait in the queue
  bool signInDue_ = false;  // the opening conversation has closed; the sign-in waits for the queue
  std::deque<Request> queue_;
};

}  // namespace tidewater
