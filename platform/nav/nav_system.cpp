/*
 * Keeps grid graphs in numbered slots and runs path searches over them. Agents queue a ticket
 * through Request, and Update takes tickets from the front and hands each live one to
 * PathAgent::RunSearch, with one shared PathSearch. A ticket is live only while its id equals the
 * agent's pendingTicket_, so an agent cancels by clearing that field and the queue needs no
 * lookup. FindPath skips the queue and the frame budget.
 */
#include "platform/nav/nav_system.h"

#include "platform/log/assert.h"
#include "platform/log/log.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/physics_world.h"

namespace tw {
namespace {

// A scan's probes only look, so the physics world checks its volumes' places once per scan.
PhysicsWorld::QueryBatch ScanBatch() {
  Engine* engine = Engine::TryCurrent();
  return PhysicsWorld::QueryBatch(engine ? &engine->System<PhysicsWorld>() : nullptr);
}

}  // namespace

NavSystem* NavSystem::Find() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &engine->System<NavSystem>() : nullptr;
}

const NavSystem::Slot* NavSystem::SlotAt(int index) const {
  if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
  return &slots_[static_cast<std::size_t>(index)];
}

// Slots below a new index are created empty: index 2 on an empty list gives three slots, two
// without a graph. Growing the list leaves references to other slots' graphs valid, since each
// graph lives on the heap; references to the replaced graph dangle.
GridGraph& NavSystem::SetGraph(GridGraph graph, int index) {
  TW_ASSERT(index >= 0, "graph slots start at 0");
  if (index >= static_cast<int>(slots_.size())) slots_.resize(static_cast<std::size_t>(index) + 1);
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  slot.graph = std::make_unique<GridGraph>(std::move(graph));
  // A new graph may carry the same revision as the old one, so agents need this second counter to
  // notice the swap.
  ++slot.generation;
  return *slot.graph;
}

GridGraph* NavSystem::Graph(int index) {
  const Slot* slot = SlotAt(index);
  return slot ? slot->graph.get() : nullptr;
}

const GridGraph* NavSystem::Graph(int index) const {
  const Slot* slot = SlotAt(index);
  return slot ? slot->graph.get() : nullptr;
}

uint64_t NavSystem::Generation(int index) const {
  const Slot* slot = SlotAt(index);
  return slot ? slot->generation : 0;
}

void NavSystem::Scan(const CellProbeFunction& probe, int index) {
  GridGraph* graph = Graph(index);
  if (!graph) {
    Log::Warning("Path graph scan skipped: no graph in slot ", index);
    return;
  }
  // The batch must stay alive until the scan returns, hence the named local.
  const PhysicsWorld::QueryBatch batch = ScanBatch();
  graph->Scan(probe);
}

void NavSystem::ScanBox(const NavBounds& bounds, const CellProbeFunction& probe, int index) {
  GridGraph* graph = Graph(index);
  if (!graph) {
    Log::Warning("Path graph re-scan skipped: no graph in slot ", index);
    return;
  }
  const PhysicsWorld::QueryBatch batch = ScanBatch();
  graph->ScanBox(bounds, probe);
}

// With 0, the loop in Update would never take a ticket.
void NavSystem::SetMaxSearchesPerFrame(int count) { maxSearchesPerFrame_ = count < 1 ? 1 : count; }

PathStatus NavSystem::FindPath(Vector3 start, Vector3 goal, PathResult& out, int index) {
  const GridGraph* graph = Graph(index);
  if (!graph) {
    out.points.clear();
    return out.status = PathStatus::NoPath;
  }
  PathOptions options;
  options.maxExpansions = maxExpansions_;
  return search_.Find(*graph, start, goal, out, options);
}

std::size_t NavSystem::PendingCount() const {
  std::size_t count = 0;
  for (const Ticket& t : queue_) {
    const PathAgent* agent = t.agent.Get();
    // Cancelled tickets stay queued until Update reaches them, so the queue's size would count too
    // many.
    if (agent && agent->pendingTicket_ == t.id) ++count;
  }
  return count;
}

uint64_t NavSystem::Request(PathAgent& agent) {
  // Ids start at 1, which leaves 0 free to mean "no search pending" in the agent.
  const uint64_t id = nextTicket_++;
  queue_.push_back({Ref<PathAgent>(&agent), id});
  return id;
}

void NavSystem::Update() {
  searchesLastFrame_ = 0;
  while (!queue_.empty() && searchesLastFrame_ < maxSearchesPerFrame_) {
    const Ticket ticket = queue_.front();
    queue_.pop_front();
    PathAgent* agent = ticket.agent.Get();
    // Cancelled (disabled, teleported, destroyed) requests leave their ticket behind; skip them.
    if (!agent || agent->pendingTicket_ != ticket.id || agent->IsDestroyPending()) continue;
    const int index = agent->GraphIndex();
    const GridGraph* graph = Graph(index);
    if ((!graph || graph->WalkableCount() == 0) && !warnedNoGraph_) {
      warnedNoGraph_ = true;
      Log::Warning("Path search on graph slot ", index, " before anything walkable was scanned; agents stay put");
    }
    agent->RunSearch(search_, graph, Generation(index), maxExpansions_);
    ++searchesLastFrame_;
  }
}

void NavSystem::OnSceneUnloading(Scene& scene) {
  std::erase_if(queue_, [&scene](const Ticket& t) {
    PathAgent* agent = t.agent.Get();
    if (!agent) return true;
    if (agent->GetScene() != &scene) return false;
    // Without this reset an agent that lives on would count as pending for good, and SearchPath
    // would refuse to queue again.
    agent->pendingTicket_ = 0;
    return true;
  });
}

}  // namespace tw
