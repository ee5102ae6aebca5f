/*
 * Drives path agents through a running engine and checks how they ask for, follow, drop and renew
 * their paths. SearchPath() only queues a request; the nav system serves the queue during a frame,
 * up to its search budget, and the agent then walks the result. Tests therefore set the graph,
 * create the agent, give it a destination and run at least one frame before looking at the path.
 * Later changes to the graph go through the nav system, and agents react to them without being
 * asked.
 */
#include "platform/nav/path_agent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "platform/time/frame_clock.h"
#include "tests/platform/nav/nav_fixture.h"

namespace tw::test {
namespace {

constexpr float kFrame = Engine::kDefaultFrame;

TEST_F(NavTest, FlagsFollowAWalkFromPendingToArrival) {
  nav.SetGraph(OpenGraph(20, 20));
  PathAgent* agent = MakeAgent({2.5f, 0, 2.5f});
  agent->SetMaxSpeed(4);
  const Vector3 goal{12.5f, 0, 10.5f};
  EXPECT_FALSE(agent->ReachedDestination()) << "no destination yet";

  agent->SetDestination(goal);
  agent->SearchPath();
  // The request is queued but no frame has run, so it is pending with no path and no status yet.
  EXPECT_TRUE(agent->PathPending());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->Status(), PathStatus::None);

  Frames(1);
  EXPECT_FALSE(agent->PathPending());
  EXPECT_TRUE(agent->HasPath());
  EXPECT_EQ(agent->Status(), PathStatus::Complete);
  EXPECT_FALSE(agent->ReachedEndOfPath());
  EXPECT_FALSE(agent->ReachedDestination());

  const Vector3 start = agent->GetTransform().Position();
  Seconds(1);
  // The tolerance is the distance covered in one frame at 4 m/s, so the check does not hang on
  // exactly how many frames fill the second.
  EXPECT_NEAR(FlatDistance(start, agent->GetTransform().Position()), 4.0f, 4 * kFrame + 1e-3f) << "walks at maxSpeed";
  EXPECT_NEAR(agent->Velocity().Magnitude(), 4.0f, 1e-3f);
  EXPECT_FALSE(agent->ReachedEndOfPath());

