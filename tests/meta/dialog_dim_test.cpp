#include "meta/dialog_dim.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "meta/animated_dialog.h"
#include "meta/ui_builder.h"
#include "platform/ui/button.h"
#include "tests/platform/ui/ui_fixture.h"

namespace tidewater {
namespace {

using tw::Vector2;

// How dark the black quads of a drawn frame make the point `p`, all of them together.
float ShadeAt(const tw::UiDrawList& list, Vector2 p) {
  const auto cross = [](Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  float through = 1;
  for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const tw::UiVertex& a = list.vertices[list.indices[i]];
    const tw::UiVertex& b = list.vertices[list.indices[i + 1]];
    const tw::UiVertex& c = list.vertices[list.indices[i + 2]];
    const bool black = a.color.r == 0 && a.color.g == 0 && a.color.b == 0 && a.color.a > 0;
    if (!black) continue;
    const float d1 = cross(a.position, b.position, p), d2 = cross(b.position, c.position, p),
                d3 = cross(c.position, a.position, p);
    const bool inside = (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
    if (inside) through *= 1 - a.color.a;
  }
  return 1 - through;
}

// The island's touch area under the dialogs, then dialogs of each kind the game has.
class DialogDimTest : public tw::test::UiTest {
 protected:
  DialogDimTest() {
    canvas = MakeCanvas();
    auto* world = MakeImage(canvas, "World", {1080, 1920})->GetGameObject().AddComponent<tw::Button>();
    world->OnClick().Add([this] { ++worldTaps; });
  }

  // A dialog as the HUD builds one: a full-screen clear backdrop and a panel under "Content".
  tw::GameObject* Root(const std::string& name) {
    tw::GameObject* root = DialogRoot(scene, canvas, name.c_str());
    MakeImage(root, AnimatedDialog::kContent, {600, 400});
    return root;
  }

  // One dialog of a kind, opened and closed the way its callers do.
  struct Dialog {
    tw::GameObject* root = nullptr;
    std::function<void()> show, hide;
  };
  Dialog Animated(const std::string& name) {
    tw::GameObject* root = Root(name);
    auto animation = std::make_shared<AnimatedDialog>(root);
    return {root, [animation] { animation->Show(); }, [animation] { animation->Hide(); }};
  }
  // A panel shown and hidden whole, its backdrop catching touches (the map, a reveal, the speech box).
  Dialog Panel(const std::string& name, float backdropAlpha) {
    tw::GameObject* root = Root(name);
    root->GetComponent<tw::UiImage>()->SetColor(tw::Color(0, 0, 0, backdropAlpha));
    root->GetComponent<tw::UiImage>()->SetRaycastTarget(true);
    root->SetActive(false);
    return {root, [root] { root->SetActive(true); }, [root] { root->SetActive(false); }};
  }
  std::vector<std::pair<const char*, Dialog>> EveryKind() {
    return {{"animated", Animated("Animated")}, {"panel", Panel("Panel", 0.3f)}, {"reveal", Panel("Reveal", 0.6f)}};
  }

  DialogDim& Dim() { return *canvas->GetComponent<DialogDim>(); }
  float Shade() { return ShadeAt(DrawnFrame(), outside); }
  void Advance(double seconds) { engine.Advance(seconds); }

  // A point of the screen outside every panel, off the diagonal of full-screen quads.
  const Vector2 outside{100, 1700};
  tw::GameObject* canvas;
  int worldTaps = 0;
};

TEST_F(DialogDimTest, TwoOpenDialogsShadeTheIslandOnceFromUnderTheTopmost) {
  Dialog below = Animated("Below");
  Dialog above = Animated("Above");
  below.show();
  Advance(0.35);
  EXPECT_NEAR(Shade(), DialogDim::kAlpha, 1e-3);
  above.show();
  Advance(0.35);
  EXPECT_NEAR(Shade(), DialogDim::kAlpha, 1e-3) << "not darker for the second dialog";
  EXPECT_EQ(Dim().Shade()->SiblingIndex() + 1, above.root->SiblingIndex()) << "the shade lies under the top one";

  above.hide();
  Advance(0.35);
  EXPECT_NEAR(Shade(), DialogDim::kAlpha, 1e-3) << "the one still open keeps its shade";
  EXPECT_EQ(Dim().Shade()->SiblingIndex() + 1, below.root->SiblingIndex());
  below.hide();
  Advance(0.35);
  EXPECT_NEAR(Shade(), 0.0f, 1e-3);
}

TEST_F(DialogDimTest, EveryKindOfDialogFadesTheSameShadeAtTheSamePace) {
  for (auto& [kind, dialog] : EveryKind()) {
    SCOPED_TRACE(kind);
    dialog.show();
    Advance(DialogDim::kFadeTime / 2);
    EXPECT_NEAR(Shade(), DialogDim::kAlpha / 2, 0.03f) << "half way after half the fade";
    Advance(DialogDim::kFadeTime);
    EXPECT_NEAR(Shade(), DialogDim::kAlpha, 1e-3);
    dialog.hide();
    Advance(DialogDim::kFadeTime + 0.05);
    EXPECT_NEAR(Shade(), 0.0f, 1e-3);
  }
}

TEST_F(DialogDimTest, ATapOnTheShadeNeverReachesTheIslandBehindADialog) {
  for (auto& [kind, dialog] : EveryKind()) {
    SCOPED_TRACE(kind);
    dialog.show();
    Tap(outside);  // in the very frame after it was asked to open
    EXPECT_EQ(worldTaps, 0) << "while opening";
    Advance(0.35);
    Press(outside);
    EXPECT_TRUE(Ui().IsPointerCaptured()) << "world controls must leave the press alone";
    Release(outside);
    EXPECT_EQ(worldTaps, 0) << "while open";
    dialog.hide();
    Advance(0.35);
    Tap(outside);
    EXPECT_EQ(worldTaps, 1) << "a closed dialog lets the tap through";
    worldTaps = 0;
  }
}

TEST_F(DialogDimTest, ATapOnTheShadeDoesWhatTheDialogSaysAndOnlyThere) {
  Dialog dialog = Animated("Settings");
  int closes = 0;
  DialogBackdrop::On(dialog.root)->SetOnTap([&] {
    ++closes;
    dialog.hide();
  });
  dialog.show();
  Advance(0.35);
  Tap({540, 960});  // on the panel
  EXPECT_EQ(closes, 0) << "a tap on the panel is the panel's";
  Tap(outside);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(worldTaps, 0);
  Advance(0.35);
  Tap(outside);
  EXPECT_EQ(closes, 1) << "closed, the shade is gone and the tap is the island's";
  EXPECT_EQ(worldTaps, 1);
}

}  // namespace
}  // namespace tidewater
