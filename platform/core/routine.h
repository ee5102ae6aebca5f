#pragma once
// Timed sequences as C++20 coroutines. A routine is a member function returning Routine:
//
//     Routine Blink() {
//       while (true) {            // loops until stopped
//         Toggle();
//         co_await Wait(0.5f);    // half a second of scaled game time
//       }
//     }
//     StartRoutine(Blink(), "blink");
//
// A routine may co_await another Routine, which then runs to its end as part of this one.
// Waits measured in scaled time freeze while the time scale is 0; NextFrame() does not.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Component;

namespace detail {
/// What the innermost suspended coroutine of one running routine waits for.
struct RoutineWait {
  enum class Kind { None, ScaledSeconds, RealSeconds, Frame, Until };
  Kind kind = Kind::None;
  double remaining = 0;
  int64_t sinceFrame = -1;  // a wait never ends in the frame it began
  std::function<bool()> until;
  std::coroutine_handle<> leaf;
  bool finished = false;
};
int64_t CurrentFrame();
}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    detail::RoutineWait* wait = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine from another runs it inside the caller until it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

/// Waits `seconds` of scaled game time.
struct Wait {
  explicit Wait(float seconds_) : seconds(seconds_) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time: keeps running while the game is paused.
struct WaitRealtime {
  explicit WaitRealtime(float seconds_) : seconds(seconds_) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Resumes in the first later frame in which `condition` holds (checked once per frame).
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> condition_) : condition(std::move(condition_)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

/// Identifies one started routine; zero is null.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// Runs the routines of one scene. Owned by the Scene; components reach it through StartRoutine.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  /// Runs the routine at once up to its first wait. Returns a null handle if it ended already.
  RoutineHandle Start(Component* owner, Routine routine, std::string name);
  void Stop(RoutineHandle handle);
  void Stop(const Component* owner, std::string_view name);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t Count() const;

  /// Advances every routine that existed when the call began; called once per frame.
  void Step(double scaledDelta, double unscaledDelta, int64_t frame);
  /// Frees the frames of stopped routines. Safe to call at any point outside a routine.
  void Sweep();

 private:
  struct Entry {
    uint64_t id = 0;
    const Component* owner = nullptr;
    std::string name;
    Routine::Handle root;
    detail::RoutineWait wait;
    bool stopped = false;
    bool running = false;
  };
  void Resume(Entry& entry);

  std::vector<std::unique_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
  int stepping_ = 0;
};

}  // namespace tw