  // The way is about 12.8 m, roughly 3.2 seconds at 4 m/s, so 5 seconds are enough while the
  // single second above ends well short.
  ASSERT_TRUE(RunUntil([&] { return agent->ReachedEndOfPath(); }, 5));
  EXPECT_TRUE(agent->HasPath()) << "the finished path is kept";
  EXPECT_TRUE(agent->ReachedDestination());
  // The agent halts when it comes within the reach distance, so it stands that far from the goal
  // and not on it.
  EXPECT_NEAR(FlatDistance(agent->GetTransform().Position(), goal), agent->EndReachedDistance(), 0.01f)
      << "stops at the reach distance";
  const Vector3 stopped = agent->GetTransform().Position();
  Seconds(0.5);
  EXPECT_EQ(agent->GetTransform().Position(), stopped);
  // Yaw is measured from +z towards +x, hence atan2(x, z): 10 m in x and 8 m in z give about 51.3
  // degrees.
  EXPECT_NEAR(agent->GetTransform().EulerAngles().y, std::atan2(10.0f, 8.0f) * Mathf::Rad2Deg, 0.5f)
      << "faces the way it walked";
}

TEST_F(NavTest, TurnsAtTheTurningSpeed) {
  nav.SetGraph(OpenGraph(20, 5));
  PathAgent* agent = MakeAgent({15.5f, 0, 2.5f});
  agent->SetRotationSpeed(90);
  agent->SetDestination({1.5f, 0, 2.5f});  // due -x: a yaw of -90 (270), starting from 0
  agent->SearchPath();
  Frames(1);
  Seconds(0.5);
  const float yaw = agent->GetTransform().EulerAngles().y;
  // The short way from 0 to 270 goes down through 315, so the angle turned is 360 - yaw. Taking
  // the smaller of the two reads 45 whichever side the yaw is reported on.
  EXPECT_NEAR(std::fmin(yaw, 360 - yaw), 45, 2) << "half a second at 90 degrees a second";
  // 1.5 seconds at 90 degrees a second could turn 135, but the turn ends at the 90 needed and does
  // not overshoot.
  Seconds(1);
  EXPECT_NEAR(agent->GetTransform().EulerAngles().y, 270, 0.5f);
}

TEST_F(NavTest, IsStoppedHaltsAndResumes) {
  nav.SetGraph(OpenGraph(20, 5));
  PathAgent* agent = MakeAgent({1.5f, 0, 2.5f});
  agent->SetDestination({18.5f, 0, 2.5f});
  agent->SearchPath();
  Seconds(0.5);
  agent->SetIsStopped(true);
  const Vector3 held = agent->GetTransform().Position();
  Seconds(1);
  // Being stopped keeps the path and zeroes the velocity, so clearing the flag is enough to go on;
  // no new search is requested here.
  EXPECT_EQ(agent->GetTransform().Position(), held);
  EXPECT_TRUE(agent->HasPath());
  EXPECT_EQ(agent->Velocity(), Vector3::Zero());
  agent->SetIsStopped(false);
  EXPECT_TRUE(RunUntil([&] { return agent->ReachedDestination(); }, 10));
}

TEST_F(NavTest, DisabledAgentDoesNotMoveAndPlansAgainWhenEnabled) {
  nav.SetGraph(OpenGraph(20, 5));
  PathAgent* agent = MakeAgent({1.5f, 0, 2.5f});
  agent->SetDestination({18.5f, 0, 2.5f});
  agent->SearchPath();
  Seconds(0.5);
  agent->SetEnabled(false);
  const Vector3 held = agent->GetTransform().Position();
  Seconds(1);
  EXPECT_EQ(agent->GetTransform().Position(), held);
  EXPECT_FALSE(agent->HasPath()) << "a disabled agent holds no path";

  // Disabling dropped the path but not the destination, so enabling alone makes the agent plan and
  // finish the walk.
  agent->SetEnabled(true);
  EXPECT_TRUE(RunUntil([&] { return agent->ReachedDestination(); }, 10));
}

TEST_F(NavTest, DisabledBeforeItsSearchRunsNeverMoves) {
  nav.SetGraph(OpenGraph(20, 5));
  PathAgent* agent = MakeAgent({1.5f, 0, 2.5f});
  // An interval of 0 means no timed searches, leaving the one queued below as the only request
  // that could move the agent. Disabling must cancel it.
  agent->SetRepathInterval(0);
  agent->SetDestination({18.5f, 0, 2.5f});
  agent->SearchPath();
  agent->SetEnabled(false);
  Seconds(1);
  EXPECT_FALSE(agent->PathPending());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->GetTransform().Position(), (Vector3{1.5f, 0, 2.5f}));
}

TEST_F(NavTest, ProgressScalesWithTimeScale) {
  struct Case {
    float scale;
    float expected;  // metres in one real second at 2 m/s
  };
  const Case cases[] = {{1, 2}, {0, 0}, {3, 6}, {0.5f, 1}};
  nav.SetGraph(OpenGraph(40, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // The previous case left its own scale behind, so each agent gets its path at normal speed
    // before the scale under test is applied.
    Time::SetTimeScale(1);
    PathAgent* agent = MakeAgent({0.5f, 0, 1.5f});
    agent->SetMaxSpeed(2);
    agent->SetDestination({39.5f, 0, 1.5f});
    agent->SearchPath();
    Frames(1);
    ASSERT_TRUE(agent->HasPath());
    const Vector3 start = agent->GetTransform().Position();
    Time::SetTimeScale(c.scale);
    // These are real seconds: at scale 3 the agent covers 2 × 3 = 6 m, and at scale 0 it stays
    // put. The 39 m lane keeps it from arriving early in any case.
    Seconds(1);
    EXPECT_NEAR(FlatDistance(start, agent->GetTransform().Position()), c.expected, 1e-3f);
    Scene::Destroy(&agent->GetGameObject());
  }
  // The time scale is global, so leaving it changed would affect tests that run later in the same
  // process.
  Time::SetTimeScale(1);
}

TEST_F(NavTest, KeepsItsFeetOnTheGraphHeightUnlessFlying) {
  GridGraph slope({0, 0, 0}, 1, 20, 3);
  // Heights are sampled at cell centres, but they rise linearly with x and blending is linear, so
  // between centres the ground is still x × 0.5.
  slope.Scan([](Vector3 p) { return CellProbe{true, p.x * 0.5f}; });
  nav.SetGraph(std::move(slope));
  PathAgent* walker = MakeAgent({1.5f, 0, 1.5f}, "Walker");
  PathAgent* flyer = MakeAgent({1.5f, 6, 1.5f}, "Flyer");
  flyer->SetFollowGraphHeight(false);
  for (PathAgent* a : {walker, flyer}) {
    a->SetDestination({18.5f, 0, 1.5f});
    a->SearchPath();
  }
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    const Vector3 p = walker->GetTransform().Position();
    // The walker is created at y = 0 while the ground at x = 1.5 is 0.75 high, so the first frame,
    // in which its search is served, is not checked.
    if (i > 0) {
      ASSERT_NEAR(p.y, p.x * 0.5f, 1e-3f) << "frame " << i;
    }
    // The destination has y = 0, yet an agent that ignores the graph's height keeps its own
    // altitude exactly.
    ASSERT_EQ(flyer->GetTransform().Position().y, 6);
  }
  EXPECT_GT(walker->GetTransform().Position().x, 8);
}

