/*
 * Plays conversations one at a time as a state machine stepped once a frame. ShowDialoguePanel
 * either starts a request or queues it; Begin enters Opening, ShowLine enters Typing, Update ends
 * the typing in Shown, and Next goes back to ShowLine or on to Closing. Each conversation ends in
 * Closed, which runs its action and then begins the request at the front of the queue, so the
 * chain continues from there. The phase, the queue and the draining flag together decide whether a
 * new request may start at once. LoadConversations fills the lists beforehand, and their names
 * serve as table keys and as the ids that Closed compares.
 */
#include "world/guide_manager.h"

#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include "foundation/designer_assets.h"
#include "foundation/notification_manager.h"
#include "meta/sign_in_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/data/json.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/text/rich_text.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "world/player.h"

namespace tidewater {
namespace {

// Ties a table key to the member list it fills, so that loading and name lookup share one array.
struct Named {
  const char* name;
  std::vector<DialogueData> GuideManager::*list;
};

// A list left out here is neither loaded nor recognised by NameOf. The order matters for copies:
// of two lists with equal lines, the earlier one gives the name.
constexpr Named kConversations[] = {
    {"openingSceneDialogue", &GuideManager::openingSceneDialogue},
    {"unlockHouseDialogue", &GuideManager::unlockHouseDialogue},
    {"enterHouseDialogue", &GuideManager::enterHouseDialogue},
    {"unlockFurnitureDialogue", &GuideManager::unlockFurnitureDialogue},
    {"firstUpgradeHouseDialogue", &GuideManager::firstUpgradeHouseDialogue},
    {"secondUpgradeHouseDialogue", &GuideManager::secondUpgradeHouseDialogue},
    {"unlockFactoryDialogue", &GuideManager::unlockFactoryDialogue},
    {"unlockBoothDialogue", &GuideManager::unlockBoothDialogue},
    {"unlockMarinaDialogue", &GuideManager::unlockMarinaDialogue},
    {"lostBriefcaseDialogue", &GuideManager::lostBriefcaseDialogue},
    {"lostHandbagDialogue", &GuideManager::lostHandbagDialogue},
    {"lostWalletDialogue", &GuideManager::lostWalletDialogue},
    {"lostPhoneDialogue", &GuideManager::lostPhoneDialogue},
    {"getLostDialogue", &GuideManager::getLostDialogue},
    {"touristThanksDialogue", &GuideManager::touristThanksDialogue},
    {"warehouseDialogue", &GuideManager::warehouseDialogue},
    {"halfwayThroughDialogue", &GuideManager::halfwayThroughDialogue},
    {"finishDialogue", &GuideManager::finishDialogue},
};

// The match is exact, capitals included. Any other name gives Null, for which SetPortraits hides
// both portraits.
DialogueType TypeNamed(std::string_view name) {
  if (name == "RichMan") return DialogueType::RichMan;
  if (name == "Tourist") return DialogueType::Tourist;
  if (name == "Player") return DialogueType::Player;
  return DialogueType::Null;
}

void PlaySound(AudiosType type) {
  if (NotificationManager* hub = NotificationManager::Instance()) hub->audioChangeAction.Raise(type, false);
}

}  // namespace

void GuideManager::OnAwake() {
  if (dialoguePanel) dialoguePanel->SetActive(false);
  LoadConversations();
}

// The table maps each conversation's name to its lines, [index, "portrait"] each. A missing or
// damaged table leaves every conversation empty: each then closes at once and runs its action.
void GuideManager::LoadConversations() {
  const std::string& text = DesignerAssets::Text(kTable);
  if (text.empty()) {
    tw::Log::Warning("GuideManager: no conversation table '", kTable, "'; every conversation is empty");
    return;
  }
  const tw::JsonParseResult table = tw::ParseJson(text);
  if (!table.Ok() || !table.value.IsObject()) {
    tw::Log::Error("GuideManager: the conversation table does not parse (", table.error, ")");
    return;
  }
  for (const Named& named : kConversations) {
    std::vector<DialogueData>& lines = this->*named.list;
    // Emptied first, so that loading again replaces the lines instead of doubling them.
    lines.clear();
    for (const tw::JsonValue& line : table.value[named.name].Items()) {
      // Only the index is checked. A line such as [12, "Captain"] is kept as index 12 with type
      // Null and plays without a portrait.
      if (!line.IsArray() || !line[std::size_t{0}].IsInteger()) {
        tw::Log::Warning("GuideManager: a line of ", named.name, " is not [index, portrait]; it is left out");
        continue;
      }
      lines.push_back({line[std::size_t{0}].AsInt(), TypeNamed(line[std::size_t{1}].AsString())});
    }
    if (lines.empty()) tw::Log::Warning("GuideManager: the conversation ", named.name, " has no lines");
  }
}

// Compares addresses before contents, so that a member list gets its own name even when it is
// empty or equal to another one.
std::string GuideManager::NameOf(const std::vector<DialogueData>& d) const {
  for (const Named& named : kConversations) {
    if (&(this->*named.list) == &d) return named.name;
  }
  // A copy of one of the lists still reads as that conversation.
  for (const Named& named : kConversations) {
    // Empty lists are excluded because an empty copy would equal the first empty member list and
    // take its name.
    if (!d.empty() && this->*named.list == d) return named.name;
  }
  return d.empty() ? "" : "conversation";
}

const std::vector<DialogueData>* GuideManager::BuildingDialogue(std::string_view kind) const {
  // The island names a building by its kind; its builder may give it a capital ("Booth").
  const auto is = [kind](std::string_view name) {
    // With equal lengths ensured here, the loop can index both strings by the same i.
    if (kind.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      // Only the kind is lowered, so the names passed to this lambda must be in lower case. The
      // cast is needed because std::tolower is undefined for negative char values.
      if (std::tolower(static_cast<unsigned char>(kind[i])) != name[i]) return false;
    }
    return true;
  };
  if (is("house")) return &unlockHouseDialogue;
  if (is("cannery") || is("factory")) return &unlockFactoryDialogue;
  if (is("booth")) return &unlockBoothDialogue;
  if (is("wharf")) return &unlockMarinaDialogue;
  return nullptr;
}

// Matches exact counts: 50 gives the halfway conversation, 49 and 51 give null. A counter that
// skips a value never gets its conversation.
const std::vector<DialogueData>* GuideManager::MilestoneDialogue(int counter) const {
  if (counter == 50) return &halfwayThroughDialogue;
  if (counter == 95) return &finishDialogue;
  return nullptr;
}

void GuideManager::ShowDialoguePanel(const std::vector<DialogueData>& d, std::function<void()> onClosed) {
  // The id is looked up from the caller's own list, whose address NameOf can recognise; the
  // request then keeps a copy of the lines.
  Request request{NameOf(d), d, std::move(onClosed)};
  if (Player* avatar = Player::Instance()) avatar->SetMovementLock(kLockHolder, true);
  if (UiManager* ui = UiManager::Instance()) ui->ShowTemporaryUi(false, kLockHolder);
  // The phase is already Closed while a closing action runs, so the draining flag is needed to
  // make requests from that action wait.
  if (phase_ != Phase::Closed || draining_ || !queue_.empty()) {
    queue_.push_back(std::move(request));
    return;
  }
  Begin(std::move(request));
}

void GuideManager::Begin(Request request) {
  nowId_ = request.id.empty() ? "conversation" : request.id;
  nowDialogue = std::move(request.lines);
  callback = std::move(request.callback);
  dialogueIndex = 0;
  isCanNext = false;
  typed_ = 0;
  // Returns before the panel is activated, so an empty conversation never shows. Closed may call
  // Begin again, so a run of empty requests nests until one has lines or the queue is empty.
  if (nowDialogue.empty()) {
    // Nothing to read: it closes in its turn, as if its last line had been tapped.
    phase_ = Phase::Closing;
    phaseTime_ = kOpenTime;
    Closed();
    return;
  }
  phase_ = Phase::Opening;
  phaseTime_ = 0;
  if (messageText) {
    messageText->SetText("");
    messageText->SetMaxVisibleCharacters(0);
  }
  if (nextText) nextText->SetActive(false);
  SetPortraits();
  if (dialogueContent) {
    // The previous closing shrank the content to 0. Its tween has to stop before the scale is
    // reset, or it could go on shrinking the new conversation.
    tw::Tweens::Kill(dialogueContent);
    dialogueContent->GetTransform().SetLocalScale(tw::Vector3::One());
  }
  if (dialoguePanel) dialoguePanel->SetActive(true);
}

void GuideManager::SetPortraits() {
  if (dialogueIndex >= static_cast<int>(nowDialogue.size())) return;
  const DialogueType type = nowDialogue[static_cast<std::size_t>(dialogueIndex)].dialogueType;
  const bool character = type == DialogueType::RichMan || type == DialogueType::Tourist;
  if (npc) {
    npc->GetGameObject().SetActive(character);
    const std::size_t sprite = type == DialogueType::Tourist ? 1 : 0;
    // With too few sprites in the list the portrait still appears, but keeps the sprite it had.
    if (character && sprite < npcImage.size()) npc->SetSprite(npcImage[sprite]);
  }
  if (player) player->GetGameObject().SetActive(type == DialogueType::Player);
}

// The whole line is laid out at once and only its first characters are drawn, so the typing shows
// exactly what the finished line will: Arabic letters already joined as they end, marks on their
// letters, words on the lines they keep.
void GuideManager::ShowLine() {
  const std::string term =
      "GuideDialogue_" + std::to_string(nowDialogue[static_cast<std::size_t>(dialogueIndex)].index);
  const std::string text = tw::Localization::Instance().Get(term);
  lineLength_ = tw::ParseRichText(text, true).visibleCount;
  lineTime_ = 0;
  typed_ = 0;
  // One sound per two characters, rounded down: nine characters give four sounds, due at 0.40,
  // 0.44, 0.48 and 0.52 s.
  soundsDue_ = lineLength_ / 2;
  soundsPlayed_ = 0;
  isCanNext = false;
  if (nextText) nextText->SetActive(false);
  if (messageText) {
    messageText->SetText(text);
    messageText->SetMaxVisibleCharacters(0);
  }
  phase_ = Phase::Typing;
}

void GuideManager::Update() {
  const float dt = tw::Time::DeltaTime();
  if (phase_ == Phase::Closed) return;
  if (phase_ == Phase::Opening || phase_ == Phase::Closing) {
    phaseTime_ += dt;
    if (phaseTime_ < kOpenTime) return;
    if (phase_ == Phase::Opening) {
      ShowLine();
    } else {
      Closed();
    }
    // Typing starts on the next frame with lineTime_ at 0; time beyond the opening's 0.35 s is not
    // carried over.
    return;
  }
  lineTime_ += dt;
  // Runs before the Typing check because sounds outlast the typing: nine characters are typed in
  // 0.18 s, while the first sound is due at 0.4 s. The loop catches up after a long frame; at 0.49
  // s three sounds have been played.
  while (soundsPlayed_ < soundsDue_ && lineTime_ >= kSoundDelay + static_cast<float>(soundsPlayed_) * kSoundStep) {
    ++soundsPlayed_;
    PlaySound(AudiosType::TYPING);
  }
  if (phase_ != Phase::Typing) return;
  // A line without visible characters has duration 0 and counts as typed on its first frame.
  // Otherwise whole steps count: 0.05 s shows two characters.
  const float duration = static_cast<float>(lineLength_) * kTypeStep;
  // A hair of slack, so 0.18 s summed from frame steps counts as the nine characters' time.
  typed_ = lineTime_ + 1e-4f >= duration ? lineLength_
                                         : std::min(lineLength_, static_cast<int>(std::floor(lineTime_ / kTypeStep)));
  if (messageText) messageText->SetMaxVisibleCharacters(typed_ >= lineLength_ ? -1 : typed_);
  if (typed_ < lineLength_) return;
  phase_ = Phase::Shown;
  isCanNext = true;
  if (nextText) nextText->SetActive(true);
}

void GuideManager::Next() {
  if (phase_ != Phase::Shown || !isCanNext) return;
  PlaySound(AudiosType::CLICK);
  isCanNext = false;
  if (nextText) nextText->SetActive(false);
  // The index starts at 0, so with three lines a tap at index 2 closes the conversation.
  if (dialogueIndex + 1 >= static_cast<int>(nowDialogue.size())) {
    HideDialoguePanel();
    return;
  }
  ++dialogueIndex;
  SetPortraits();
  ShowLine();
}

void GuideManager::FinishAll() {
  // Each step ends a line or a conversation; closing actions may queue more, but not for ever.
  for (int steps = 0; IsShowing() && steps < 10000; ++steps) {
    switch (phase_) {
      // Reached when requests wait but none is open, as when a closing action calls this. The id
      // and callback are already cleared, so Closed runs no action twice and goes on to the queue.
      case Phase::Closed:
        Closed();
        break;
      case Phase::Opening:
        // Sets the line's length and sound count, which the Typing case below relies on.
        ShowLine();
        [[fallthrough]];
      case Phase::Typing:
        lineTime_ = static_cast<float>(lineLength_) * kTypeStep;
        typed_ = lineLength_;
        // Counts the sounds as played; otherwise Update would still play them while the line is
        // shown.
        soundsPlayed_ = soundsDue_;
        if (messageText) messageText->SetMaxVisibleCharacters(-1);
        phase_ = Phase::Shown;
        isCanNext = true;
        break;
      case Phase::Shown:
        Next();
        break;
      case Phase::Closing:
        Closed();
        break;
    }
  }
}

void GuideManager::HideDialoguePanel() {
  // A second call while closing is ignored, so it can't restart the closing time. Waiting requests
  // stay queued.
  if (phase_ == Phase::Closed || phase_ == Phase::Closing) return;
  phase_ = Phase::Closing;
  phaseTime_ = 0;
  isCanNext = false;
  if (nextText) nextText->SetActive(false);
  // Lasts as long as Update waits in Closing, so the panel is switched off when the shrinking is
  // due to end.
  if (dialogueContent) tw::Tweens::Scale(dialogueContent, 0, kOpenTime).SetEase(tw::Ease::InBack);
}

// The closing conversation's own actions run first, then the next one waiting opens; the lock and
// the HUD come back only when none waits.
void GuideManager::Closed() {
  if (dialoguePanel) dialoguePanel->SetActive(false);
  phase_ = Phase::Closed;
  // Copied because nowId_ is cleared before the action runs, yet the id is still compared below.
  const std::string closedId = nowId_;
  nowId_.clear();
  nowDialogue.clear();
  isCanNext = false;
  std::function<void()> done = std::move(callback);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  callback = {};
  // Without this flag, an action asking for two conversations would open the first at once, and
  // the second would replace it at the end of this method.
  draining_ = true;
  // Released before the action runs: a conversation requested by the action takes the lock again,
  // and a later release would undo that.
  if (queue_.empty()) ReleaseIfIdle();
  if (closedId == "openingSceneDialogue") {
    if (UiManager* ui = UiManager::Instance()) ui->ShowGuide();
    signInDue_ = true;
  }
  if (done) done();
  draining_ = false;
  if (queue_.empty() && signInDue_) {
    // The day's sign-in follows the opening conversation, and never opens over another one.
    signInDue_ = false;
    if (SignInManager* signIn = SignInManager::Instance()) signIn->CheckSignIn();
  }
  if (!queue_.empty()) {
    Request next = std::move(queue_.front());
    // Removed before Begin, because an empty conversation re-enters Closed, which must not find
    // the same request again.
    queue_.pop_front();
    if (Player* avatar = Player::Instance()) avatar->SetMovementLock(kLockHolder, true);
    if (UiManager* ui = UiManager::Instance()) ui->ShowTemporaryUi(false, kLockHolder);
    Begin(std::move(next));
  }
}

// Checks nothing itself; the caller must make sure that the queue is empty.
void GuideManager::ReleaseIfIdle() {
  Player* avatar = Player::Instance();
  if (avatar) avatar->SetMovementLock(kLockHolder, false);
  if (UiManager* ui = UiManager::Instance()) ui->ShowTemporaryUi(true, kLockHolder);
}

}  // namespace tidewater
