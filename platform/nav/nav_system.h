#pragma once
// Owns the walkable graphs and spreads the agents' path searches over frames: at most
// MaxSearchesPerFrame() searches run per frame, first asked first served, after the scene's
// updates. Game code reaches it as Engine::Current().System<NavSystem>().

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/nav/grid_graph.h"
#include "platform/nav/path_search.h"

namespace tw {

class PathAgent;

class NavSystem final : public EngineSystem {
 public:
  static constexpr int kDefaultSearchesPerFrame = 4;

  /// The running engine's system (made on first use), or nullptr when no engine runs.
  static NavSystem* Find();

  int Order() const override { return -100; }
  /// Runs the queued searches that fit this frame's budget.
  void Update() override;
  /// Drops the queued searches of that scene's agents; the graphs stay until replaced.
  void OnSceneUnloading(Scene& scene) override;

  /// Installs `graph` in slot `index` (0 is the island's walkers), replacing what was there; agents on
  /// that slot re-plan. Returns the installed graph.
  GridGraph& SetGraph(GridGraph graph, int index = 0);
  /// The graph in slot `index`, or nullptr when none was set.
  GridGraph* Graph(int index = 0);
  const GridGraph* Graph(int index = 0) const;
  /// Grows when the slot's graph is replaced (not when it is re-scanned: see GridGraph::Revision).
  uint64_t Generation(int index = 0) const;
  /// Probes the whole graph of a slot; logs and does nothing when the slot is empty.
  void Scan(const CellProbeFunction& probe, int index = 0);
  /// Probes the cells inside `bounds` only; logs and does nothing when the slot is empty.
  void ScanBox(const NavBounds& bounds, const CellProbeFunction& probe, int index = 0);

  int MaxSearchesPerFrame() const { return maxSearchesPerFrame_; }
  /// At least 1.
  void SetMaxSearchesPerFrame(int count);
  /// Cells one search may close before it settles for a partial path; 0: no limit.
  int MaxExpansions() const { return maxExpansions_; }
  void SetMaxExpansions(int cells) { maxExpansions_ = cells < 0 ? 0 : cells; }

  /// An immediate search on a slot's graph, outside the agents' queue (tools, the headless driver).
  PathStatus FindPath(Vector3 start, Vector3 goal, PathResult& out, int index = 0);

  /// Searches waiting for a later frame.
  std::size_t PendingCount() const;
  /// Searches run during the last Update.
  int SearchesLastFrame() const { return searchesLastFrame_; }

  /// Agent-facing: queues a search for `agent` unless one is already queued; returns its ticket.
  uint64_t Request(PathAgent& agent);

 private:
  struct Slot {
    std::unique_ptr<GridGraph> graph;
    uint64_t generation = 0;
  };
  struct Ticket {
    Ref<PathAgent> agent;
    uint64_t id;
  };

  const Slot* SlotAt(int index) const;

  std::vector<Slot> slots_;
  std::deque<Ticket> queue_;
  PathSearch search_;
  uint64_t nextTicket_ = 1;
  int maxSearchesPerFrame_ = kDefaultSearchesPerFrame;
  int maxExpansions_ = 0;
  int searchesLastFrame_ = 0;
  bool warnedNoGraph_ = false;
};

}  // namespace tw