TEST_F(NavTest, MoreAgentsThanTheSearchBudgetAllGetPathsInTurn) {
  nav.SetGraph(OpenGraph(30, 30));
  nav.SetMaxSearchesPerFrame(3);
  std::vector<PathAgent*> agents;
  for (int i = 0; i < 10; ++i) {
    agents.push_back(MakeAgent({0.5f + static_cast<float>(i), 0, 0.5f}));
    agents.back()->SetDestination({0.5f + static_cast<float>(i), 0, 28.5f});
    agents.back()->SearchPath();
    agents.back()->SearchPath();  // asking twice keeps one place in the queue
  }
  EXPECT_EQ(nav.PendingCount(), 10u);
  std::vector<int> servedPerFrame;
  for (int frame = 0; frame < 4; ++frame) {
    Frames(1);
    servedPerFrame.push_back(nav.SearchesLastFrame());
  }
  // Ten requests with three searches a frame take four frames, the last of them serving the one
  // left over.
  EXPECT_EQ(servedPerFrame, (std::vector<int>{3, 3, 3, 1}));
  for (std::size_t i = 0; i < agents.size(); ++i) {
    EXPECT_TRUE(agents[i]->HasPath()) << i;
    EXPECT_FALSE(agents[i]->PathPending()) << i;
  }
  // First asked, first served: the first three started walking three frames before the last.
  EXPECT_GT(agents[0]->GetTransform().Position().z, agents[9]->GetTransform().Position().z);
  EXPECT_TRUE(RunUntil([&] {
    for (PathAgent* a : agents)
      if (!a->ReachedDestination()) return false;
    return true;
  }));
}

TEST_F(NavTest, LandShownLaterBecomesReachableAfterItsBoxIsRescanned) {
  // An island whose right half is a ground not bought yet.
  bool bought = false;
  // Captures the flag by reference, so the same probe gives a different answer once the flag
  // flips, but the graph learns of it only through a rescan.
  const auto probe = [&bought](Vector3 p) { return CellProbe{p.x < 15 || bought, 0}; };
  GridGraph graph({0, 0, 0}, 0.5f, 60, 20);
  graph.Scan(probe);
  nav.SetGraph(std::move(graph));
  PathAgent* agent = MakeAgent({2, 0, 5});
  const Vector3 goal{25, 0, 5};
  agent->SetDestination(goal);
  agent->SearchPath();

  ASSERT_TRUE(RunUntil([&] { return agent->ReachedEndOfPath(); }, 10));
  // The goal cannot be reached, so the path leads to the nearest reachable land. The agent gets to
  // the end of that path without having reached its destination, which is why the two flags are
  // separate.
  EXPECT_EQ(agent->Status(), PathStatus::Partial);
  EXPECT_FALSE(agent->ReachedDestination());
  EXPECT_NEAR(agent->GetTransform().Position().x, 15, 0.3f) << "as near as the shore allows";

  bought = true;
  // The box spans x 15 to 30 and z 0 to 10, exactly the unbought half. Scanning through the nav
  // system is enough to send the waiting agent on; SearchPath() is not called again.
  nav.ScanBox(NavBounds::FromCenterSize({22.5f, 0, 5}, {15, 4, 10}), probe);
  ASSERT_TRUE(RunUntil([&] { return agent->ReachedDestination(); }, 10));
  EXPECT_EQ(agent->Status(), PathStatus::Complete);
}

