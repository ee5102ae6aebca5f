/*
 * Appends the daily tasks, the sign-in record, the gopher field and the fruit trees to the state
 * object. Tasks and sign-in are left out while their manager is missing or stopped, and the gopher
 * section without its field, but "fruitTrees" is written even when empty. The field and the trees
 * are looked up by object name on each call.
 */
#include "app/driver/probe_daily.h"

#include <string>

#include "app/driver/avatar_walker.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/daily_task_manager.h"
#include "meta/sign_in_manager.h"
#include "platform/camera/camera.h"
#include "platform/data/json.h"
#include "world/fruit_tree_game.h"
#include "world/gopher_game.h"

namespace tidewater::app {

void WriteDailyState(tw::JsonWriter& out) {
  if (const DailyTaskManager* tasks = DailyTaskManager::Instance(); tasks && !tasks->IsStopped()) {
    out.BeginArray("tasks");
    for (const DailyTaskItem& task : tasks->TaskData().data) {
      out.BeginArray()
          .Element(DailyTaskTypeName(task.type))
          .Element(task.progress)
          .Element(task.targetNum)
          .Element(task.isReceive)
          .End();
    }
    out.End();
  }
  if (const SignInManager* signIn = SignInManager::Instance(); signIn && !signIn->IsStopped()) {
    // What a kill right now would leave: the stored day and whether it is marked taken.
    const SignInData saved = PlayerPrefsUtils::GetRecord(Key::signInData, SignInData{});
    // The stored index is checked at both ends before it is used, so a record without days counts
    // as not taken. Days are written from 1: index 0 is day 1.
    const bool savedTaken = saved.index >= 0 && saved.index < static_cast<int>(saved.data.size()) &&
                            saved.data[static_cast<std::size_t>(saved.index)].isReceived;
    out.BeginObject("signIn")
        .Member("day", signIn->Data().index + 1)
        .Member("claimedToday", signIn->IsTakenToday())
        .BeginObject("saved")
        .Member("day", saved.index + 1)
        .Member("taken", savedTaken)
        .End()
        .End();
  }
  tw::GameObject* fieldObject = AvatarWalker::FindNamed("GopherField");
  if (const auto* field = fieldObject ? fieldObject->GetComponent<GopherGameController>() : nullptr) {
    const GopherGameManager* game = GopherGameManager::Instance();
    int up = 0;
    // Counts each raised gopher, while "targets" below also requires that it can be clicked, so
    // "up" can be larger than the number of targets.
    for (const Gopher* g : field->gophers) up += g && g->IsUp() ? 1 : 0;
    out.BeginObject("gopher");
    // Where each gopher that can be struck now shows on the screen, in pixels from the bottom
    // left: what a script taps.
    out.BeginArray("targets");
    if (const tw::Camera* camera = tw::Camera::Main()) {
      for (const Gopher* g : field->gophers) {
        if (!g || !g->IsUp() || !g->IsCanClick()) continue;
        // Aims 0.6 below the origin in the gopher's own space, so its rotation and scale apply
        // before the projection. The casts drop the fraction: 412.9 becomes 412.
        const tw::Vector3 at = camera->WorldToScreenPoint(g->GetTransform().TransformPoint({0, -0.6f, 0}));
        out.BeginArray().Element(static_cast<int>(at.x)).Element(static_cast<int>(at.y)).End();
      }
    }
    out.End();
    out.Member("state", field->State() == GopherState::CanGame ? "CanGame" : "Ready")
        .Member("coolDown", field->CoolDownLeft())
        .Member("playing", game && game->IsPlaying())
        .Member("timeLeft", game ? game->TimeLeft() : 0.0f)
        .Member("struck", game ? game->GopherNum() : 0)
        .Member("up", up)
        .End();
  }
  out.BeginObject("fruitTrees");
  // Trees must be numbered from 1 without a gap, since the first name with no FruitTree ends the
  // search: with 1, 2 and 4 present, 4 is not reported.
  for (int n = 1;; ++n) {
    const std::string name = "FruitTree_" + std::to_string(n);
    tw::GameObject* object = AvatarWalker::FindNamed(name);
    const auto* tree = object ? object->GetComponent<FruitTree>() : nullptr;
    if (!tree) break;
    // Trees on grounds not yet bought have not grown anything.
    if (object->ActiveInHierarchy()) out.Member(name, tree->MatureFruitNum());
  }
  out.End();
}

}  // namespace tidewater::app
