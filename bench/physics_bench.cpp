// The physics world at island scale: 200 volumes (a floor of ground tiles, blocking boxes, shop
// and payment triggers, 50 wanderers crossing them) and a few falling bodies; then the shipped
// island's own volumes under the queries the game asks most: a net cast's particles and the
// avatar's downward probe. Benchmarks with an argument run without (0) and with (1) the broad
// phase.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/game_island.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/fx/particle_collision_world.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

using namespace tw;

class ContactCounter : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerExit(Collider&) override { ++exits; }
  int enters = 0;
  int exits = 0;
};

struct Island {
  static constexpr int kMoving = 50;

  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Bench");
  PhysicsWorld& world = engine.System<PhysicsWorld>();
  std::vector<GameObject*> movers;
  GameObject* player = nullptr;
  float time = 0;

  Island() {
    // 64 ground tiles (10 x 10, tops at y = 0) on an 8 x 8 grid, all solid, on layer 0.
    for (int x = 0; x < 8; ++x) {
      for (int z = 0; z < 8; ++z) {
        GameObject* g = scene.CreateObject("Ground");
        g->SetTag("Ground");
        g->GetTransform().SetPosition({x * 10.0f, -0.5f, z * 10.0f});
        g->AddComponent<BoxCollider>(Vector3{10, 1, 10});
      }
    }
    // 30 blocking boxes, some turned, and 40 trigger volumes (payment zones, shop counters, map
    // volumes), two of them spheres for every box.
    for (int i = 0; i < 30; ++i) {
      GameObject* g = scene.CreateObject("Block");
      g->GetTransform().SetPosition({(i % 6) * 13.0f + 3, 1, (i / 6) * 15.0f + 4});
      g->GetTransform().SetEulerAngles({0, i * 17.0f, 0});
      g->AddComponent<BoxCollider>(Vector3{2, 2, 3});
    }
    for (int i = 0; i < 40; ++i) {
      GameObject* g = scene.CreateObject("Zone");
      g->GetTransform().SetPosition({(i % 8) * 9.0f + 5, 0.5f, (i / 8) * 14.0f + 9});
      if (i % 3 == 0) {
        g->AddComponent<BoxCollider>(Vector3{4, 1, 4})->SetIsTrigger(true);
      } else {
        g->AddComponent<SphereCollider>(2.0f)->SetIsTrigger(true);
      }
      g->AddComponent<ContactCounter>();
    }
    // 13 + 3 more: pond sections (thin triggers) and falling crates with bodies.
    for (int i = 0; i < 13; ++i) {
      GameObject* g = scene.CreateObject("Pool");
      g->GetTransform().SetPosition({30.0f + (i % 4) * 2.0f, 0.1f, 30.0f + (i / 4) * 2.0f});
      g->AddComponent<BoxCollider>(Vector3{2, 0.2f, 2})->SetIsTrigger(true);
    }
    for (int i = 0; i < 3; ++i) {
      GameObject* g = scene.CreateObject("Crate");
      g->GetTransform().SetPosition({12.0f + i * 20.0f, 0.3f, 12.0f});
      g->AddComponent<BoxCollider>(Vector3{0.6f, 0.6f, 0.6f});
      g->AddComponent<Rigidbody>();
    }
    // 50 wanderers: solid capsules and spheres, moved by hand before every step.
    for (int i = 0; i < kMoving; ++i) {
      GameObject* g = scene.CreateObject("Walker");
      if (i % 2 == 0)
        g->AddComponent<CapsuleCollider>(0.5f, 2.0f, Vector3{0, 1, 0});
      else
        g->AddComponent<SphereCollider>(0.5f, Vector3{0, 0.5f, 0});
      g->AddComponent<ContactCounter>();
      movers.push_back(g);
    }
    player = movers.front();
    player->CreateChild("Ray")->GetTransform().SetLocalPosition({0, 1, 0});
    player->AddComponent<CharacterMover>();
    Wander();
  }

  void Wander() {
    time += 0.02f;
    for (int i = 0; i < kMoving; ++i) {
      const float phase = time * 0.8f + i * 0.37f;
      movers[static_cast<std::size_t>(i)]->GetTransform().SetPosition(
          {35 + 30 * std::cos(phase + i), 0, 35 + 30 * std::sin(phase * 1.3f + i)});
    }
  }
};

