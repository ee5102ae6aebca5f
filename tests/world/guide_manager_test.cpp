/*
 * Drives a guide manager frame by frame and checks how conversations are typed out, tapped
 * through, queued and closed, and that the designers' lists have text in the shipped languages.
 * The fixture wires a panel, a message label, a player and a notification hub to one guide; a test
 * then asks for conversations with ShowDialoguePanel and moves time on with Frame or Advance. A
 * conversation opens, types its line, takes a tap through Next only once IsCanNext is true, and
 * runs its callback after the closing time. Localization is one shared instance, so a test has to
 * choose its own table and language.
 */
#include "world/guide_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/notification_manager.h"
#include "platform/core/engine.h"
#include "platform/data/json.h"
#include "platform/l10n/localization.h"
#include "platform/text/rich_text.h"
#include "platform/time/frame_clock.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_assets.h"
#include "world/player.h"

namespace tidewater {
namespace {

// One frame in seconds. Events can only be seen on a frame boundary, so the timing checks allow
// 2.5 frames either way, about 0.042 s.
constexpr float kFrame = 1.0f / 60.0f;

// Lines of a test language: nine letters; Arabic with vowel marks over two lines; a combining
// accent; and two short lines for queues.
const char* const kTable = R"({"language": "Test", "terms": {
  "GuideDialogue_90": "Ahoy, sir",
  "GuideDialogue_91": "سَلَامٌ\nعَلَيْكُم",
  "GuideDialogue_92": "Cafe\u0301 <color=#ff0000>ok</color>",
  "GuideDialogue_93": "One",
  "GuideDialogue_94": "Two"
}})";

class GuideManagerTest : public ::testing::Test {
 protected:
  // The component references are filled in before the single frame at the end, so the guide's
  // first frame already finds its panel and label. The scene is a running one, which lets later
  // Frame and Advance calls move the guide.
  GuideManagerTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    tw::Localization& texts = tw::Localization::Instance();
    EXPECT_TRUE(texts.AddTable(kTable, "test"));
    texts.SetCurrentLanguage("Test");
    tw::GameObject* managers = scene.CreateObject("Managers");
    hub = managers->AddComponent<NotificationManager>();
    player = scene.CreateObject("Player")->AddComponent<Player>();
    tw::GameObject* panel = scene.CreateObject("Dialogue");
    panel->AddComponent<tw::RectTransform>()->SetSizeDelta({1080, 1920});
    tw::GameObject* label = scene.CreateObject("Message", panel);
    label->AddComponent<tw::RectTransform>()->SetSizeDelta({780, 240});
    message = label->AddComponent<tw::UiText>();
    guide = managers->AddComponent<GuideManager>();
    guide->dialoguePanel = panel;
    guide->messageText = message;
    // Notes the time of each typing sound and ignores other sounds. The handle lives in a member
    // declared after the engine, so it is destroyed before the engine and the scene objects that
    // hold the hub.
    typing = hub->audioChangeAction.AddScoped([this](AudiosType type, bool) {
      if (type == AudiosType::TYPING) sounds.push_back(tw::Time::TimeSinceStart());
    });
    engine.Frame();
  }

  // Advances frame by frame until the line can be tapped on (at most `limit` seconds).
  void UntilTyped(double limit = 5) {
    // Gives up without failing when the limit passes: 5 seconds are about 300 frames. A caller
    // that needs the line to be complete has to check IsCanNext itself.
    for (double t = 0; t < limit && !guide->IsCanNext(); t += kFrame) engine.Frame(kFrame);
  }
  void ReadLine() {
    UntilTyped();
    guide->Next();
  }
  void ReadAll() {
    for (int i = 0; i < 50 && guide->IsShowing(); ++i) {
      UntilTyped();
      guide->Next();
      engine.Advance(GuideManager::kOpenTime + 0.05);
    }
  }

  // Declared first because the scene reference is initialised from it; members are built in the
  // order of their declaration.
  tw::Engine engine;
  tw::Scene& scene;
  NotificationManager* hub = nullptr;
  Player* player = nullptr;
  tw::UiText* message = nullptr;
  GuideManager* guide = nullptr;
  tw::ScopedCallback typing;
  std::vector<double> sounds;
};

TEST_F(GuideManagerTest, NineCharactersTypeInAFifthOfASecondAndFourTypingSoundsFollow) {
  guide->ShowDialoguePanel({{90, DialogueType::RichMan}});
  engine.Advance(GuideManager::kOpenTime);
  // The line starts in the frame the opening ends in; the typing is timed from there.
  const double start = tw::Time::TimeSinceStart();
  EXPECT_EQ(guide->TypedCharacters(), 0);
  // At 0.02 s a character about five of the nine are out by now, so the bounds leave room for a
  // frame or two of drift.
  engine.Advance(0.1);
  EXPECT_GT(guide->TypedCharacters(), 2);
  EXPECT_LT(guide->TypedCharacters(), 9);
  EXPECT_FALSE(guide->IsCanNext()) << "still typing";
  UntilTyped();
  // Nine characters at 0.02 s each make 0.18 s.
  EXPECT_NEAR(tw::Time::TimeSinceStart() - start, 0.18, 2.5 * kFrame);
  EXPECT_EQ(guide->TypedCharacters(), 9);
  // The last sound is due 0.52 s after the start, and this wait reaches about 0.78 s, so a fifth
  // sound at the same spacing would be caught too.
  engine.Advance(0.6);
  ASSERT_EQ(sounds.size(), 4u) << "one sound per two characters";
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    EXPECT_NEAR(sounds[i] - start, 0.40 + 0.04 * static_cast<double>(i), 2.5 * kFrame) << "sound " << i;
  }
}

