#pragma once
// Process-wide hooks around every commit of the stores, for tests and the crash harness: one
// may refuse a commit (it then fails as a full disk would) or end the process before it; the
// other hears of each commit once it is on disk. Both run on the thread that commits, with no
// storage lock held; neither may be changed while another thread writes.

#include <cstdint>
#include <functional>
#include <string>

namespace tw {

class StorageHooks {
 public:
  /// Called before each commit with the number of commits made so far; true refuses this one.
  using BeforeCommitHook = std::function<bool(std::int64_t commitsSoFar)>;
  using AfterCommitHook = std::function<void(std::int64_t commits)>;

  /// Installs `hook` (empty removes it); returns the one installed before.
  static BeforeCommitHook SetBeforeCommit(BeforeCommitHook hook);
  static AfterCommitHook SetAfterCommit(AfterCommitHook hook);

  /// For the storage layer: true when the commit is to be refused.
  static bool BeforeCommit();
  /// For the storage layer: one commit has reached the file.
  static void AfterCommit();
  /// Commits made by this process so far.
  static std::int64_t Commits();
};

/// Why the last write that failed could not reach the disk; None once a write succeeds again.
enum class WriteProblem { None, DiskFull, ReadOnly, DiskError };

/// Whether the stores can write right now, for the notice that tells the player. Any thread.
class StorageHealth {
 public:
  static WriteProblem Problem();
  /// For the storage layer: the outcome of one commit. True when it changes the problem (the
  /// storage layer logs those changes only, so a full disk is one line, not one a save).
  static bool Report(WriteProblem problem);

  /// Where a damaged save was kept when the stores were opened; empty when none was found.
  static std::string Recovery();
  static void SetRecovery(std::string path);
};

}  // namespace tw
