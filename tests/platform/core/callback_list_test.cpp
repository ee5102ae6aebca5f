/*
 * Pins down what a list of callbacks does when it is changed while it is being raised, and how a
 * scoped handle ties a handler to its own lifetime. Handlers run in the order they were added.
 * During a raise a removal counts at once, while an addition waits for the next raise; destroying
 * the list is different, since the raise under way then still finishes. Many tests add one letter
 * per call to a string, so the expected text shows both which handlers ran and in what order.
 */
#include "platform/core/callback_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tw {
namespace {

TEST(CallbackList, RaisesHandlersInTheOrderAddedWithTheSameArguments) {
  // One argument goes by value and one by reference; the last handler must still see both
  // unchanged, so the first may not use them up.
  CallbackList<int, const std::string&> list;
  std::vector<std::string> calls;
  list.Add([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
  list.Add([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
  list.Add([&](int n, const std::string& s) { calls.push_back("c" + std::to_string(n) + s); });

  list.Raise(7, "x");

  EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x", "c7x"}));
}

TEST(CallbackList, AnEmptyListRaisesNothingAndReportsEmpty) {
  CallbackList<> never;
  EXPECT_TRUE(never.Empty());
  never.Raise();  // no handler, no state: must simply return

  CallbackList<> list;
  const CallbackId id = list.Add([] {});
  EXPECT_FALSE(list.Empty());
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_TRUE(list.Remove(id));
  EXPECT_TRUE(list.Empty());
  list.Raise();
}

TEST(CallbackList, RemoveTakesOutExactlyThatHandlerAndIgnoresUnknownIds) {
  CallbackList<> list;
  std::string calls;
  list.Add([&] { calls += 'a'; });
  const CallbackId b = list.Add([&] { calls += 'b'; });
  list.Add([&] { calls += 'c'; });

  EXPECT_FALSE(list.Remove(CallbackId{}));
  EXPECT_TRUE(list.Remove(b));
  // The id is spent after the first removal. A second try must report false and not hit the
  // handler that followed it.
  EXPECT_FALSE(list.Remove(b));
  list.Raise();
  EXPECT_EQ(calls, "ac");
}

TEST(CallbackList, IdsOfOneListNeverRemoveHandlersOfAnother) {
  CallbackList<> first;
  CallbackList<> second;
  const CallbackId fromFirst = first.Add([] {});
  int secondCalls = 0;
  second.Add([&] { ++secondCalls; });

  // Both lists hold just their first handler, so ids that only counted within one list would be
  // equal here and remove the wrong one.
  EXPECT_FALSE(second.Remove(fromFirst));
  second.Raise();
  EXPECT_EQ(secondCalls, 1);
}

TEST(CallbackList, AHandlerMayRemoveItselfAndLaterHandlersDuringARaise) {
  CallbackList<> list;
  std::string calls;
  // Both ids are captured by reference, because Add returns them only after the lambda has been
  // built. They are filled in before the first raise.
  CallbackId self;
  CallbackId later;
  list.Add([&] { calls += 'a'; });
  self = list.Add([&] {
    calls += 'b';
    list.Remove(self);   // a fruit tree dropping its own listener
    // Reads a capture after the handler has removed itself, so the list must keep the function
    // alive until it returns.
    list.Remove(later);  // must not be called later in this raise
  });
  list.Add([&] { calls += 'c'; });
  later = list.Add([&] { calls += 'd'; });

  list.Raise();
  EXPECT_EQ(calls, "abc");
  list.Raise();
  // The second raise adds only "ac": b and d are gone, and c was not skipped when its neighbour
  // left.
  EXPECT_EQ(calls, "abcac");
  EXPECT_EQ(list.Count(), 2u);
}

TEST(CallbackList, AHandlerAddedDuringARaiseIsFirstCalledByTheNextRaise) {
  CallbackList<> list;
  std::string calls;
  bool added = false;
  list.Add([&] {
    calls += 'a';
    // Without the flag each raise would add one more handler.
    if (!added) {
      added = true;
      list.Add([&] { calls += 'n'; });
    }
  });
  list.Add([&] { calls += 'b'; });

  list.Raise();
  // The new handler was added while a ran, before b had its turn, and is still left out of this
  // raise.
  EXPECT_EQ(calls, "ab");
  list.Raise();
  EXPECT_EQ(calls, "ababn");
}

TEST(CallbackList, RecursiveRaisesSeeRemovalsMadeByTheInnerRaise) {
  CallbackList<int> list;
  std::vector<std::string> calls;
  CallbackId last;
  list.Add([&](int depth) {
    calls.push_back("a" + std::to_string(depth));
    // Only depth 0 raises again, so the recursion ends at depth 1.
    if (depth == 0) list.Raise(1);
  });
  list.Add([&](int depth) {
    calls.push_back("b" + std::to_string(depth));
    if (depth == 1) list.Remove(last);
  });
  last = list.Add([&](int depth) { calls.push_back("c" + std::to_string(depth)); });

  list.Raise(0);
  // The inner raise removed "c" before the outer raise reached it.
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
  calls.clear();
  list.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));
}

TEST(CallbackList, ClearDuringARaiseStopsTheRemainingHandlers) {
  CallbackList<> list;
  std::string calls;
  list.Add([&] {
    calls += 'a';
    list.Clear();
  });
  list.Add([&] { calls += 'b'; });

  list.Raise();
  EXPECT_EQ(calls, "a");
  EXPECT_TRUE(list.Empty());
  // Clearing during a raise must leave the list usable, so a handler added later is called as
  // usual.
  list.Add([&] { calls += 'c'; });
  list.Raise();
  EXPECT_EQ(calls, "ac");
}

TEST(CallbackList, AHandlerMayDestroyTheListItIsRaisedFrom) {
  auto list = std::make_unique<CallbackList<>>();
  std::string calls;
  list->Add([&] {
    calls += 'a';
    // This lambda is itself held by the list it destroys, so the raise has to keep its handlers
    // alive by some means other than the list.
    list.reset();
  });
  list->Add([&] { calls += 'b'; });

  list->Raise();
  EXPECT_EQ(calls, "ab");  // the raise already under way finishes
  EXPECT_EQ(list, nullptr);
}

TEST(CallbackList, ACopyStartsWithoutTheOriginalsHandlers) {
  CallbackList<> original;
  int calls = 0;
  original.Add([&] { ++calls; });

  CallbackList<> copy(original);
  copy.Raise();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(copy.Empty());
  original.Raise();
  EXPECT_EQ(calls, 1);
}

TEST(ScopedCallback, RemovesItsHandlerWhenItGoesOutOfScopeOrIsReset) {
  CallbackList<> list;
  int calls = 0;
  {
    ScopedCallback connection = list.AddScoped([&] { ++calls; });
    EXPECT_TRUE(connection.Connected());
    list.Raise();
  }
  list.Raise();
  EXPECT_EQ(calls, 1);

  ScopedCallback connection = list.AddScoped([&] { ++calls; });
  connection.Reset();
  EXPECT_FALSE(connection.Connected());
  list.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(list.Empty());
}

TEST(ScopedCallback, MovingTransfersTheHandlerAndCopyingDoesNot) {
  CallbackList<> list;
  int calls = 0;
  ScopedCallback moved;
  {
    ScopedCallback original = list.AddScoped([&] { ++calls; });
    moved = std::move(original);
    ScopedCallback copy(moved);
    EXPECT_FALSE(copy.Connected());
  }  // neither the moved-from original nor the copy removes the handler
  list.Raise();
  EXPECT_EQ(calls, 1);

  // The handler that added 1 is gone, so the raise adds 10 alone: 1 + 10 = 11.
  moved = list.AddScoped([&] { calls += 10; });  // assigning drops the handler held before
  list.Raise();
  EXPECT_EQ(calls, 11);
}

TEST(ScopedCallback, OutlivingItsListIsHarmless) {
  ScopedCallback connection;
  {
    CallbackList<> list;
    connection = list.AddScoped([] {});
  }
  // The handle has to notice that its list is gone; a bare pointer to the list would dangle here.
  // Reset then has nothing to remove.
  EXPECT_FALSE(connection.Connected());
  connection.Reset();
}

}  // namespace
}  // namespace tw
