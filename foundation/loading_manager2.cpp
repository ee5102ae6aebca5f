/*
 * Runs two tracks side by side from Start: a routine that loads "Game" in the background, and a
 * chain of tweens in which each step's completion starts the next. They meet in `b`, which the
 * chain sets at its end and the routine polls each frame before it lets the scene in.
 */
#include "foundation/loading_manager2.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/screen.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace tidewater {

float LoadingManager2::BoatCanvasMatch(int screenHeight) {
  if (screenHeight <= 1920) return 0.0f;
  // A height of 2460 gives 540 / 1080 = 0.5; 3000 and above give 1.
  return std::clamp((static_cast<float>(screenHeight) - 1920.0f) / 1080.0f, 0.0f, 1.0f);
}

void LoadingManager2::Start() {
  StartRoutine(Load(), "load");

  if (bg) {
    if (auto* scaler = bg->GetGameObject().GetComponentInParent<tw::CanvasScaler>()) {
      scaler->SetReferenceResolution({1080, static_cast<float>(tw::Screen::Height())});
      scaler->SetMatchWidthOrHeight(BoatCanvasMatch(tw::Screen::Height()));
    }
  }

  // Hidden by scale, so that Arrive can pop it up from 0 to 1.
  if (man2) man2->GetTransform().SetLocalScale(tw::Vector3::Zero());
  auto startCrossing = [this] {
    // Missing pieces shorten the chain but never break it: without a boat the arrival follows at
    // once.
    if (!boat) {
      Arrive();
      return;
    }
    if (auto* rect = boat->GetComponent<tw::RectTransform>()) {
      tw::Tweens::AnchorPosX(rect, boatTargetX, crossingSeconds).SetEase(tw::Ease::InOutSine).OnComplete([this] {
        Arrive();
      });
      return;
    }
    tw::Tweens::Move(boat, boatTarget, crossingSeconds).SetEase(tw::Ease::InOutSine).OnComplete([this] { Arrive(); });
  };
  if (man) {
    tw::Tweens::Scale(man, 0.0f, 0.2f).SetEase(tw::Ease::InBack).OnComplete(startCrossing);
  } else {
    startCrossing();
  }
}

void LoadingManager2::Arrive() {
  if (!man2) {
    b = true;
    return;
  }
  // With the default crossing the chain takes 0.2 + 3 + 0.2 + 0.6 = 4 seconds.
  tw::Tweens::Scale(man2, 1.0f, 0.2f).SetEase(tw::Ease::OutBack).OnComplete([this] {
    // Holds the wave for a moment: a scale to where it already is, used as a timer.
    tw::Tweens::Scale(man2, 1.0f, 0.6f).OnComplete([this] { b = true; });
  });
}

tw::Routine LoadingManager2::Load() {
  co_await tw::Wait(0.5f);
  load_ = tw::Engine::Current().Scenes().LoadSceneAsync("Game");
  if (!load_) co_return;
  // Held before the first check, or a fast load could switch scenes in mid-crossing.
  load_->SetAllowSceneActivation(false);
  while (a) {
    if (load_->Progress() >= 0.9f && b) {
      load_->SetAllowSceneActivation(true);
      a = false;
    }
    co_await tw::NextFrame();
  }
}

}  // namespace tidewater
