#pragma once
// Steers the avatar through the joystick towards a point, the way a person would: along a path
// over the walkable land when the island has a path-finding graph, straight on when it has none.
// Used by the driver's walk-to and by the autoplay bot; it only ever holds the joystick.

#include <optional>
#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace tw {
class GameObject;
class Scene;
}  // namespace tw

namespace tidewater::app {

class AvatarWalker {
 public:
  /// How close (x–z) to the goal counts as there.
  static constexpr float kArriveRadius = 0.45f;

  /// Holds the joystick towards `goal` for the next frame. True once the avatar stands within
  /// `radius` of it, or as near as the land lets it get (at the end of a partial path it leans on
  /// towards the goal until it stops moving, so it touches what blocks it; or no progress for a
  /// while); the joystick is then let go.
  bool StepTowards(tw::Vector3 goal, float radius = kArriveRadius);
  /// Lets go of the joystick and forgets the path.
  void Stop();

  /// The object called `name` in the active scene, searched depth first; "A/B/C" is the first
  /// object called "A" with the path "B/C" below it (or that path from a root). "Cannery",
  /// "CanneryOutlet" and "CanneryHall" name the cannery's intake pad, outlet pad and hall.
  static tw::GameObject* FindNamed(const std::string& name);
  static tw::GameObject* FindNamed(tw::Scene& scene, const std::string& name);

 private:
  void Plan(tw::Vector3 from, tw::Vector3 goal);

  std::optional<tw::Vector3> goal_;
  std::vector<tw::Vector3> path_;
  std::size_t next_ = 0;
  bool partial_ = false;
  int framesSincePlan_ = 0;
  tw::Vector3 progressMark_;
  int framesWithoutProgress_ = 0;
  bool pushing_ = false;  // at the end of a partial path, leaning on towards the goal
  tw::Vector3 pushMark_;
  int framesPushing_ = 0;
};

}  // namespace tidewater::app
