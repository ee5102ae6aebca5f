#pragma once
// An ordered list of handlers raised together: the engine's event slot. Handlers run in the order
// they were added. The list may be changed from inside its own handlers:
//   - a handler removed during a raise is not called later in that raise;
//   - a handler added during a raise is first called by the next raise (a nested raise counts);
//   - a handler may raise the list again (recursion) and may even destroy the list.
// Main thread only; not thread-safe.
//
// Copies of a list start empty: a handler usually captures its owner, and a copied owner (a clone
// of a template) must not receive calls meant for the original.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/log/assert.h"

namespace tw {

/// Names one added handler. Opaque; zero is null. Ids are unique across all lists of the
/// process, so an id given to the wrong list never removes someone else's handler.
struct CallbackId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const CallbackId&) const = default;
};

namespace detail {
/// The type-independent face of a list's state, which scoped connections hold weakly.
class CallbackCore {
 public:
  virtual ~CallbackCore() = default;
  virtual bool Remove(CallbackId id) = 0;

  static CallbackId NextId() {
    static std::atomic<uint64_t> next{1};
    return CallbackId{next.fetch_add(1, std::memory_order_relaxed)};
  }
};
}  // namespace detail

/// Removes its handler when destroyed or reset; harmless when the list has gone first.
/// Copying gives a disconnected connection (see the note on copies above); moving transfers it.
class ScopedCallback {
 public:
  ScopedCallback() = default;
  ScopedCallback(std::weak_ptr<detail::CallbackCore> list, CallbackId id) : list_(std::move(list)), id_(id) {}
  ScopedCallback(const ScopedCallback&) {}
  ScopedCallback(ScopedCallback&& other) noexcept : list_(std::move(other.list_)), id_(other.id_) { other.id_ = {}; }
  ScopedCallback& operator=(const ScopedCallback&) = delete;
  ScopedCallback& operator=(ScopedCallback&& other) noexcept {
    if (this != &other) {
      Reset();
      list_ = std::move(other.list_);
      id_ = other.id_;
      other.id_ = {};
    }
    return *this;
  }
  ~ScopedCallback() { Reset(); }

  /// Removes the handler now (if the list still exists); the connection is then empty.
  void Reset() {
    if (id_) {
      if (auto list = list_.lock()) list->Remove(id_);
    }
    list_.reset();
    id_ = {};
  }
  /// Whether this holds a handler of a list that still exists (the handler may have been removed
  /// through the list itself meanwhile).
  bool Connected() const { return id_ && !list_.expired(); }
  CallbackId Id() const { return id_; }

 private:
  std::weak_ptr<detail::CallbackCore> list_;
  CallbackId id_;
};

template <class... Args>
class CallbackList {
 public:
  using Handler = std::function<void(Args...)>;

  CallbackList() = default;
  CallbackList(const CallbackList&) {}
  CallbackList& operator=(const CallbackList&) = delete;
  CallbackList(CallbackList&&) noexcept = default;
  CallbackList& operator=(CallbackList&&) noexcept = default;
  ~CallbackList() = default;

  /// Appends `handler` (must not be empty); returns the id that removes it.
  CallbackId Add(Handler handler) {
    TW_ASSERT(handler, "adding an empty handler to a CallbackList");
    return State().Add(std::move(handler));
  }
  /// Adds `handler` and returns a connection that removes it when it goes out of scope.
  [[nodiscard]] ScopedCallback AddScoped(Handler handler) {
    const CallbackId id = Add(std::move(handler));
    return ScopedCallback(core_, id);
  }
  /// Removes the handler of `id`; returns whether it was there. A null or unknown id is ignored.
  bool Remove(CallbackId id) { return core_ && core_->Remove(id); }
  /// Calls every handler present when the raise begins, in the order added, skipping the ones
  /// removed meanwhile. Arguments are passed to every handler as the same lvalues.
  void Raise(Args... args) {
    if (!core_ || core_->live == 0) return;
    // Held so that a handler may destroy this list while it is being raised.
    const std::shared_ptr<Core> core = core_;
    core->Raise(args...);
  }
  bool Empty() const { return !core_ || core_->live == 0; }
  std::size_t Count() const { return core_ ? core_->live : 0; }
  /// Removes every handler; during a raise, the remaining ones are not called.
  void Clear() {
    if (core_) core_->ClearAll();
  }

 private:
  struct Entry {
    CallbackId id;
    Handler handler;
  };

  class Core final : public detail::CallbackCore {
   public:
    CallbackId Add(Handler handler) {
      const CallbackId id = NextId();
      // Boxed, so that appending during a raise never moves a handler that is running.
      entries.push_back(std::make_unique<Entry>(Entry{id, std::move(handler)}));
      ++live;
      return id;
    }

    bool Remove(CallbackId id) override {
      if (!id) return false;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] && entries[i]->id == id) {
          Drop(i);
          return true;
        }
      }
      return false;
    }

    void ClearAll() {
      for (std::size_t i = entries.size(); i-- > 0;) {
        if (entries[i]) Drop(i);
      }
    }

    void Raise(Args&... args) {
      struct Depth {
        Core& core;
        explicit Depth(Core& c) : core(c) { ++core.raising; }
        ~Depth() {
          if (--core.raising == 0 && core.holes) core.Compact();
        }
      } depth(*this);
      const std::size_t count = entries.size();
      for (std::size_t i = 0; i < count; ++i) {
        Entry* e = entries[i].get();
        if (e) e->handler(args...);
      }
    }

    std::vector<std::unique_ptr<Entry>> entries;
    std::size_t live = 0;

   private:
    void Drop(std::size_t index) {
      --live;
      if (raising > 0) {
        // The slot stays empty until the outermost raise ends, so the indexes of running loops
        // hold; the handler itself may be the one running, so it is kept alive until then too.
        graveyard.push_back(std::move(entries[index]));
        holes = true;
      } else {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
      }
    }

    void Compact() {
      std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return !e; });
      holes = false;
      // Freed last and from a local: a handler's captures may reach this list as they go.
      const auto dead = std::move(graveyard);
      graveyard.clear();
    }

    std::vector<std::unique_ptr<Entry>> graveyard;
    int raising = 0;
    bool holes = false;
  };

  Core& State() {
    if (!core_) core_ = std::make_shared<Core>();
    return *core_;
  }

  std::shared_ptr<Core> core_;
};

}  // namespace tw