TEST_F(NavTest, ReplansWhenARescanBlocksItsWay) {
  // A wall goes up across the corridor ahead, leaving a gap at the far side.
  bool walled = false;
  const auto probe = [&walled](Vector3 p) {
    // Fills column 10 in rows 0 to 7, leaving rows 8 and 9 as the gap. The straight path at z =
    // 2.5 runs right into it.
    const bool wall = walled && p.x > 10 && p.x < 11 && p.z < 8;
    return CellProbe{!wall, 0};
  };
  GridGraph graph({0, 0, 0}, 1, 20, 10);
  graph.Scan(probe);
  nav.SetGraph(std::move(graph));
  PathAgent* agent = MakeAgent({1.5f, 0, 2.5f});
  agent->SetDestination({18.5f, 0, 2.5f});
  agent->SearchPath();
  Seconds(0.5);
  ASSERT_EQ(agent->Path().size(), 2u) << "a straight line on open land";

  walled = true;
  // Covers columns 9 to 11 over the full depth, so the new wall is included while the rest of the
  // grid is not probed again.
  nav.ScanBox({{9, 0, 0}, {12, 0, 10}}, probe);
  const GridGraph& now = *nav.Graph();
  for (int i = 0; i < 600 && !agent->ReachedDestination(); ++i) {
    Frames(1);
    // Checked every frame, because an agent that kept its old path would walk through the wall and
    // could still arrive.
    ASSERT_TRUE(now.IsWalkable(now.CellOf(agent->GetTransform().Position()))) << "frame " << i;
  }
  EXPECT_TRUE(agent->ReachedDestination());
  // A straight path has two points, so more than two shows that it bends round the wall.
  EXPECT_GT(agent->Path().size(), 2u);
}

TEST_F(NavTest, KeepsACompletePathWhenARescanLeavesItClear) {
  bool changed = false;
  const auto probe = [&changed](Vector3 p) { return CellProbe{!(changed && p.z > 8), 0}; };
  GridGraph graph({0, 0, 0}, 1, 20, 10);
  graph.Scan(probe);
  nav.SetGraph(std::move(graph));
  PathAgent* agent = MakeAgent({1.5f, 0, 2.5f});
  // Turns timed searches off; otherwise one could fall in the frame checked below and be mistaken
  // for a reaction to the rescan.
  agent->SetRepathInterval(0);
  agent->SetDestination({18.5f, 0, 2.5f});
  agent->SearchPath();
  Seconds(0.5);
  changed = true;
  // Blocks rows 8 and 9, far from the path at z = 2.5. The graph does change, so the agent has to
  // check its remaining way and not just notice that something is different.
  nav.ScanBox({{0, 0, 8}, {20, 0, 10}}, probe);
  Frames(1);
  EXPECT_FALSE(agent->PathPending());
  EXPECT_EQ(nav.SearchesLastFrame(), 0) << "nothing on its way changed";
}

TEST_F(NavTest, ReplacingTheGraphMakesAgentsPlanAgain) {
  // Column 4 is blocked in rows 1 and 2, so the first path must detour through row 0.
  nav.SetGraph(MapGraph({"..........", "....#.....", "....#....."}));
  PathAgent* agent = MakeAgent({0.5f, 0, 2.5f});
  agent->SetDestination({9.5f, 0, 2.5f});
  agent->SearchPath();
  Frames(1);
  // A copy, since the agent replaces its own path when it plans again.
  const std::vector<Vector3> before = agent->Path();
  nav.SetGraph(OpenGraph(10, 3));
  Frames(2);
  EXPECT_NE(agent->Path(), before);
  EXPECT_EQ(agent->Path().size(), 2u) << "straight across the new, open graph";
}

TEST_F(NavTest, FollowsAMovingDestinationWithoutBeingAsked) {
  nav.SetGraph(OpenGraph(30, 30));
  PathAgent* follower = MakeAgent({1.5f, 0, 1.5f});
  follower->SetMaxSpeed(6);
  follower->SetEndReachedDistance(2);
  Vector3 leader{5, 0, 5};
  for (int i = 0; i < 240; ++i) {
    // The leader moves at 3 m/s, half the follower's speed, so the gap closes while the goal keeps
    // shifting.
    leader.x = std::min(25.0f, leader.x + 3 * kFrame);
    // SearchPath() is never called in this test; moving the destination has to be enough to renew
    // the path.
    follower->SetDestination(leader);
    Frames(1);
  }
  ASSERT_TRUE(RunUntil([&] { return follower->ReachedDestination(); }, 3));
  EXPECT_LE(FlatDistance(follower->GetTransform().Position(), leader), 2.01f);
}

