/*
 * Holds the process-wide state behind the storage hooks and health calls. The commit count and the
 * write problem are atomics and the recovery path has a mutex, while the two hooks have no lock of
 * their own.
 */
#include "platform/storage/storage_hooks.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace tw {
namespace {

StorageHooks::BeforeCommitHook& Before() {
  static StorageHooks::BeforeCommitHook hook;
  return hook;
}

StorageHooks::AfterCommitHook& After() {
  static StorageHooks::AfterCommitHook hook;
  return hook;
}

std::atomic<std::int64_t> commits{0};
std::atomic<WriteProblem> problem{WriteProblem::None};

}  // namespace

StorageHooks::BeforeCommitHook StorageHooks::SetBeforeCommit(BeforeCommitHook hook) {
  return std::exchange(Before(), std::move(hook));
}

StorageHooks::AfterCommitHook StorageHooks::SetAfterCommit(AfterCommitHook hook) {
  return std::exchange(After(), std::move(hook));
}

// With no hook installed nothing is refused. The first commit passes 0 here and 1 to the hook in
// AfterCommit.
bool StorageHooks::BeforeCommit() { return Before() && Before()(commits.load()); }

void StorageHooks::AfterCommit() {
  const std::int64_t n = ++commits;
  if (After()) After()(n);
}

std::int64_t StorageHooks::Commits() { return commits.load(); }

WriteProblem StorageHealth::Problem() { return problem.load(); }

// The exchange compares and stores in one step, so of two threads reporting the same new problem
// only one gets true.
bool StorageHealth::Report(WriteProblem now) { return problem.exchange(now) != now; }

namespace {
std::mutex recoveryMutex;
std::string recoveryPath;
}  // namespace

std::string StorageHealth::Recovery() {
  std::lock_guard lock(recoveryMutex);
  return recoveryPath;
}

void StorageHealth::SetRecovery(std::string path) {
  std::lock_guard lock(recoveryMutex);
  recoveryPath = std::move(path);
}

}  // namespace tw
