/*
 * Builds timelines by passing each call on to the TweenSystem under this handle's id; the handle
 * holds no timeline data of its own. Append and AppendCallback ask for the current end first, so
 * chained calls land one after another, while Join reuses the start of the last insert. With a
 * zero id or no system a call does nothing, yet still returns the handle so a chain can go on.
 */
#include "platform/tween/sequence.h"

#include "platform/tween/tween_system.h"

namespace tw {

Sequence Sequence::Append(Tween tween) {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) {
    system->Insert(id_, system->SequenceEnd(id_), tween.Id());
  }
  return *this;
}

Sequence Sequence::Insert(float atTime, Tween tween) {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->Insert(id_, atTime, tween.Id());
  return *this;
}

Sequence Sequence::Join(Tween tween) {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) {
    system->Insert(id_, system->LastInsertStart(id_), tween.Id());
  }
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->AppendInterval(id_, seconds);
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) {
    system->InsertCallback(id_, system->SequenceEnd(id_), std::move(callback));
  }
  return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) {
    system->InsertCallback(id_, atTime, std::move(callback));
  }
  return *this;
}

}  // namespace tw
