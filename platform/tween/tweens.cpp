/*
 * Builds the driver for each kind of tween, registers it with the TweenSystem and returns a handle
 * made from the id. Object and widget tweens share helpers that check the target, then attach its
 * address, life token and scene, so the tween can be killed by target and ends with it. Timers and
 * getter/setter tweens are registered with no target. A missing target logs a warning and gives an
 * empty handle.
 */
#include "platform/tween/tweens.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/assert.h"
#include "platform/log/log.h"
#include "platform/tween/tween_drivers.h"
#include "platform/tween/tween_system.h"

namespace tw {
namespace {

using detail::RectChannel;
using detail::TransformChannel;

// Used by the calls that create tweens, which need a current engine. The kill and query calls at
// the end go through TweenSystem::Find instead and cope with there being none.
TweenSystem& System() { return Engine::Current().System<TweenSystem>(); }

// Expects a target that is not null; both callers check first. The id has to exist before the
// target can be attached, and a non-null object scene then replaces the active scene recorded at
// creation.
Tween OnObject(GameObject* target, std::unique_ptr<detail::TweenDriver> driver, float duration) {
  TweenSystem& system = System();
  const uint64_t id = system.CreateTweener(std::move(driver), duration);
  system.SetTargetOf(id, target, target->LifeToken(), target->GetScene());
  return Tween(id);
}

Tween TransformTween(const char* kind, GameObject* target, TransformChannel channel, Vector3 to, float duration,
                     int axis = 0) {
  // Must come before the driver is built, since that dereferences the target. The kind is used
  // just for this message.
  if (!target) {
    Log::Warning(kind, " tween has no target object; nothing moves");
    return {};
  }
  return OnObject(target, std::make_unique<detail::TransformDriver>(*target, channel, to, axis), duration);
}

// Puts the value in the component its axis number names, so callers pass the same number twice:
// MoveY to 5 sets v[1] and sends axis 1 along with it.
Vector3 OnAxis(int axis, float value) {
  Vector3 v;
  v[axis] = value;
  return v;
}

// Interface targets are widgets; their life comes from the tw::Object they also are.
template <class Target, class Driver, class... Args>
Tween WidgetTween(const char* kind, Target* target, float duration, Args&&... args) {
  if (!target) {
    Log::Warning(kind, " tween has no target widget; nothing changes");
    return {};
  }
  // The interfaces are unrelated to Object by type, so this casts across to the other base of the
  // same widget. It fails at run time, not at compile time, when the class does not derive from
  // Object.
  const auto* object = dynamic_cast<const Object*>(target);
  if (!object) {
    Log::Error(kind, " tween target is not an Object, so its life cannot be watched; nothing changes");
    TW_ASSERT(false, "a tween target interface must be implemented by a tw::Object");
    return {};
  }
  const Scene* scene = nullptr;
  // An Object that is no Component gives no scene; the null passed on then leaves the tween with
  // the scene active at its creation.
  if (const auto* component = dynamic_cast<const Component*>(object)) scene = component->GetScene();
  TweenSystem& system = System();
  const uint64_t id = system.CreateTweener(std::make_unique<Driver>(*target, std::forward<Args>(args)...), duration);
  // Casting to void yields the address of the complete object, whichever interface the pointer
  // came from. A fade and a size tween on one widget therefore share a key, where the raw
  // interface pointers could differ.
  system.SetTargetOf(id, dynamic_cast<const void*>(target), object->LifeToken(), scene);
  return Tween(id);
}

template <class T>
Tween ValueTween(std::function<T()> getter, std::function<void(T)> setter, T to, float duration) {
  // No key or life token is attached, so KillTarget does not find this tween and it does not end
  // with an object unless a target is set later. Whatever the getter and setter capture has to
  // outlive it.
  return Tween(System().CreateTweener(
      std::make_unique<detail::ValueDriver<T>>(std::move(getter), std::move(setter), to), duration));
}

}  // namespace

Tween Tweens::Move(GameObject* target, Vector3 to, float duration) {
  return TransformTween("Move", target, TransformChannel::Position, to, duration);
}
Tween Tweens::MoveX(GameObject* target, float to, float duration) {
  return TransformTween("MoveX", target, TransformChannel::PositionAxis, OnAxis(0, to), duration, 0);
}
Tween Tweens::MoveY(GameObject* target, float to, float duration) {
  return TransformTween("MoveY", target, TransformChannel::PositionAxis, OnAxis(1, to), duration, 1);
}
Tween Tweens::MoveZ(GameObject* target, float to, float duration) {
  return TransformTween("MoveZ", target, TransformChannel::PositionAxis, OnAxis(2, to), duration, 2);
}
Tween Tweens::LocalMove(GameObject* target, Vector3 to, float duration) {
  return TransformTween("LocalMove", target, TransformChannel::LocalPosition, to, duration);
}
Tween Tweens::LocalMoveX(GameObject* target, float to, float duration) {
  return TransformTween("LocalMoveX", target, TransformChannel::LocalPositionAxis, OnAxis(0, to), duration, 0);
}
Tween Tweens::LocalMoveY(GameObject* target, float to, float duration) {
  return TransformTween("LocalMoveY", target, TransformChannel::LocalPositionAxis, OnAxis(1, to), duration, 1);
}
Tween Tweens::LocalMoveZ(GameObject* target, float to, float duration) {
  return TransformTween("LocalMoveZ", target, TransformChannel::LocalPositionAxis, OnAxis(2, to), duration, 2);
}
Tween Tweens::Scale(GameObject* target, Vector3 to, float duration) {
  return TransformTween("Scale", target, TransformChannel::Scale, to, duration);
}
Tween Tweens::Scale(GameObject* target, float to, float duration) {
  // One factor is spread over all three axes and goes through the same channel as the vector form.
  return TransformTween("Scale", target, TransformChannel::Scale, {to, to, to}, duration);
}
Tween Tweens::Rotate(GameObject* target, Vector3 eulerAngles, float duration) {
  return TransformTween("Rotate", target, TransformChannel::Rotation, eulerAngles, duration);
}
Tween Tweens::LocalRotate(GameObject* target, Vector3 eulerAngles, float duration) {
  return TransformTween("LocalRotate", target, TransformChannel::LocalRotation, eulerAngles, duration);
}

Tween Tweens::Path(GameObject* target, std::vector<Vector3> points, float duration, PathType type, int resolution) {
  if (!target) {
    Log::Warning("Path tween has no target object; nothing moves");
    return {};
  }
  // Just a warning: the tween is still created with its full duration, so callbacks and sequences
  // that depend on its timing keep working.
  if (points.empty()) Log::Warning("Path tween of '", target->Name(), "' has no points; it stays where it is");
  return OnObject(target, std::make_unique<detail::PathDriver>(*target, type, std::move(points), resolution), duration);
}

Tween Tweens::Timer(float duration) {
  // Has a driver like any other tween, because CreateTweener asserts on a null one, and so can be
  // looped, delayed or placed in a sequence.
  return Tween(System().CreateTweener(std::make_unique<detail::TimerDriver>(), duration));
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  // The overloads fix the value type, letting callers pass lambdas, from which ValueTween's
  // template parameter could not be deduced.
  return ValueTween(std::move(getter), std::move(setter), to, duration);
}
Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to, float duration) {
  return ValueTween(std::move(getter), std::move(setter), to, duration);
}
Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration) {
  return ValueTween(std::move(getter), std::move(setter), to, duration);
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration) {
  return ValueTween(std::move(getter), std::move(setter), to, duration);
}

