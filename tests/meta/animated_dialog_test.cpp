#include "meta/animated_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "meta/dialog_dim.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace tidewater {
namespace {

class AnimatedDialogTest : public ::testing::Test {
 protected:
  AnimatedDialogTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    tw::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<tw::CanvasScaler>();
    canvas->AddComponent<tw::Canvas>();
    root = scene.CreateObject("SettingDialog", canvas);
    root->AddComponent<tw::RectTransform>()->SetStretch();
    backdrop = root->AddComponent<tw::UiImage>();
    backdrop->SetRaycastTarget(false);
    content = scene.CreateObject(AnimatedDialog::kContent, root);
    content->AddComponent<tw::RectTransform>()->SetSizeDelta({600, 400});
  }
  float Scale() const { return content->GetTransform().LocalScale().x; }
  // Plays a spring out over a little more than its time; its largest scale on the way.
  float LargestScaleOfSpring() {
    float largest = 0;
    for (int frame = 0; frame < 24; ++frame) {
      engine.Frame();
      largest = std::max(largest, Scale());
    }
    return largest;
  }
  float Alpha() const { return backdrop->GetColor().a; }

  tw::Engine engine;
  tw::Scene& scene;
  tw::GameObject* root;
  tw::UiImage* backdrop;
  tw::GameObject* content;
};

TEST_F(AnimatedDialogTest, OpensOverAThirdOfASecondAndClosesWithItsAction) {
  AnimatedDialog dialog(root);
  int closed = 0;
  dialog.SetOnClosed([&] { ++closed; });
  dialog.Show();
  EXPECT_TRUE(backdrop->RaycastTarget()) << "blocks touches at once";
  EXPECT_EQ(Scale(), 0.0f);
  engine.Advance(0.35);
  EXPECT_NEAR(Scale(), 1.0f, 1e-4);
  EXPECT_NEAR(Alpha(), AnimatedDialog::kFadeValue, 1e-4);
  EXPECT_TRUE(root->ActiveSelf());

  dialog.Hide();
  engine.Advance(0.35);
  EXPECT_NEAR(Scale(), 0.0f, 1e-4);
  EXPECT_NEAR(Alpha(), 0.0f, 1e-4);
  EXPECT_FALSE(backdrop->RaycastTarget()) << "a closed dialog lets touches through";
  EXPECT_TRUE(root->ActiveSelf()) << "and stays active";
  EXPECT_EQ(closed, 1);

  dialog.Show();
  engine.Advance(0.35);
  dialog.Hide();
  engine.Advance(0.35);
  EXPECT_EQ(closed, 2) << "the action runs at every close";
}

TEST_F(AnimatedDialogTest, ShownAgainWhileClosingItTurnsRoundWithoutAJumpOrItsAction) {
  AnimatedDialog dialog(root);
  int closed = 0;
  dialog.SetOnClosed([&] { ++closed; });
  dialog.Show();
  engine.Advance(0.35);
  dialog.Hide();
  engine.Advance(0.1);
  const float midScale = Scale();
  const float midAlpha = Alpha();
  EXPECT_GT(midAlpha, 0.0f);
  EXPECT_LT(midAlpha, AnimatedDialog::kFadeValue);
  dialog.Show();
  engine.Frame();
  EXPECT_NEAR(Alpha(), midAlpha, 0.03f) << "no jump when it turns round";
  EXPECT_NEAR(Scale(), midScale, 0.15f);
  engine.Advance(0.35);
  EXPECT_NEAR(Scale(), 1.0f, 1e-4);
  EXPECT_EQ(closed, 0);
}

// Opening springs past full size and settles; closing shrinks the panel away in half the time,
// while the fade and the closed action keep the dialog's own time.
TEST_F(AnimatedDialogTest, ItOpensWithAnOvershootAndShrinksAwayQuickerThanItOpened) {
  AnimatedDialog dialog(root);
  int closed = 0;
  dialog.SetOnClosed([&] { ++closed; });
  dialog.Show();
  EXPECT_GT(LargestScaleOfSpring(), 1.05f) << "overshoots";
  EXPECT_NEAR(Scale(), 1.0f, 1e-4) << "and settles";

  dialog.Hide();
  engine.Advance(AnimatedDialog::kCloseTime + 0.02);
  EXPECT_NEAR(Scale(), 0.0f, 1e-4) << "the panel is gone";
  EXPECT_GT(Alpha(), 0.0f) << "while the shade still fades";
  EXPECT_EQ(closed, 0);
  engine.Advance(AnimatedDialog::kShowTime);
  EXPECT_EQ(closed, 1);
}

TEST_F(AnimatedDialogTest, HidingADialogNeverShownChangesNothing) {
  AnimatedDialog dialog(root);
  int closed = 0;
  dialog.SetOnClosed([&] { ++closed; });
  backdrop->SetColor(tw::Color(0.5f, 0.5f, 0.5f, 1));
  dialog.Hide();
  engine.Advance(0.5);
  EXPECT_FALSE(dialog.IsBuilt());
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_EQ(closed, 0);
}

// A panel that is shown by activating it springs as the dialogs do: from nothing, past its size,
// back to rest. Deactivated mid-spring, it rests at full size and springs again when shown again.
TEST_F(AnimatedDialogTest, APanelShownWholeSpringsLikeTheDialogsEachTimeItIsShown) {
  content->SetActive(false);
  content->AddComponent<DialogSpring>();
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    content->SetActive(true);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_GT(LargestScaleOfSpring(), 1.05f) << "overshoots";
    EXPECT_NEAR(Scale(), 1.0f, 1e-4) << "and settles";
    content->SetActive(false);
    content->SetActive(true);
    engine.Advance(0.1);
    content->SetActive(false);
    EXPECT_EQ(Scale(), 1.0f);
    engine.Advance(0.5);
    EXPECT_EQ(Scale(), 1.0f) << "no tween is left acting on it";
  }
}

// The backdrop catches touches but leaves the drawing to the canvas's single dim layer.
TEST_F(AnimatedDialogTest, TheBackdropCatchesTouchesButLeavesTheShadeToTheDim) {
  AnimatedDialog dialog(root);
  dialog.Show();
  engine.Advance(0.35);
  EXPECT_FALSE(backdrop->Drawn());
  EXPECT_TRUE(backdrop->RaycastTarget());
  ASSERT_NE(root->Parent()->GetComponent<DialogDim>(), nullptr);
  EXPECT_NEAR(root->Parent()->GetComponent<DialogDim>()->Level(), DialogDim::kAlpha, 1e-4);
}

}  // namespace
}  // namespace tidewater
