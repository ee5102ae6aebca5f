#include "app/driver/avatar_walker.h"

#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

#include "app/driver/game_probe.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/path_search.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

float FlatDistance(tw::Vector3 a, tw::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Re-plan this often, so a bought ground or a moved goal is noticed.
constexpr int kReplanFrames = 30;
// This long without moving 0.2 units means the land lets it get no nearer.
constexpr int kPushFrames = 20;
constexpr int kStuckFrames = 90;

}  // namespace

void AvatarWalker::Stop() {
  goal_.reset();
  pushing_ = false;
  framesPushing_ = 0;
  path_.clear();
  next_ = 0;
  HoldJoystick(0, 0);
}

void AvatarWalker::Plan(tw::Vector3 from, tw::Vector3 goal) {
  path_.clear();
  next_ = 0;
  partial_ = false;
  framesSincePlan_ = 0;
  tw::NavSystem* nav = tw::NavSystem::Find();
  if (nav && nav->Graph(0) && !nav->Graph(0)->Empty()) {
    tw::PathResult result;
    const tw::PathStatus status = nav->FindPath(from, goal, result, 0);
    if (result.Found()) {
      path_ = result.points;
      partial_ = status == tw::PathStatus::Partial;
      next_ = path_.size() > 1 ? 1 : 0;
      return;
    }
  }
  path_ = {from, goal};
  next_ = 1;
}

bool AvatarWalker::StepTowards(tw::Vector3 goal, float radius) {
  const Player* player = Player::Instance();
  if (!player) return false;
  const tw::Vector3 at = player->GetTransform().Position();
  if (FlatDistance(at, goal) <= radius) {
    Stop();
    return true;
  }
  if (!goal_ || FlatDistance(*goal_, goal) > 0.01f || ++framesSincePlan_ >= kReplanFrames) {
    if (!goal_ || FlatDistance(*goal_, goal) > 0.01f) {
      progressMark_ = at;
      framesWithoutProgress_ = 0;
      pushing_ = false;
      framesPushing_ = 0;
    }
    goal_ = goal;
    Plan(at, goal);
  }
  // Skip the points already reached; the last one is the goal or the nearest the land allows.
  while (next_ + 1 < path_.size() && FlatDistance(at, path_[next_]) < 0.3f) ++next_;
  const tw::Vector3 target = path_.empty() ? goal : path_[next_];
  if (partial_ && next_ + 1 == path_.size() && FlatDistance(at, target) < 0.35f) pushing_ = true;
  if (pushing_) {
    // As near as the walkable map goes: lean on towards the goal, as a finger would, until the
    // avatar stops moving (it stands against whatever is in the way).
    if (FlatDistance(pushMark_, at) > 0.02f) {
      pushMark_ = at;
      framesPushing_ = 0;
    } else if (++framesPushing_ > kPushFrames) {
      Stop();
      return true;
    }
    const float gx = goal.x - at.x;
    const float gz = goal.z - at.z;
    const float l = std::hypot(gx, gz);
    HoldJoystick(gx / l, gz / l);
    return false;
  }
  if (FlatDistance(progressMark_, at) > 0.2f) {
    progressMark_ = at;
    framesWithoutProgress_ = 0;
  } else if (!player->IsGame() && ++framesWithoutProgress_ > kStuckFrames) {
    Stop();
    return true;
  }
  const float dx = target.x - at.x;
  const float dz = target.z - at.z;
  const float length = std::hypot(dx, dz);
  if (length < 1e-4f) {
    HoldJoystick(0, 0);
    return false;
  }
  HoldJoystick(dx / length, dz / length);
  return false;
}

tw::GameObject* AvatarWalker::FindNamed(tw::Scene& scene, const std::string& name) {
  // Places a person walks to that are a spot of a building rather than the building's middle.
  static constexpr std::pair<std::string_view, const char*> kPlaces[] = {
      {"Cannery", "Factory/IntakePad"}, {"CanneryOutlet", "Factory/OutletPad"}, {"CanneryHall", "Factory/Hall"}};
  for (const auto& [place, path] : kPlaces) {
    if (name == place) return FindNamed(scene, path);
  }
  if (tw::GameObject* exact = scene.Find(name)) return exact;
  // "Pond_1/Content/Pool_0": the first object called "Pond_1" that has that path below it.
  const std::size_t slash = name.find('/');
  const std::string head = name.substr(0, slash);
  const std::string rest = slash == std::string::npos ? std::string() : name.substr(slash + 1);
  std::function<tw::GameObject*(tw::GameObject*)> search = [&](tw::GameObject* o) -> tw::GameObject* {
    if (o->Name() == head) {
      if (rest.empty()) return o;
      if (tw::GameObject* below = o->FindChild(rest)) return below;
    }
    for (int i = 0; i < o->ChildCount(); ++i) {
      if (tw::GameObject* found = search(o->Child(i))) return found;
    }
    return nullptr;
  };
  for (int i = 0; i < scene.RootCount(); ++i) {
    if (tw::GameObject* found = search(scene.Root(i))) return found;
  }
  return nullptr;
}

tw::GameObject* AvatarWalker::FindNamed(const std::string& name) {
  tw::Engine* engine = tw::Engine::TryCurrent();
  tw::Scene* scene = engine ? engine->ActiveScene() : nullptr;
  return scene ? FindNamed(*scene, name) : nullptr;
}

}  // namespace tidewater::app
