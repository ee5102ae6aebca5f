// The bot's daily rewards and mini-games: it claims the day's sign-in and takes every task reward
// that waits, opening each dialog, tapping its button and closing it again as a person would; with
// nothing else to do it plays the gopher field when it can be played and shakes a full tree.

#include "app/driver/autoplay.h"
#include "meta/daily_task_manager.h"
#include "meta/sign_in_manager.h"
#include "meta/ui_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "world/fruit_tree_game.h"
#include "world/gopher_game.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

constexpr int kFrames = 60;

bool Open(const tw::GameObject* dialog) {
  const tw::GameObject* content = dialog ? dialog->FindChild(UiManager::kContent) : nullptr;
  return content && content->GetTransform().LocalScale().x > 0.5f;
}

bool Press(tw::GameObject* object) {
  auto* button = object && object->ActiveInHierarchy() ? object->GetComponent<tw::Button>() : nullptr;
  if (!button || !button->IsInteractableInHierarchy()) return false;
  button->Click();
  return true;
}

}  // namespace

bool AutoplayBot::TendDailyRewards() {
  UiManager* ui = UiManager::Instance();
  if (!ui) return false;
  SignInManager* signIn = SignInManager::Instance();
  DailyTaskManager* tasks = DailyTaskManager::Instance();
  const bool signInWaits = signIn && !signIn->IsStopped() && !signIn->IsTakenToday();
  int taskRow = -1;
  if (tasks && !tasks->IsStopped()) {
    const auto& rows = tasks->TaskData().data;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].isFinish && !rows[i].isReceive) {
        taskRow = static_cast<int>(i);
        break;
      }
    }
  }
  const bool signInOpen = Open(ui->SignInDialog());
  const bool tasksOpen = Open(ui->dailyTaskDialog);
  if (!signInWaits && taskRow < 0 && !signInOpen && !tasksOpen) {
    dailyFrames_ = 0;
    return false;
  }
  // Only between errands, or when a dialog already holds the avatar.
  if (!signInOpen && !tasksOpen && task_ != Task::None && task_ != Task::Wait) return false;
  walker_.Stop();
  // Half a second to read each dialog before the finger goes down.
  if (++dailyFrames_ < kFrames / 2) return true;
  dailyFrames_ = 0;
  if (signInOpen) {
    if (!signInWaits || !Press(ui->SignInDialog()->FindChild({UiManager::kContent, SignInManager::kReceive}))) {
      ui->HideSignInDialog();
    } else {
      ++tally_.signIns;
    }
    return true;
  }
  if (tasksOpen) {
    tw::GameObject* rows = ui->DailyTaskContent()->FindChild(UiManager::kTaskContent);
    tw::GameObject* row = rows && taskRow >= 0 && taskRow < rows->ChildCount() ? rows->Child(taskRow) : nullptr;
    if (row && Press(row->FindChild(DailyTaskManager::kReceive))) {
      ++tally_.taskRewards;
    } else {
      ui->HideDailyTaskDialog();
    }
    return true;
  }
  if (signInWaits) {
    ui->ShowSignInDialog();
  } else {
    ui->ShowDailyTaskDialog();
  }
  return true;
}

}  // namespace tidewater::app

namespace tidewater::app {
namespace {

constexpr tw::Vector3 kBesideTheField{0, 0, -3.4f};  // inside the field's volume, before its fence
constexpr tw::Vector3 kBesideTheTree{0, 0, -1.8f};   // inside the tree's volume, before its fence

template <class T>
T* FirstShown(tw::GameObject* o, bool (*wanted)(const T&)) {
  if (!o->ActiveInHierarchy()) return nullptr;
  if (auto* c = o->GetComponent<T>(); c && wanted(*c)) return c;
  for (int i = 0; i < o->ChildCount(); ++i) {
    if (T* found = FirstShown(o->Child(i), wanted)) return found;
  }
  return nullptr;
}

template <class T>
T* FirstShown(bool (*wanted)(const T&)) {
  tw::Scene* scene = tw::Engine::Current().ActiveScene();
  for (int i = 0; scene && i < scene->RootCount(); ++i) {
    if (T* found = FirstShown(scene->Root(i), wanted)) return found;
  }
  return nullptr;
}

}  // namespace

bool AutoplayBot::ChooseMiniGame() {
  if (auto* field = FirstShown<GopherGameController>(
          [](const GopherGameController& f) { return f.State() == GopherState::CanGame; })) {
    task_ = Task::MiniGame;
    gopherField_ = field;
    fruitTree_ = nullptr;
    spot_ = field->GetTransform().Position() + kBesideTheField;
    return true;
  }
  // A full tree only: a half-grown one is worth less than the walk.
  if (auto* tree = FirstShown<FruitTree>([](const FruitTree& t) {
        return t.State() == FruitTreeState::Mature && !t.InGame() && !t.IsCollectPending() && t.Hanging() > 0;
      })) {
    task_ = Task::MiniGame;
    fruitTree_ = tree;
    gopherField_ = nullptr;
    spot_ = tree->GetTransform().Position() + kBesideTheTree;
    return true;
  }
  return false;
}

bool AutoplayBot::ContinueMiniGame() {
  UiManager* ui = UiManager::Instance();
  if (!ui || framesAtSpot_ > 40 * kFrames) return false;
  if (GopherGameController* field = gopherField_.Get()) {
    GopherGameManager* game = GopherGameManager::Instance();
    if (!game) return false;
    if (!game->IsPlaying()) {
      if (framesAtSpot_ > kFrames && field->State() != GopherState::CanGame) {
        ++tally_.gopherGames;
        return false;
      }
      if (framesAtSpot_ % (kFrames / 2) == kFrames / 4) Press(ui->GopherBtn());
      return framesAtSpot_ < 3 * kFrames || field->State() != GopherState::CanGame;
    }
    // A finger on the gopher that is fully up, four times a second.
    const tw::Camera* camera = tw::Camera::Main();
    if (camera && framesAtSpot_ % (kFrames / 4) == 0) {
      for (const Gopher* g : field->gophers) {
        if (!g->IsUp() || !g->IsCanClick() || g->GetTransform().LocalPosition().y < 1.0f) continue;
        const tw::Vector3 at = camera->WorldToScreenPoint(g->GetTransform().TransformPoint({0, -0.6f, 0}));
        tw::Physics::Tap(camera->ScreenPointToRay({at.x, at.y}), 200.0f);
        break;
      }
    }
    return true;
  }
  if (FruitTree* tree = fruitTree_.Get()) {
    if (!tree->InGame()) {
      if (framesAtSpot_ > kFrames && (tree->IsCollectPending() || tree->State() == FruitTreeState::Immature)) {
        ++tally_.treesShaken;
        return false;
      }
      if (framesAtSpot_ % (kFrames / 2) == kFrames / 4) Press(ui->FruitTreeBtn());
      return framesAtSpot_ < 3 * kFrames;
    }
    // One stroke across the shake panel a shake.
    if (ShakeFruitTree* input = ShakeFruitTree::Instance(); input && framesAtSpot_ % (kFrames * 4 / 5) == 0) {
      tw::PointerEventData stroke;
      stroke.position = {framesAtSpot_ % 2 == 0 ? 400.0f : 700.0f, 900};
      stroke.dragging = true;
      input->OnDrag(stroke);
    }
    return true;
  }
  return false;
}

}  // namespace tidewater::app
