/*
 * Lays the cannery's two upgrade rows into a bare dialog frame and checks what they show and which
 * handlers their buttons run. BuildCanneryDialog is called once by the fixture and creates the
 * rows; FillCanneryDialog then writes two row views and two buy handlers into them, and may be
 * called again on the same rows. Button events are raised directly, so the tests need no canvas,
 * input or frames.
 */
#include "meta/cannery_dialog.h"

#include <gtest/gtest.h>

#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace tidewater {
namespace {

namespace cd = cannery_dialog;

// The HUD's empty dialog frame, with the cannery's rows laid in.
class CanneryDialogTest : public ::testing::Test {
 protected:
  CanneryDialogTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    root = scene.CreateObject("FactoryDialog");
    root->AddComponent<tw::RectTransform>();
    tw::GameObject* content = scene.CreateObject(UiManager::kContent, root);
    content->AddComponent<tw::RectTransform>();
    scene.CreateObject("Title", content)->AddComponent<tw::RectTransform>();
    tw::GameObject* close = scene.CreateObject(UiManager::kClose, content);
    close->AddComponent<tw::RectTransform>();
    // The frame gets a close handler of its own before the build, so that the last test can tell
    // replacing it from adding a second one beside it.
    close->AddComponent<tw::Button>()->OnClick().Add([this] { ++frameClosed; });
    BuildCanneryDialog(scene, *root, [this] { ++left; });
  }

  tw::GameObject* Row(int i) { return root->FindChild({UiManager::kContent, cd::kListContent})->Child(i); }
  // The lookup also returns hidden parts, which lets the tests ask for the state of a price or
  // mark that is switched off.
  tw::GameObject* Part(int row, const char* name) { return Row(row)->FindChild({cd::kUpgrade, name}); }
  // The upgrade object is the button itself as well as the parent of the level, price and max
  // parts.
  tw::Button* Buy(int row) { return Row(row)->FindChild(cd::kUpgrade)->GetComponent<tw::Button>(); }
  std::string Text(tw::GameObject* o) { return o->GetComponent<tw::UiText>()->Text(); }

  tw::Engine engine;
  tw::Scene& scene;
  tw::GameObject* root = nullptr;
  int frameClosed = 0;
  int left = 0;
};

TEST_F(CanneryDialogTest, AnOpenRowShowsItsPriceAndAMaxRowOnlyItsMarkWithTheButtonOff) {
  // The values are positional: level text, whether a further level exists, whether it can be paid
  // for, price and current value. The two flags are separate because a row can be open and still
  // too dear.
  const UpgradeRowView open{"Lv.1", true, true, "x150", "100%(+20%)"};
  const UpgradeRowView max{"Lv.5", false, false, "", "88"};
  FillCanneryDialog(
      *root, open, max, [] {}, [] {});
  EXPECT_EQ(Text(Part(0, cd::kLevel)), "Lv.1");
  EXPECT_TRUE(Part(0, cd::kText)->ActiveSelf());
  EXPECT_TRUE(Part(0, cd::kCost)->ActiveSelf());
  EXPECT_EQ(Text(Part(0, cd::kCost)), "x150");
  EXPECT_FALSE(Part(0, cd::kMax)->ActiveSelf());
  EXPECT_TRUE(Buy(0)->Interactable());
  EXPECT_EQ(Text(Row(0)->FindChild({cd::kMessage, cd::kValue})), "100%(+20%)");

  EXPECT_FALSE(Part(1, cd::kText)->ActiveSelf());
  EXPECT_FALSE(Part(1, cd::kCost)->ActiveSelf());
  EXPECT_TRUE(Part(1, cd::kMax)->ActiveSelf());
  EXPECT_FALSE(Buy(1)->Interactable());
  EXPECT_EQ(Text(Row(1)->FindChild({cd::kMessage, cd::kValue})), "88");

  // An open row without the gold for it is shown but cannot be pressed.
  FillCanneryDialog(
      *root, {"Lv.1", true, false, "x150", "100%"}, max, [] {}, [] {});
  EXPECT_TRUE(Part(0, cd::kCost)->ActiveSelf());
  EXPECT_FALSE(Buy(0)->Interactable());
}

TEST_F(CanneryDialogTest, RefillingReplacesTheHandlersAndTheCloseButtonLeavesTheHall) {
  const UpgradeRowView open{"Lv.1", true, true, "x1", "1"};
  int first = 0;
  int second = 0;
  FillCanneryDialog(
      *root, open, open, [&] { ++first; }, [] {});
  FillCanneryDialog(
      *root, open, open, [&] { ++second; }, [] {});
  // One press is enough: had the refill added its handler instead of replacing the old one, first
  // would be 1 as well.
  Buy(0)->OnClick().Raise();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  root->FindChild({UiManager::kContent, UiManager::kClose})->GetComponent<tw::Button>()->OnClick().Raise();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(frameClosed, 0) << "the frame's own close is replaced by leaving the hall";
}

}  // namespace
}  // namespace tidewater