TEST_F(NavTest, TeleportMovesOntoTheGroundAndPlansFromThere) {
  GridGraph raised({0, 0, 0}, 1, 20, 5);
  raised.Scan([](Vector3) { return CellProbe{true, 1.5f}; });
  nav.SetGraph(std::move(raised));
  PathAgent* agent = MakeAgent({1.5f, 1.5f, 2.5f});
  agent->SetDestination({18.5f, 0, 2.5f});
  agent->SearchPath();
  Seconds(0.5);
  agent->Teleport({15.5f, 9, 2.5f});
  // The requested height of 9 is replaced by the ground's 1.5, and this holds at once, before
  // another frame runs.
  EXPECT_EQ(agent->GetTransform().Position(), (Vector3{15.5f, 1.5f, 2.5f}));
  // The old path starts from the place left behind, so it is dropped; the destination is kept and
  // the agent plans from where it now stands.
  EXPECT_FALSE(agent->HasPath());
  EXPECT_TRUE(RunUntil([&] { return agent->ReachedDestination(); }, 2));
}

TEST_F(NavTest, NoWalkableGroundIsAClearResultNotAWait) {
  LogCapture log;
  nav.SetGraph(GridGraph({0, 0, 0}, 1, 10, 10));  // never scanned: all sea
  PathAgent* agent = MakeAgent({1.5f, 0, 1.5f});
  agent->SetDestination({8.5f, 0, 8.5f});
  agent->SearchPath();
  Frames(1);
  EXPECT_FALSE(agent->PathPending());
  EXPECT_FALSE(agent->HasPath());
  // The search was served and failed, which is a final answer: nothing stays pending, and the
  // agent neither moves nor claims to be at the end of a path.
  EXPECT_EQ(agent->Status(), PathStatus::NoPath);
  EXPECT_FALSE(agent->ReachedEndOfPath());
  EXPECT_EQ(agent->GetTransform().Position(), (Vector3{1.5f, 0, 1.5f}));
  EXPECT_TRUE(log.Contains("before anything walkable"));
}

TEST_F(NavTest, CopiesTakeTheSettingsButNoPath) {
  nav.SetGraph(OpenGraph(10, 10));
  PathAgent* original = MakeAgent({1.5f, 0, 1.5f});
  original->SetMaxSpeed(7);
  original->SetEndReachedDistance(2.2f);
  original->SetFollowGraphHeight(false);
  original->SetDestination({8.5f, 0, 8.5f});
  original->SearchPath();
  // Lets the original obtain its path first, so that the copy's empty state shows what copying
  // leaves behind.
  Frames(1);
  GameObject* copy = scene.Instantiate(original->GetGameObject());
  auto* agent = copy->GetComponent<PathAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->MaxSpeed(), 7);
  EXPECT_EQ(agent->EndReachedDistance(), 2.2f);
  EXPECT_FALSE(agent->FollowGraphHeight());
  EXPECT_FALSE(agent->HasDestination());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_FALSE(agent->PathPending());
}

TEST_F(NavTest, DestroyedAgentWithAQueuedSearchIsSkipped) {
  nav.SetGraph(OpenGraph(10, 10));
  nav.SetMaxSearchesPerFrame(1);
  PathAgent* doomed = MakeAgent({1.5f, 0, 1.5f}, "Doomed");
  PathAgent* next = MakeAgent({2.5f, 0, 1.5f}, "Next");
  for (PathAgent* a : {doomed, next}) {
    a->SetDestination({8.5f, 0, 8.5f});
    a->SearchPath();
  }
  // The doomed agent is first in the queue, and its request is still there when the next frame
  // serves it.
  Scene::Destroy(&doomed->GetGameObject());  // freed only at the end of the frame
  Frames(1);
  // With a budget of one, counting the skipped entry as a search would have left the second agent
  // without a path this frame.
  EXPECT_EQ(nav.SearchesLastFrame(), 1);
  EXPECT_TRUE(next->HasPath()) << "the doomed agent's turn went to the next one";
}

}  // namespace
}  // namespace tw::test
