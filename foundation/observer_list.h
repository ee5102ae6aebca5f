#pragma once
// A registration-ordered list of observers without duplicates, for the game's observer holders
// (ObserverManager, MapManager, each fish pond). Observers are held by pointer and not owned.
// An observer that is a scene object or component is also watched for being freed: it is then
// skipped and dropped, so one that forgot to unregister is never called after it has gone.
//
// Changes during a notify follow the callback-list rule: an observer removed meanwhile is not
// called later in that notify, one added meanwhile is first called by the next notify, and a
// notify may start another one. Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace tidewater {

template <class Observer>
class ObserverList {
 public:
  ObserverList() = default;
  // A copied holder starts with no observers: they registered with the original.
  ObserverList(const ObserverList&) {}
  ObserverList& operator=(const ObserverList&) = delete;

  /// Appends `observer` unless it is null or already registered; returns whether it was added.
  bool Add(Observer* observer) {
    if (!observer || Contains(observer)) return false;
    if (notifying_ == 0) Compact();
    Entry entry{observer, {}, false};
    if (const auto* object = dynamic_cast<const tw::Object*>(observer)) {
      entry.life = object->LifeToken();
      entry.watched = true;
    }
    entries_.push_back(std::move(entry));
    return true;
  }

  /// Takes `observer` out; returns whether it was registered.
  bool Remove(const Observer* observer) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].observer == observer && Alive(entries_[i])) {
        Drop(i);
        return true;
      }
    }
    return false;
  }

  bool Contains(const Observer* observer) const {
    if (!observer) return false;
    for (const Entry& e : entries_) {
      if (e.observer == observer && Alive(e)) return true;
    }
    return false;
  }

  /// Registered observers that are still alive.
  std::size_t Count() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += Alive(e) ? 1 : 0;
    return n;
  }

  /// Calls `call(observer)` for every observer registered when the notify begins, in
  /// registration order, skipping those removed or freed meanwhile.
  template <class Fn>
  void Notify(Fn&& call) {
    struct Depth {
      ObserverList& list;
      explicit Depth(ObserverList& l) : list(l) { ++list.notifying_; }
      ~Depth() {
        if (--list.notifying_ == 0 && list.holes_) list.Compact();
      }
    } depth(*this);
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // Copied out: a call may append and so move the entries.
      const Entry entry = entries_[i];
      if (Alive(entry)) {
        call(*entry.observer);
      } else if (entry.observer) {
        Drop(i);
      }
    }
  }

 private:
  struct Entry {
    Observer* observer = nullptr;
    std::weak_ptr<const void> life;
    bool watched = false;
  };

  // A freed observer's address may be reused by a new object, so a dead entry never matches.
  static bool Alive(const Entry& e) { return e.observer && !(e.watched && e.life.expired()); }

  void Drop(std::size_t index) {
    if (notifying_ > 0) {
      entries_[index].observer = nullptr;
      holes_ = true;
    } else {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !Alive(e); });
    holes_ = false;
  }

  std::vector<Entry> entries_;
  int notifying_ = 0;
  bool holes_ = false;
};

}  // namespace tidewater