Tween Tweens::Fade(AlphaTarget* target, float to, float duration) {
  return WidgetTween<AlphaTarget, detail::AlphaDriver>("Fade", target, duration, to);
}
Tween Tweens::Fill(FillTarget* target, float to, float duration) {
  return WidgetTween<FillTarget, detail::FillDriver>("Fill", target, duration, to);
}
Tween Tweens::SizeDelta(RectTarget* target, Vector2 to, float duration) {
  return WidgetTween<RectTarget, detail::RectDriver>("SizeDelta", target, duration, RectChannel::SizeDelta, to);
}
Tween Tweens::AnchorPos(RectTarget* target, Vector2 to, float duration) {
  return WidgetTween<RectTarget, detail::RectDriver>("AnchorPos", target, duration, RectChannel::AnchoredPosition, to);
}
Tween Tweens::AnchorPosX(RectTarget* target, float to, float duration) {
  // The axis is given by the channel, with no separate number as in the transform tweens; the
  // other component is filled with 0.
  return WidgetTween<RectTarget, detail::RectDriver>("AnchorPosX", target, duration, RectChannel::AnchoredX,
                                                     Vector2{to, 0});
}
Tween Tweens::AnchorPosY(RectTarget* target, float to, float duration) {
  return WidgetTween<RectTarget, detail::RectDriver>("AnchorPosY", target, duration, RectChannel::AnchoredY,
                                                     Vector2{0, to});
}
Tween Tweens::Typewriter(TextTarget* target, std::string text, float duration, bool richText) {
  return WidgetTween<TextTarget, detail::TypewriterDriver>("Typewriter", target, duration, std::move(text), richText);
}

// The type is written with its namespace because inside the class the plain name Sequence finds
// this function.
tw::Sequence Tweens::Sequence() { return tw::Sequence(System().CreateSequence()); }

int Tweens::KillTarget(const void* key, bool complete) {
  TweenSystem* system = TweenSystem::Find();
  // The key is compared by address with the one stored at creation: the GameObject pointer for
  // object tweens, the complete object's address for widgets. A pointer to one of a widget's
  // interfaces may differ from that and match nothing.
  return system ? system->KillTarget(key, complete) : 0;
}

bool Tweens::IsTweeningTarget(const void* key) {
  TweenSystem* system = TweenSystem::Find();
  return system && system->IsTweeningTarget(key);
}

int Tweens::KillAll(bool complete) {
  TweenSystem* system = TweenSystem::Find();
  // With no engine running there are no tweens to end, so the count is 0.
  return system ? system->KillAll(complete) : 0;
}

}  // namespace tw
