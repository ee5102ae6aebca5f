/*
 * Turns calls on a handle into work on the TweenNode its id names. Settings and queries look the
 * node up afresh through NodeOf and touch its fields directly, while playback controls and the
 * target go through the TweenSystem by id. No node pointer outlives a call, so a handle whose
 * tween is gone falls through to a plain return or a default answer. The template bodies live here
 * and are instantiated at the end for both handle types.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_node.h"
#include "platform/tween/tween_system.h"

namespace tw {
namespace {

// Gives null for a zero id, when no system exists, or when the lookup finds nothing, so callers
// test one pointer for all three.
detail::TweenNode* NodeOf(uint64_t id) {
  if (id == 0) return nullptr;
  TweenSystem* system = TweenSystem::Find();
  return system ? system->Lookup(id) : nullptr;
}

// Returns true when the setting must be dropped. It takes a reference, so callers test the node
// for null first.
bool RefuseNested(const detail::TweenNode& node, const char* setting) {
  if (node.parent == 0) return false;
  Log::Warning("Tween ", setting, " ignored: the tween is already inside a sequence");
  return true;
}

}  // namespace

template <class Self>
Self TweenOps<Self>::SetEase(Ease ease) {
  return SetEase(ease, Easing::DefaultAmplitude(ease), 0);
}

template <class Self>
Self TweenOps<Self>::SetEase(Ease ease, float amplitude, float period) {
  if (auto* node = NodeOf(id_)) {
    node->ease = ease;
    node->amplitude = amplitude;
    node->period = period;
  }
  return This();
}

template <class Self>
Self TweenOps<Self>::SetLoops(int loops, LoopType type) {
  auto* node = NodeOf(id_);
  if (!node || RefuseNested(*node, "SetLoops")) return This();
  // Any negative count is stored as -1 and 0 as 1: SetLoops(-5) loops forever, SetLoops(0) plays
  // once. IsAtEnd relies on the sign to tell endless tweens apart.
  node->loops = loops < 0 ? -1 : std::max(loops, 1);
  node->loopType = type;
  return This();
}

template <class Self>
Self TweenOps<Self>::SetDelay(float seconds) {
  auto* node = NodeOf(id_);
  if (!node || RefuseNested(*node, "SetDelay")) return This();
  // The finite test comes first because std::max(NaN, 0) returns NaN, which would then spoil every
  // comparison with the delay.
  node->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  return This();
}

template <class Self>
Self TweenOps<Self>::SetAutoKill(bool autoKill) {
  if (auto* node = NodeOf(id_)) node->autoKill = autoKill;
  return This();
}

template <class Self>
Self TweenOps<Self>::SetAutoPlay(bool autoPlay) {
  return autoPlay ? Play() : Pause();
}

template <class Self>
Self TweenOps<Self>::SetUpdate(bool unscaled) {
  if (auto* node = NodeOf(id_)) node->unscaled = unscaled;
  return This();
}

template <class Self>
Self TweenOps<Self>::SetSpeedBased(bool speedBased) {
  auto* node = NodeOf(id_);
  if (!node || RefuseNested(*node, "SetSpeedBased")) return This();
  // A sequence is recognised here by its missing driver: without one there is no distance to
  // divide by a speed.
  if (node->started || !node->driver) {
    Log::Warning("SetSpeedBased ignored: ",
                 node->started ? "the tween has already started" : "a sequence has no speed");
    return This();
  }
  node->speedBased = speedBased;
  return This();
}

template <class Self>
Self TweenOps<Self>::SetOrientToPath(float lookAhead) {
  auto* node = NodeOf(id_);
  if (!node) return This();
  // The driver is tested first because a sequence has none; drivers without a path answer false
  // from the base class.
  if (!node->driver || !node->driver->OrientToPath(lookAhead)) {
    Log::Warning("SetOrientToPath ignored: only path tweens face along a path");
  }
  return This();
}

template <class Self>
Self TweenOps<Self>::SetTarget(const Object* target) {
  TweenSystem* system = id_ ? TweenSystem::Find() : nullptr;
  if (!system) return This();
  if (!target) {
    system->SetTargetOf(id_, nullptr, {}, nullptr);
    return This();
  }
  // Stays null for an Object that is neither a GameObject nor a Component, so such a target ties
  // the tween to no scene.
  const Scene* scene = nullptr;
  if (const auto* object = dynamic_cast<const GameObject*>(target))
    scene = object->GetScene();
  else if (const auto* component = dynamic_cast<const Component*>(target))
    scene = component->GetScene();
  // Casting to const void* gives the address of the most derived object, so one object yields the
  // same key whichever base pointer it is passed through.
  system->SetTargetOf(id_, dynamic_cast<const void*>(target), target->LifeToken(), scene);
  return This();
}

template <class Self>
Self TweenOps<Self>::OnStart(std::function<void()> callback) {
  if (auto* node = NodeOf(id_)) node->onStart = std::move(callback);
  return This();
}

template <class Self>
Self TweenOps<Self>::OnUpdate(std::function<void()> callback) {
  if (auto* node = NodeOf(id_)) node->onUpdate = std::move(callback);
  return This();
}

template <class Self>
Self TweenOps<Self>::OnStepComplete(std::function<void()> callback) {
  if (auto* node = NodeOf(id_)) node->onStepComplete = std::move(callback);
  return This();
}

template <class Self>
Self TweenOps<Self>::OnComplete(std::function<void()> callback) {
  if (auto* node = NodeOf(id_)) node->onComplete = std::move(callback);
  return This();
}

template <class Self>
Self TweenOps<Self>::OnRewind(std::function<void()> callback) {
  if (auto* node = NodeOf(id_)) node->onRewind = std::move(callback);
  return This();
}

template <class Self>
Self TweenOps<Self>::OnKill(std::function<void()> callback) {
  if (auto* node = NodeOf(id_)) node->onKill = std::move(callback);
  return This();
}

template <class Self>
Self TweenOps<Self>::Play() {
  // The second argument is the direction: 0 keeps the current one, +1 heads for the end and -1 for
  // the start.
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->Play(id_, 0);
  return This();
}

template <class Self>
Self TweenOps<Self>::Pause() {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->Pause(id_);
  return This();
}

template <class Self>
Self TweenOps<Self>::PlayForward() {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->Play(id_, +1);
  return This();
}

template <class Self>
Self TweenOps<Self>::PlayBackwards() {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->Play(id_, -1);
  return This();
}

template <class Self>
Self TweenOps<Self>::Restart() {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->Restart(id_);
  return This();
}

template <class Self>
Self TweenOps<Self>::Rewind() {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->Rewind(id_);
  return This();
}

template <class Self>
Self TweenOps<Self>::Complete() {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->Complete(id_);
  return This();
}

template <class Self>
void TweenOps<Self>::Kill(bool complete) {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->Kill(id_, complete);
}

template <class Self>
bool TweenOps<Self>::IsActive() const {
  const auto* node = NodeOf(id_);
  // The node can still be found after its target was freed, so the life is checked too. hasLife
  // guards that check: an empty weak_ptr also reports expired, which would make a tween without a
  // target look dead.
  return node && !(node->hasLife && node->life.expired());
}

template <class Self>
bool TweenOps<Self>::IsPlaying() const {
  const auto* node = NodeOf(id_);
  // This must test the tween's own life before the climb below, which replaces node with its
  // parents.
  if (!node || (node->hasLife && node->life.expired())) return false;
  // A nested tween plays while the sequence that runs it plays.
  while (node && node->parent != 0) node = NodeOf(node->parent);
  // node is now the outermost sequence, or null if a parent could not be found.
  return node && node->playing;
}

template <class Self>
bool TweenOps<Self>::IsBackwards() const {
  const auto* node = NodeOf(id_);
  return node && node->backwards;
}

template <class Self>
bool TweenOps<Self>::IsComplete() const {
  const auto* node = NodeOf(id_);
  // A tween of zero length meets IsAtEnd at elapsed 0, so started keeps it from counting as
  // complete before it has run.
  return node && node->started && node->IsAtEnd();
}

template <class Self>
float TweenOps<Self>::Elapsed(bool includeLoops) const {
  const auto* node = NodeOf(id_);
  if (!node) return 0;
  // A zero duration must leave here, since fmod by 0 gives NaN.
  if (includeLoops || node->duration <= 0) return static_cast<float>(node->elapsed);
  // At the very end fmod would wrap to 0: with 3 loops of 2 s, elapsed 6 reports 2, not 0. Between
  // loops it does wrap, so elapsed 4 reports 0, the start of the third loop.
  if (node->IsAtEnd()) return static_cast<float>(node->duration);
  return static_cast<float>(std::fmod(node->elapsed, node->duration));
}

template <class Self>
float TweenOps<Self>::Duration(bool includeLoops) const {
  const auto* node = NodeOf(id_);
  // Until a speed-based tween starts, the duration field holds a speed and not seconds, so 0 is
  // reported instead.
  if (!node || node->speedBased) return 0;
  return static_cast<float>(includeLoops ? node->FullDuration() : node->duration);
}

template <class Self>
float TweenOps<Self>::ElapsedPercentage(bool includeLoops) const {
  const auto* node = NodeOf(id_);
  if (!node) return 0;
  const float duration = Duration(includeLoops);
  if (std::isinf(duration)) return 0;
  // With no length there is nothing to divide by, so the answer is all or nothing.
  if (duration <= 0) return IsComplete() ? 1.0f : 0.0f;
  // For 3 loops of 2 s at elapsed 5 this gives 5/6 over all loops and 1/2 within the current one.
  return std::clamp(Elapsed(includeLoops) / duration, 0.0f, 1.0f);
}

template <class Self>
int TweenOps<Self>::CompletedLoops() const {
  const auto* node = NodeOf(id_);
  if (!node || !node->started) return 0;
  // IsAtEnd is false for endless tweens, so -1 is not returned as a count. Testing it before the
  // duration lets a finished zero-length tween report all its loops.
  if (node->IsAtEnd()) return node->loops;
  if (node->duration <= 0) return 0;
  // The small addend absorbs rounding: 0.3 / 0.1 comes out just under 3 in doubles, and floor
  // alone would report 2 loops.
  return static_cast<int>(std::floor(node->elapsed / node->duration + 1e-9));
}

// These match the extern template declarations in the headers; a further handle type needs its own
// line here to link.
template class TweenOps<Tween>;
template class TweenOps<Sequence>;

}  // namespace tw
