/*
 * Keeps tweens in reusable slots addressed by ids and moves their play heads. Update hands each
 * due top-level tween to Advance, which spends the delay and calls Seek; Seek starts the tween,
 * clamps the time, and either writes a value through ApplyTweener or walks a sequence, whose
 * children come back into Seek. Callbacks can re-enter this class, so Seek and the sequence
 * walkers stop as soon as Interrupted reports a kill or a newer seek. Killing marks a node and
 * queues its slot; Sweep frees it when the outermost Depth scope closes.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log/assert.h"
#include "platform/log/log.h"
#include "platform/tween/tween_node.h"

namespace tw {

using detail::SequenceItem;
using detail::TweenNode;

namespace {

// Frame deltas are floats summed into a double; without a little slack a 0.7 s tween could miss
// its end by a rounding error and finish a frame late.
constexpr double kEndSnap = 1e-5;

void Call(const std::function<void()>& callback) {
  if (!callback) return;
  // A copy, so that a callback may replace or drop itself (or its tween) while it runs.
  const std::function<void()> copy = callback;
  copy();
}

// Tells a running Seek that a callback has killed its node or moved it with another Seek. The
// times held by the outer call are then stale, and carrying on would overwrite the newer position.
bool Interrupted(const TweenNode& node, uint32_t serial) { return node.killed || node.seekSerial != serial; }

// The low half of an id is the slot index plus one, which keeps 0 free to mean no tween; the high
// half is the generation. Id 0x0000000300000005 is slot 4 in its third use.
uint32_t IndexOf(uint64_t id) { return static_cast<uint32_t>(id & 0xFFFFFFFFu) - 1; }

}  // namespace

double TweenNode::FullDuration() const {
  // Negative loops mean endless. Infinity passes through the clamp in Seek unchanged, and Seek
  // tests for it before any end handling.
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return duration * static_cast<double>(loops);
}

// Frees killed tweens only when no callback is running, so a callback can kill its own tween
// (or the sequence it sits in) and return safely.
class TweenSystem::Depth {
 public:
  explicit Depth(TweenSystem& system) : system_(system) { ++system_.depth_; }
  ~Depth() {
    // Scopes nest when a callback calls something like Kill during Update. Just the outermost one
    // brings the count back to 0, so nodes still referenced further up the stack stay allocated.
    if (--system_.depth_ == 0) system_.Sweep();
  }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;

 private:
  TweenSystem& system_;
};

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Find() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &engine->System<TweenSystem>() : nullptr;
}

uint64_t TweenSystem::Allocate(std::unique_ptr<TweenNode> node) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    generations_.push_back(0);
  }
  // Raising the generation on each reuse makes ids handed out for the slot's earlier tweens fail
  // the comparison in Lookup.
  const uint32_t generation = ++generations_[index];
  node->id = (static_cast<uint64_t>(generation) << 32) | (static_cast<uint64_t>(index) + 1);
  Engine* engine = Engine::TryCurrent();
  // Update skips a tween until the frame count has passed this one, so a tween made in frame 12
  // first moves in frame 13, even if a callback creates it in the middle of the walk.
  node->createdFrame = engine ? engine->Clock().FrameCount() : 0;
  if (engine && engine->ActiveScene()) node->scene = engine->ActiveScene();
  const uint64_t id = node->id;
  slots_[index] = std::move(node);
  ++live_;
  return id;
}

uint64_t TweenSystem::CreateTweener(std::unique_ptr<detail::TweenDriver> driver, float duration) {
  TW_ASSERT(driver, "a tween needs a driver");
  // The finite test also catches NaN, which a plain comparison with 0 would let through.
  if (!std::isfinite(duration) || duration < 0) {
    Log::Warning("Tween duration ", duration, " is not a length of time; using 0");
    duration = 0;
  }
  auto node = std::make_unique<TweenNode>();
  node->driver = std::move(driver);
  node->duration = duration;
  return Allocate(std::move(node));
}

uint64_t TweenSystem::CreateSequence() {
  auto node = std::make_unique<TweenNode>();
  node->kind = TweenNode::Kind::Sequence;
  // RunSequence skips easing for Linear, so by default the children see undistorted time.
  node->ease = Ease::Linear;
  return Allocate(std::move(node));
}

void TweenSystem::SetTargetOf(uint64_t id, const void* key, std::weak_ptr<const void> life, const Scene* scene) {
  TweenNode* node = Lookup(id);
  if (!node) return;
  node->targetKey = key;
  // Kept apart from the token because an empty weak_ptr also reads as expired; without the flag,
  // tweens that have no target would end at their first update.
  node->hasLife = key != nullptr;
  node->life = std::move(life);
  if (scene) node->scene = scene;
}

TweenNode* TweenSystem::Lookup(uint64_t id) {
  if (id == 0) return nullptr;
  const uint32_t index = IndexOf(id);
  if (index >= slots_.size()) return nullptr;
  TweenNode* node = slots_[index].get();
  // The whole id is compared, not just the slot, so a reused slot does not answer to an old
  // handle. A killed node counts as gone although its memory may still be held.
  return node && node->id == id && !node->killed ? node : nullptr;
}

const TweenNode* TweenSystem::Lookup(uint64_t id) const { return const_cast<TweenSystem*>(this)->Lookup(id); }

void TweenSystem::Update() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return;
  const FrameClock& clock = engine->Clock();
  const int64_t frame = clock.FrameCount();
  const double scaled = clock.DeltaTime();
  const double unscaled = clock.UnscaledDeltaTime();
  Depth depth(*this);
  // By index: callbacks may add tweens (and grow slots_) while this runs.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    // Growing slots_ moves the owning pointers but not the nodes, and the Depth above delays
    // freeing, so this pointer survives whatever the callbacks do.
    TweenNode* node = slots_[i].get();
    if (!node || node->killed || node->parent != 0 || !node->playing || node->createdFrame >= frame) continue;
    if (node->hasLife && node->life.expired()) {
      MarkKilled(*node, false);
      continue;
    }
    const double delta = node->unscaled ? unscaled : scaled;
    // With a scaled delta of 0 neither the delay nor the play head moves, while tweens on unscaled
    // time carry on.
    if (delta <= 0) continue;
    Advance(*node, delta);
  }
}

void TweenSystem::OnSceneUnloading(Scene& scene) {
  Depth depth(*this);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    TweenNode* node = slots_[i].get();
    if (node && !node->killed && node->parent == 0 && node->scene == &scene) MarkKilled(*node, false);
  }
}

void TweenSystem::Advance(TweenNode& node, double delta) {
  if (!node.backwards && node.delayElapsed < node.delay) {
    node.delayElapsed += delta;
    if (node.delayElapsed < node.delay) return;
    // The part of the frame beyond the delay goes to the tween: with a delay of 0.5, 0.4 already
    // waited and a delta of 0.3, the play head moves by 0.2.
    delta = node.delayElapsed - node.delay;
    node.delayElapsed = node.delay;
  }
  Seek(node, node.backwards ? node.elapsed - delta : node.elapsed + delta, !node.backwards, true);
}

// Runs in a fixed order: start, clamp, write the value or run the children, then onUpdate,
// onStepComplete, and onComplete or onRewind. Each accepted call takes a new serial, which is how
// an outer Seek on the same node learns that it was overtaken.
void TweenSystem::Seek(TweenNode& node, double target, bool forward, bool callbacks) {
  // Update checks the life of top-level tweens only, so this is where a sequence's child with a
  // freed target is passed over.
  if (node.killed || (node.hasLife && node.life.expired())) return;
  const uint32_t serial = ++node.seekSerial;
  bool justStarted = false;
  if (!node.started) {
    // Going back over a tween that never started leaves nothing to restore.
    if (!forward) return;
    node.started = true;
    // A zero-length tween starts with target and elapsed both 0. This flag gets it past the
    // no-movement test and lets it complete once.
    justStarted = true;
    if (node.driver) {
      node.driver->Start();
      if (node.speedBased) {
        // Until the start, duration holds a speed; distance 10 at speed 5 becomes 2 seconds. The
        // flag is cleared first so that the conversion happens once. Distance is asked after the
        // driver's Start.
        node.speedBased = false;
        const double speed = node.duration;
        const float distance = node.driver->Distance();
        if (distance < 0) {
          Log::Warning("This kind of tween cannot be speed-based; its speed ", speed, " is used as its duration");
        } else if (!(speed > 0)) {
          Log::Warning("Tween speed ", speed, " is not positive; the tween ends at once");
          node.duration = 0;
        } else {
          node.duration = distance / speed;
        }
      }
    }
    if (callbacks && node.onStart) {
      Call(node.onStart);
      if (Interrupted(node, serial)) return;
    }
  }
  // Taken after the start block, because the speed conversion may have just replaced the duration.
  const double full = node.FullDuration();
  const bool finite = std::isfinite(full);
  target = std::clamp(target, 0.0, full);
  if (forward && finite && full - target < kEndSnap) target = full;
  if (!forward && target < kEndSnap) target = 0;
  const double old = node.elapsed;
  if (target == old && !justStarted) return;
  // Stored before any value is written or callback runs, so a callback that reads or seeks this
  // tween starts from the new position.
  node.elapsed = target;

  if (node.kind == TweenNode::Kind::Sequence) {
    RunSequence(node, old, target, forward, callbacks, serial);
    if (Interrupted(node, serial)) return;
  } else {
    ApplyTweener(node, forward);
  }
  // Silent seeks end here: values are written, but no callback runs and playing is left as it was.
  // Restart, Rewind and ResetItems rely on this.
  if (!callbacks) return;

  if (node.onUpdate) {
    Call(node.onUpdate);
    if (Interrupted(node, serial)) return;
  }
  if (node.onStepComplete && forward && node.duration > 0) {
    const auto loopsDone = [&node, finite](double at) {
      // The small addition absorbs division error: 0.3 / 0.1 comes out just under 3 in doubles and
      // would otherwise count as two finished loops.
      const auto done = static_cast<int64_t>(std::floor(at / node.duration + 1e-9));
      return finite ? std::min<int64_t>(done, node.loops) : done;
    };
    // One long frame can finish several loops. With a duration of 1, going from 0.5 to 3.2 calls
    // back three times.
    for (int64_t n = loopsDone(target) - loopsDone(old); n > 0; --n) {
      Call(node.onStepComplete);
      if (Interrupted(node, serial)) return;
    }
  }
  const bool topLevel = node.parent == 0;
  if (finite && target >= full && (old < full || justStarted)) {
    // Cleared before the callback, so that a Play made inside it, which does not seek and so
    // leaves the serial alone, sets it again and escapes the kill below.
    if (topLevel) node.playing = false;
    Call(node.onComplete);
    if (Interrupted(node, serial)) return;
    // The completion callback may have restarted or reversed the tween; only one left at its end dies.
    if (topLevel && node.autoKill && !node.playing && node.IsAtEnd()) MarkKilled(node, true);
  } else if (!forward && target <= 0 && old > 0) {
    // Reaching the start backwards stops the tween but does not kill it, whatever autoKill says,
    // so it can be played again.
    if (topLevel) node.playing = false;
    Call(node.onRewind);
  }
}

void TweenSystem::ApplyTweener(TweenNode& node, bool forward) {
  const double length = node.duration;
  int64_t loop = 0;
  double t = 1;
  if (length <= 0) {
    // A zero-length tween lands on its last loop, so a Yoyo with two loops ends on loop 1,
    // mirrored, back at its starting value.
    loop = node.loops > 0 ? node.loops - 1 : 0;
  } else if (node.IsAtEnd()) {
    // At the exact end the floor below would name a loop past the last one with t = 0, showing the
    // start value; t stays 1 on the last loop instead.
    loop = node.loops - 1;
  } else {
    loop = static_cast<int64_t>(std::floor(node.elapsed / length));
    // With a length of 2 and 5 seconds elapsed, the loop is 2 and t is 0.5.
    t = std::clamp((node.elapsed - static_cast<double>(loop) * length) / length, 0.0, 1.0);
  }
  const bool mirrored = node.loopType == LoopType::Yoyo && loop % 2 == 1;
  // Time is reversed before easing, so the way back retraces the same eased values in opposite
  // order.
  if (mirrored) t = 1 - t;
  const float progress = Easing::Function(node.ease)(static_cast<float>(t), node.amplitude, node.period);
  // The second argument is true when t is falling: forwards through a mirrored loop, or backwards
  // through a plain one.
  node.driver->Apply(progress, forward == mirrored);
}

void TweenSystem::RunSequence(TweenNode& node, double from, double to, bool forward, bool callbacks, uint32_t serial) {
  const double length = node.duration;
  if (length <= 0) {
    // Only instants (callbacks, zero-length tweens): they all happen at the start.
    MoveItems(node, 0, 0, forward, callbacks, serial);
    return;
  }
  // For endless sequences the cap is a loop number that is not reached in practice, so the same
  // walk serves both cases.
  const int64_t lastLoop = node.loops < 0 ? std::numeric_limits<int64_t>::max() : node.loops - 1;
  // Maps sequence time to a position within one loop. With a length of 4, time 5 in loop 1 is
  // position 1, or 3 when Yoyo mirrors that loop; the sequence's own ease is applied last.
  auto local = [&node, length](int64_t loop, double at) {
    double position = std::clamp(at - static_cast<double>(loop) * length, 0.0, length);
    if (node.loopType == LoopType::Yoyo && loop % 2 == 1) position = length - position;
    if (node.ease != Ease::Linear) {
      position =
          length * Easing::Function(node.ease)(static_cast<float>(position / length), node.amplitude, node.period);
    }
    return position;
  };
  // Walk loop by loop, so each loop's contents see their own run (and a restart in between).
  int64_t loop =
      forward ? static_cast<int64_t>(std::floor(from / length)) : static_cast<int64_t>(std::ceil(from / length)) - 1;
  // On a boundary the direction picks the loop: with a length of 2, time 4 begins loop 2 forwards
  // but belongs to loop 1 backwards. The clamp covers the outer ends, where these formulas give
  // one too many or -1.
  loop = std::clamp<int64_t>(loop, 0, lastLoop);
  for (double at = from;;) {
    // With a length of 2 and three loops, moving from 1 to 5 is split into 1 to 2, 2 to 4 and 4 to
    // 5. The outermost loop takes the target itself, so the exit test compares identical values.
    const double end = forward ? (loop == lastLoop ? to : std::min(to, static_cast<double>(loop + 1) * length))
                               : (loop == 0 ? to : std::max(to, static_cast<double>(loop) * length));
    // Yoyo and other types need no reset, since the next loop continues from where the children
    // stand. Under Restart they are put at the edge from which the new loop is entered.
    if (node.loopType == LoopType::Restart && node.itemsLoop != loop) ResetItems(node, loop < node.itemsLoop);
    node.itemsLoop = loop;
    const double a = local(loop, at);
    const double b = local(loop, end);
    // Inside the loop the direction follows the mapped positions, so a mirrored loop runs its
    // items backwards while the sequence plays forwards. The play direction decides when the
    // position does not change.
    MoveItems(node, a, b, b > a || (b == a && forward), callbacks, serial);
    if (Interrupted(node, serial) || end == to) return;
    at = end;
    loop += forward ? 1 : -1;
  }
}

void TweenSystem::MoveItems(TweenNode& node, double from, double to, bool forward, bool callbacks, uint32_t serial) {
  const std::size_t count = node.items.size();
  const double length = node.duration;
  for (std::size_t n = 0; n < count; ++n) {
    // Items are read by index: a callback may add tweens elsewhere, never items here (the
    // sequence has started), but the vector is re-read rather than held across calls.
    const std::size_t i = forward ? n : count - 1 - n;
    const SequenceItem& item = node.items[i];
    if (item.child == 0) {
      const double at = item.start;
      // The range excludes where the step began and includes where it ends, so a callback at 2
      // fires in the step from 1 to 2 and not again from 2 to 3. The extra cases admit callbacks
      // lying exactly on the edge the loop is entered from.
      const bool passed = forward ? ((from < at && at <= to) || (from == 0 && at == 0))
                                  : ((to <= at && at < from) || (from == length && at == length));
      if (callbacks && passed) {
        Call(item.callback);
        if (Interrupted(node, serial)) return;
      }
      continue;
    }
    TweenNode* child = Lookup(item.child);
    if (!child) continue;
    const double childFull = child->FullDuration();
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    // Both comparisons keep touching ranges, so a zero-length child on the boundary still runs. A
    // child of length 2 starting at 1 is skipped in a step from 0 to 0.5, and a step from 2.5 to 4
    // takes it to its end at 2.
    if (item.start > hi || item.start + childFull < lo) continue;
    Seek(*child, std::clamp(to - item.start, 0.0, childFull), forward, callbacks);
    if (Interrupted(node, serial)) return;
  }
}

void TweenSystem::ResetItems(TweenNode& node, bool toEnd) {
  const std::size_t count = node.items.size();
  for (std::size_t n = 0; n < count; ++n) {
    // Back to the start latest first, so earlier tweens on the same property restore last.
    const std::size_t i = toEnd ? n : count - 1 - n;
    TweenNode* child = Lookup(node.items[i].child);
    if (!child) continue;
    // Silent, since the reset is no playback. Going to the end also starts children that have not
    // run, which gives a backwards pass something to undo.
    Seek(*child, toEnd ? child->FullDuration() : 0.0, toEnd, false);
  }
}

void TweenSystem::CompleteNode(TweenNode& node) {
  if (node.loops < 0) {
    // An endless tween has no end to jump to, so it is cut off after the current loop: with a
    // duration of 2 and 5 seconds elapsed it gets 3 loops and ends at 6.
    node.loops = node.duration > 0 ? static_cast<int>(std::floor(node.elapsed / node.duration)) + 1 : 1;
  }
  node.delayElapsed = node.delay;
  // The started test matters for a zero-length tween, which could already count as being at its
  // end without having written its value. One that has finished is just stopped, without a second
  // onComplete.
  if (!node.started || !node.IsAtEnd()) {
    Seek(node, node.FullDuration(), true, true);
  } else {
    node.playing = false;
  }
}

void TweenSystem::MarkKilled(TweenNode& node, bool notify) {
  if (node.killed) return;
  // Set before the children and onKill are handled, so a kill from inside a callback returns at
  // once and the node is queued and counted a single time. Callers hold a Depth, which keeps the
  // node allocated through onKill.
  node.killed = true;
  --live_;
  for (const SequenceItem& item : node.items) {
    // Lookup returns null for callback items, whose child id is 0. Children are notified before
    // their sequence.
    if (TweenNode* child = Lookup(item.child)) MarkKilled(*child, notify);
  }
  dead_.push_back(IndexOf(node.id));
  if (notify) Call(node.onKill);
}

void TweenSystem::Sweep() {
  while (!dead_.empty()) {
    // Dropping a node destroys its callbacks, whose captures may reach back into tweens.
    std::vector<uint32_t> dead;
    // The list is swapped out because those destructors may kill more tweens and append to dead_
    // during the walk; the outer loop picks up the additions.
    dead.swap(dead_);
    // Holding the depth above 0 stops a Depth scope opened by a destructor from starting a second
    // sweep inside this one.
    ++depth_;
    for (uint32_t index : dead) {
      slots_[index].reset();
      free_.push_back(index);
    }
    --depth_;
  }
}

bool TweenSystem::IsNestedControl(const TweenNode& node, const char* operation) const {
  if (node.parent == 0) return false;
  Log::Warning("Tween ", operation, " ignored: a tween inside a sequence is run by its sequence");
  return true;
}

void TweenSystem::Play(uint64_t id, int direction) {
  TweenNode* node = Lookup(id);
  if (!node || IsNestedControl(*node, "Play")) return;
  if (direction > 0) node->backwards = false;
  if (direction < 0) node->backwards = true;
  // A tween already at its goal stays stopped, though the direction change is kept. Forwards also
  // requires a start, so that an unplayed zero-length tween can still run.
  const bool atGoal = node->backwards ? node->elapsed <= 0 : node->started && node->IsAtEnd();
  if (!atGoal) node->playing = true;
}

void TweenSystem::Pause(uint64_t id) {
  TweenNode* node = Lookup(id);
  if (!node || IsNestedControl(*node, "Pause")) return;
  node->playing = false;
}

void TweenSystem::Restart(uint64_t id) {
  TweenNode* node = Lookup(id);
  if (!node || IsNestedControl(*node, "Restart")) return;
  Depth depth(*this);
  // Seeking backwards and silently writes the starting values again; started stays true, so
  // onStart does not run a second time.
  if (node->started) Seek(*node, 0, false, false);
  if (node->killed) return;
  node->delayElapsed = 0;
  node->backwards = false;
  node->playing = true;
}

void TweenSystem::Rewind(uint64_t id) {
  TweenNode* node = Lookup(id);
  if (!node || IsNestedControl(*node, "Rewind")) return;
  Depth depth(*this);
  // Read before the Seek overwrites elapsed. That Seek is silent, so onRewind is called by hand at
  // the end, once the state is settled.
  const bool moved = node->started && node->elapsed > 0;
  if (node->started) Seek(*node, 0, false, false);
  if (node->killed) return;
  node->delayElapsed = 0;
  node->backwards = false;
  node->playing = false;
  if (moved) Call(node->onRewind);
}

void TweenSystem::Complete(uint64_t id) {
  TweenNode* node = Lookup(id);
  if (!node || IsNestedControl(*node, "Complete")) return;
  Depth depth(*this);
  CompleteNode(*node);
}

void TweenSystem::Kill(uint64_t id, bool complete) {
  TweenNode* node = Lookup(id);
  if (!node || IsNestedControl(*node, "Kill")) return;
  Depth depth(*this);
  if (complete) CompleteNode(*node);
  // Completing may already have killed the tween through autoKill; MarkKilled then returns early
  // and onKill runs once.
  MarkKilled(*node, true);
}

int TweenSystem::KillTarget(const void* key, bool complete) {
  if (!key) return 0;
  Depth depth(*this);
  // Ids are gathered first because the callbacks below can add slots and invalidate the iteration.
  // Each is looked up again, so tweens that a previous callback killed are neither touched nor
  // counted.
  std::vector<uint64_t> ids;
  for (const auto& node : slots_) {
    if (node && !node->killed && node->parent == 0 && node->targetKey == key) ids.push_back(node->id);
  }
  int killed = 0;
  for (uint64_t id : ids) {
    TweenNode* node = Lookup(id);
    if (!node) continue;
    if (complete) CompleteNode(*node);
    MarkKilled(*node, true);
    ++killed;
  }
  return killed;
}

int TweenSystem::KillAll(bool complete) {
  Depth depth(*this);
  // Tweens created by the callbacks during this call are not in the list and survive it.
  std::vector<uint64_t> ids;
  for (const auto& node : slots_) {
    if (node && !node->killed && node->parent == 0) ids.push_back(node->id);
  }
  int killed = 0;
  for (uint64_t id : ids) {
    TweenNode* node = Lookup(id);
    if (!node) continue;
    if (complete) CompleteNode(*node);
    MarkKilled(*node, true);
    ++killed;
  }
  return killed;
}

bool TweenSystem::IsTweeningTarget(const void* key) const {
  if (!key) return false;
  for (const auto& node : slots_) {
    // Paused tweens do not count, nor do those whose target is gone but which Update has not yet
    // removed.
    if (node && !node->killed && node->parent == 0 && node->targetKey == key && node->playing &&
        !(node->hasLife && node->life.expired())) {
      return true;
    }
  }
  return false;
}

void TweenSystem::Insert(uint64_t sequence, double atTime, uint64_t tween) {
  TweenNode* seq = Lookup(sequence);
  TweenNode* node = Lookup(tween);
  if (!seq || !node) return;
  TW_ASSERT(seq->kind == TweenNode::Kind::Sequence, "Insert needs a sequence");
  const char* refusal = nullptr;
  // The parent tests also rule out cycles: once A sits in B, B cannot be put into A, because A is
  // no longer at the top level.
  if (seq->started)
    refusal = "the sequence has started";
  else if (seq->parent != 0)
    refusal = "the sequence is already inside another (fill it before nesting it)";
  else if (node == seq)
    refusal = "a sequence cannot hold itself";
  else if (node->parent != 0)
    refusal = "the tween is already in a sequence";
  else if (node->started)
    refusal = "the tween has already started";
  else if (node->loops < 0)
    refusal = "a tween looping forever cannot be nested";
  if (refusal) {
    Log::Error("Sequence refused a tween: ", refusal, "; it plays on its own");
    TW_ASSERT(false, "a sequence refused a tween (the line before says why)");
    return;
  }
  if (node->speedBased) {
    Log::Warning("A speed-based tween cannot be nested; its speed is used as its duration");
    // Left set, the flag would make Seek replace the duration at the start, after the sequence's
    // length had been worked out from the old one.
    node->speedBased = false;
  }
  if (!(atTime >= 0)) {
    Log::Warning("Sequence insert time ", atTime, " is negative; using 0");
    atTime = 0;
  }
  // The delay becomes part of the position, since children go straight to Seek and do not pass
  // through Advance. Inserting at 1 with a delay of 0.5 starts the tween at 1.5.
  const double start = atTime + node->delay;
  node->delay = 0;
  node->delayElapsed = 0;
  node->parent = seq->id;
  node->playing = false;
  // Items stay sorted by start, and upper_bound places equal starts after the existing ones, so
  // ties run in insertion order when moving forwards.
  auto at = std::upper_bound(seq->items.begin(), seq->items.end(), start,
                             [](double s, const SequenceItem& item) { return s < item.start; });
  seq->items.insert(at, SequenceItem{start, node->id, {}});
  // All loops count: starting at 1.5 with a duration of 2 and three loops stretches the sequence
  // to at least 7.5.
  seq->duration = std::max(seq->duration, start + node->FullDuration());
  seq->lastInsertStart = start;
}

void TweenSystem::InsertCallback(uint64_t sequence, double atTime, std::function<void()> callback) {
  TweenNode* seq = Lookup(sequence);
  if (!seq) return;
  TW_ASSERT(seq->kind == TweenNode::Kind::Sequence, "InsertCallback needs a sequence");
  if (seq->started || seq->parent != 0) {
    Log::Error("Sequence refused a callback: it has started or is nested");
    TW_ASSERT(false, "a sequence takes callbacks only before it starts and before it is nested");
    return;
  }
  if (!(atTime >= 0)) atTime = 0;
  auto at = std::upper_bound(seq->items.begin(), seq->items.end(), atTime,
                             [](double s, const SequenceItem& item) { return s < item.start; });
  // A child id of 0 marks the item as a callback. lastInsertStart is left alone, so a joined tween
  // still lines up with the last tween and not with this callback.
  seq->items.insert(at, SequenceItem{atTime, 0, std::move(callback)});
  seq->duration = std::max(seq->duration, atTime);
}

void TweenSystem::AppendInterval(uint64_t sequence, double seconds) {
  TweenNode* seq = Lookup(sequence);
  if (!seq) return;
  TW_ASSERT(seq->kind == TweenNode::Kind::Sequence, "AppendInterval needs a sequence");
  if (seq->started || seq->parent != 0) {
    Log::Error("Sequence refused an interval: it has started or is nested");
    return;
  }
  // An interval is no item, just extra length: a sequence of 3 seconds becomes 5, and the next
  // appended tween starts there. Negative and NaN values fail the test and add nothing.
  if (seconds > 0) seq->duration += seconds;
}

double TweenSystem::SequenceEnd(uint64_t sequence) const {
  const TweenNode* seq = Lookup(sequence);
  return seq ? seq->duration : 0;
}

double TweenSystem::LastInsertStart(uint64_t sequence) const {
  const TweenNode* seq = Lookup(sequence);
  return seq ? seq->lastInsertStart : 0;
}

}  // namespace tw
