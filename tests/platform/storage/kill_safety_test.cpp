// A process killed at any moment must leave stores that open with every write that returned.
// A child writes in a loop and reports each finished write through a pipe; the parent kills it
// without warning and checks the file against the reports.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Large enough that the write-ahead log checkpoints into the main file several times per round,
// so kills also land inside checkpoints.
std::string Payload(int round, int i) {
  std::string text = "round " + std::to_string(round) + " entry " + std::to_string(i) + " ";
  text.resize(3000, static_cast<char>('a' + i % 26));
  return text;
}

tw::OrderedMap<int, int> PayloadMap(int round, int i) {
  tw::OrderedMap<int, int> map;
  for (int k = 0; k < 300; ++k) map.Set(k * 7 + round, i + k);
  return map;
}

std::string Key(int round, int i) { return "r" + std::to_string(round) + "-" + std::to_string(i); }

struct ChildRun {
  std::vector<int> committed;
  bool killed = false;
};

// Runs `write(i)` for i = 0, 1, ... in a child; each i is sent to the parent only after write(i)
// returned success. The child is SIGKILLed once `killAfter` reports arrived; every report (also
// those sent between the decision and the kill) is returned.
ChildRun WriteUntilKilled(const std::function<bool(int)>& write, int killAfter) {
  ChildRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    for (int i = 0; i < 100'000'000; ++i) {
      if (!write(i)) _exit(2);
      if (::write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
    }
    _exit(0);
  }
  close(fds[1]);
  bool sentKill = false;
  int value = 0;
  std::size_t have = 0;
  for (;;) {
    const ssize_t n = read(fds[0], reinterpret_cast<char*>(&value) + have, sizeof value - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
    if (have < sizeof value) continue;
    have = 0;
    run.committed.push_back(value);
    if (!sentKill && static_cast<int>(run.committed.size()) >= killAfter) {
      kill(child, SIGKILL);
      sentKill = true;
    }
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return run;
}

constexpr int kRounds = 4;
constexpr int kKillAfter[kRounds] = {1, 700, 1900, 3100};

TEST(KillSafety, APreferenceStoreKilledMidWriteKeepsEveryCommittedValue) {
  tw::test::TempDir dir;
  const std::string file = dir / "prefs.sqlite";
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const ChildRun run = WriteUntilKilled(
        [&](int i) {
          // Opened in the child: a connection must not cross a fork.
          static tw::PrefsStore store;
          static const bool opened = store.Open(file).Ok();
          return opened && store.SetString(Key(round, i), Payload(round, i)).Ok();
        },
        kKillAfter[round]);
    ASSERT_TRUE(run.killed) << "the child stopped on its own (a write failed?)";
    ASSERT_GE(static_cast<int>(run.committed.size()), kKillAfter[round]);

    tw::PrefsStore store;
    ASSERT_TRUE(store.Open(file));
    for (int i : run.committed) ASSERT_EQ(store.GetString(Key(round, i)), Payload(round, i)) << Key(round, i);
    // The write under way at the kill is either whole or absent, never torn.
    const std::string next = Key(round, run.committed.back() + 1);
    if (store.HasKey(next)) {
      EXPECT_EQ(store.GetString(next), Payload(round, run.committed.back() + 1));
    }
    // Earlier rounds were recovered by a writer as well; they must still be intact.
    if (round > 0) {
      EXPECT_EQ(store.GetString(Key(round - 1, 0)), Payload(round - 1, 0));
    }
  }
}

TEST(KillSafety, ASaveFileKilledMidWriteKeepsEveryCommittedDictionary) {
  tw::test::TempDir dir;
  const std::string file = dir / "save.sqlite";
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const ChildRun run = WriteUntilKilled(
        [&](int i) {
          static tw::SaveFile save;
          static const bool opened = save.Open(file).Ok();
          return opened && save.Save(Key(round, i), PayloadMap(round, i)).Ok();
        },
        kKillAfter[round]);
    ASSERT_TRUE(run.killed) << "the child stopped on its own (a write failed?)";
    ASSERT_GE(static_cast<int>(run.committed.size()), kKillAfter[round]);

    tw::SaveFile save;
    ASSERT_TRUE(save.Open(file));
    tw::LogCapture log;
    for (int i : run.committed) {
      ASSERT_EQ(save.Load(Key(round, i), tw::OrderedMap<int, int>{}), PayloadMap(round, i)) << Key(round, i);
    }
    const std::string next = Key(round, run.committed.back() + 1);
    if (save.HasKey(next)) {
      EXPECT_EQ(save.Load(next, tw::OrderedMap<int, int>{}), PayloadMap(round, run.committed.back() + 1));
    }
    EXPECT_TRUE(log.Lines().empty()) << "nothing may read as damaged";
  }
}

}  // namespace