void BM_PhysicsStep200Volumes(benchmark::State& state) {
  Island island;
  for (int i = 0; i < 10; ++i) island.world.Step(0.02f);  // let the crates settle
  int contacts = 0;
  for (auto _ : state) {
    island.Wander();
    island.world.Step(0.02f);
    contacts += static_cast<int>(island.world.ContactCount());
  }
  state.counters["volumes"] = static_cast<double>(island.world.ColliderCount());
  state.counters["contacts"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStep200Volumes)->Unit(benchmark::kMicrosecond);

void BM_DownwardProbeRay(benchmark::State& state) {
  Island island;
  GameObject* probe = island.player->FindChild("Ray");
  int hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += Physics::Raycast(probe->GetTransform().Position(), Vector3::Down(), 2.0f, LayerMask::DefaultRaycastLayers(),
                             hit);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DownwardProbeRay)->Unit(benchmark::kMicrosecond);

void BM_DialogCheckSphere(benchmark::State& state) {
  Island island;
  for (auto _ : state) {
    auto found = Physics::OverlapSphere({35, 0, 35}, 8.0f);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_DialogCheckSphere)->Unit(benchmark::kMicrosecond);

void BM_PlayerMoveAmongBlocks(benchmark::State& state) {
  Island island;
  auto* mover = island.player->GetComponent<CharacterMover>();
  island.player->GetTransform().SetPosition({3, 0, 0});
  float angle = 0;
  for (auto _ : state) {
    angle += 0.05f;
    benchmark::DoNotOptimize(mover->Move({0.15f * std::cos(angle), 0, 0.15f}));
    if (island.player->GetTransform().Position().z > 70) island.player->GetTransform().SetPosition({3, 0, 0});
  }
}
BENCHMARK(BM_PlayerMoveAmongBlocks)->Unit(benchmark::kMicrosecond);

void BM_DialogCheckSphereBroadPhase(benchmark::State& state) {
  Island island;
  island.world.SetUseBroadPhase(state.range(0) != 0);
  for (auto _ : state) {
    auto found = Physics::OverlapSphere({35, 0, 35}, 8.0f);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_DialogCheckSphereBroadPhase)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One step of a net cast over a pond of the real island: 80 live particles, each asking which
// volumes its sphere touches through the query every particle system uses, in one batch as the
// particle system asks them.
void BM_RealIslandNetCastStep(benchmark::State& state) {
  tidewater::bench::GameIsland game(state.range(0) != 0);
  if (!game.Ready()) return state.SkipWithError("the island did not start");
  PhysicsWorld& world = game.Physics();
  Vector3 pond;
  bool found = false;
  for (Collider* c : world.OverlapSphere({0, 0, 0}, 500.0f)) {
    if (!c->CompareTag("SmallPool")) continue;
    pond = c->Bounds().Center();
    found = true;
    break;
  }
  if (!found) return state.SkipWithError("the island has no pond section");
  std::vector<Vector3> particles;
  for (int i = 0; i < 80; ++i) {
    const float a = static_cast<float>(i) * 2.4f;
    const float r = 0.02f * static_cast<float>(i);
    particles.push_back(pond + Vector3{r * std::cos(a), 0.3f - 0.005f * static_cast<float>(i), r * std::sin(a)});
  }
  const ParticleOverlapQuery& query = ParticleCollisionWorld::Get().OverlapQuery();
  std::vector<GameObject*> hits;
  std::size_t touched = 0;
  for (auto _ : state) {
    const PhysicsWorld::QueryBatch batch(&world);
    for (const Vector3& p : particles) {
      hits.clear();
      query(p, 0.24f, hits);
      touched += hits.size();
    }
  }
  state.counters["volumes"] = static_cast<double>(world.ColliderCount());
  state.counters["hits/step"] = static_cast<double>(touched) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RealIslandNetCastStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The avatar's probe of every frame: all volumes under it, nearest first.
void BM_RealIslandAvatarProbe(benchmark::State& state) {
  tidewater::bench::GameIsland game(state.range(0) != 0);
  if (!game.Ready()) return state.SkipWithError("the island did not start");
  PhysicsWorld& world = game.Physics();
  const Vector3 origin = tidewater::Player::Instance()->GetTransform().Position() + Vector3{0, 1, 0};
  for (auto _ : state) {
    auto hits = world.RaycastAll(Ray(origin, Vector3::Down()), 2.0f, LayerMask::DefaultRaycastLayers());
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_RealIslandAvatarProbe)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