TEST_F(GuideManagerTest, ATapWhileTypingDoesNothingAndAOneLineConversationClosesOnTheFirstTapAfter) {
  int closed = 0;
  guide->ShowDialoguePanel({{90, DialogueType::RichMan}}, [&] { ++closed; });
  EXPECT_TRUE(player->IsGame()) << "the avatar is held at once";
  engine.Advance(GuideManager::kOpenTime + 0.05);
  // Only about 0.05 s of the 0.18 s of typing has passed, so this tap must change nothing.
  guide->Next();
  EXPECT_EQ(guide->DialogueIndex(), 0);
  // A list written in place goes by this general name; one of the guide's own lists goes by its
  // member's name.
  EXPECT_EQ(guide->ConversationId(), "conversation");
  UntilTyped();
  guide->Next();
  EXPECT_TRUE(guide->IsShowing()) << "closing";
  EXPECT_EQ(closed, 0) << "the callback waits for the close";
  engine.Advance(GuideManager::kOpenTime + 0.05);
  EXPECT_FALSE(guide->IsShowing());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(player->IsGame());
  EXPECT_FALSE(guide->dialoguePanel->ActiveSelf());
}

// The renderer lays the whole line out once and the typing only limits how many characters it
// draws, so the typed part is always exactly the finished line's: Arabic letters keep the joined
// forms and marks they end with, a combining accent comes with its letter, a line break and tags
// are never counted.
TEST_F(GuideManagerTest, TheTypingDrawsAGrowingPartOfTheFinishedLineCountedAsTheRendererCounts) {
  struct Case {
    int index;
    int visible;  // characters a reader counts
  };
  const Case cases[] = {{91, 9}, {92, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const std::string line = tw::Localization::Instance().Get("GuideDialogue_" + std::to_string(c.index));
    // Holds the hand count against the rich text parser first, so that a later mismatch points at
    // the typing and not at the expected number.
    ASSERT_EQ(tw::ParseRichText(line, true).visibleCount, c.visible);
    guide->ShowDialoguePanel({{c.index, DialogueType::Player}});
    engine.Advance(GuideManager::kOpenTime);
    int last = -1;
    while (!guide->IsCanNext()) {
      engine.Frame(kFrame);
      EXPECT_EQ(message->Text(), line) << "the whole line is laid out from the first character";
      // A negative limit means that everything is drawn. It is turned into the full count here, or
      // the step from a partial count to -1 would look like shrinking.
      const int shown = message->MaxVisibleCharacters() < 0 ? c.visible : message->MaxVisibleCharacters();
      EXPECT_GE(shown, last) << "never shrinks";
      EXPECT_LE(shown, c.visible);
      last = shown;
    }
    EXPECT_EQ(guide->TypedCharacters(), c.visible);
    EXPECT_EQ(message->MaxVisibleCharacters(), -1) << "complete: everything drawn";
    guide->Next();
    // Waits out the close, so the next case opens on an idle guide instead of being queued behind
    // this one.
    engine.Advance(GuideManager::kOpenTime + 0.05);
  }
}

// Conversations asked for while one opens, while it is open and while it closes (and from inside
// a closing action) all show in turn; every callback runs once, in order, and the avatar stays held
// until the last has closed.
TEST_F(GuideManagerTest, ConversationsAskedForAtAnyMomentShowInTurnAndEveryCallbackRunsOnceInOrder) {
  std::vector<std::string> order;
  // The text is captured by value because the parameter is gone when the callback runs; the order
  // list outlives the callbacks and is captured by reference.
  const auto note = [&](std::string what) { return [&order, what] { order.push_back(what); }; };
  guide->ShowDialoguePanel({{90, DialogueType::RichMan}}, note("first"));
  engine.Advance(0.1);
  guide->ShowDialoguePanel({{93, DialogueType::RichMan}}, note("while opening"));
  UntilTyped();
  // This callback runs when its conversation has closed, and asks for another one from there. The
  // empty conversation is already waiting by then, so the new one comes after it.
  guide->ShowDialoguePanel({{94, DialogueType::Tourist}}, [&] {
    order.push_back("while open");
    guide->ShowDialoguePanel({{93, DialogueType::Player}}, note("from a callback"));
  });
  guide->Next();
  engine.Advance(0.1);
  guide->ShowDialoguePanel({}, note("empty, while closing"));
  // Counts only those waiting: "while opening", "while open" and the empty one. The first
  // conversation is still closing and is not among them.
  EXPECT_EQ(guide->QueuedCount(), 3);
  std::vector<int> firstLines;
  for (int i = 0; i < 20 && guide->IsShowing(); ++i) {
    EXPECT_TRUE(player->IsGame()) << "held between conversations too";
    UntilTyped();
    if (guide->IsCanNext()) firstLines.push_back(guide->DialogueIndex());
    guide->Next();
    engine.Advance(GuideManager::kOpenTime + 0.05);
  }
  EXPECT_FALSE(guide->IsShowing());
  EXPECT_FALSE(player->IsGame());
  const std::vector<std::string> expected = {"first", "while opening", "while open", "empty, while closing",
                                             "from a callback"};
  EXPECT_EQ(order, expected);
}

TEST_F(GuideManagerTest, AnEmptyConversationClosesAtOnceAndCallsBack) {
  int closed = 0;
  guide->ShowDialoguePanel({}, [&] { ++closed; });
  // No frame has run since the request, so the callback must come from inside ShowDialoguePanel
  // itself.
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(guide->IsShowing());
  EXPECT_FALSE(player->IsGame());
}

TEST_F(GuideManagerTest, FinishAllReadsEveryConversationThroughWithItsCallbacks) {
  int closed = 0;
  guide->ShowDialoguePanel({{90, DialogueType::RichMan}, {93, DialogueType::Player}}, [&] { ++closed; });
  guide->ShowDialoguePanel({{94, DialogueType::Tourist}}, [&] { ++closed; });
  // Time stands still in this test, so both conversations, the open one and the queued one, have
  // to be read and closed within this one call.
  guide->FinishAll();
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(guide->IsShowing());
  EXPECT_FALSE(player->IsGame());
}

TEST_F(GuideManagerTest, AConversationListIsNamedInTheStateAndCopiesOfItToo) {
  ASSERT_FALSE(guide->unlockBoothDialogue.empty());
  guide->ShowDialoguePanel(guide->unlockBoothDialogue);
  EXPECT_EQ(guide->ConversationId(), "unlockBoothDialogue");
  // The copy lies at another address, so the name can only be found by comparing the lines.
  const std::vector<DialogueData> copy = guide->finishDialogue;
  EXPECT_EQ(guide->NameOf(copy), "finishDialogue");
  EXPECT_EQ(guide->BuildingDialogue("wharf"), &guide->unlockMarinaDialogue);
  EXPECT_EQ(guide->BuildingDialogue("Booth"), &guide->unlockBoothDialogue);
  EXPECT_EQ(guide->BuildingDialogue("tree"), nullptr);
  // Milestones match exact counts and not thresholds: 50 and 95 have a conversation, 51 has none.
  EXPECT_EQ(guide->MilestoneDialogue(50), &guide->halfwayThroughDialogue);
  EXPECT_EQ(guide->MilestoneDialogue(95), &guide->finishDialogue);
  EXPECT_EQ(guide->MilestoneDialogue(51), nullptr);
}

// The designers' table: every conversation the game opens has lines, and each line is written in
// all six languages (Arabic read right to left).
TEST(GuideConversations, EveryConversationHasLinesWrittenInEverySixLanguages) {
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Game");
  tw::Localization& texts = tw::Localization::Instance();
  ASSERT_TRUE(texts.LoadFolder(tw::test::SourceAssets(), "l10n"));
  const std::vector<std::string> languages = texts.Languages();
  ASSERT_EQ(languages.size(), 6u);
  GuideManager* guide = scene.CreateObject("Guide")->AddComponent<GuideManager>();
  // Written out by hand, so a new list on the guide is covered only once it is added here.
  const std::vector<DialogueData>* lists[] = {
      &guide->openingSceneDialogue,    &guide->unlockHouseDialogue,       &guide->enterHouseDialogue,
      &guide->unlockFurnitureDialogue, &guide->firstUpgradeHouseDialogue, &guide->secondUpgradeHouseDialogue,
      &guide->unlockFactoryDialogue,   &guide->unlockBoothDialogue,       &guide->unlockMarinaDialogue,
      &guide->lostBriefcaseDialogue,   &guide->lostHandbagDialogue,       &guide->lostWalletDialogue,
      &guide->lostPhoneDialogue,       &guide->getLostDialogue,           &guide->touristThanksDialogue,
      &guide->warehouseDialogue,       &guide->halfwayThroughDialogue,    &guide->finishDialogue};
  for (const std::vector<DialogueData>* list : lists) {
    const std::string name = guide->NameOf(*list);
    SCOPED_TRACE(name);
    EXPECT_FALSE(list->empty());
    for (const DialogueData& line : *list) {
      for (const std::string& language : languages) {
        texts.SetCurrentLanguage(language);
        const std::string term = "GuideDialogue_" + std::to_string(line.index);
        EXPECT_TRUE(texts.Has(term)) << term << " in " << language;
        EXPECT_FALSE(texts.Get(term).empty());
      }
    }
  }
  texts.SetCurrentLanguage("Arabic");
  EXPECT_TRUE(texts.IsRightToLeft());
}

}  // namespace
}  // namespace tidewater
