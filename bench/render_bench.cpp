/*
 * Times drawing a 1080 by 1920 frame through offscreen GL, and separately the CPU work of
 * gathering what the camera sees. The GL benchmarks share one context and renderer, made on first
 * use, and skip with the stored error when that failed. The island benchmark builds its scene,
 * runs one engine frame, times cleared frames as a baseline, and then times full renders to report
 * their ratio. The gathering benchmark builds the same scene but never touches GL.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend/headless/frame_composer.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "tests/support/toy_island.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// One offscreen context for the whole run; GL objects stay valid across the engines each
// benchmark makes, because renderers key their caches by process-wide mesh ids.
struct Gl {
  // Members are destroyed in reverse order, so the renderer goes before the context it was created
  // on.
  std::unique_ptr<tw::GlContext> context;
  std::unique_ptr<tw::GlRenderer> renderer;
  std::string error;
};

// The static is filled once, on the first call. A failure is kept as well: the renderer stays
// null, and later callers get the same error without another attempt.
Gl& SharedGl() {
  static Gl gl = [] {
    Gl g;
    // A driver already chosen in the environment wins. The variable has to be set before SDL
    // starts its video side.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    tw::SdlOffscreenGlFactory factory;
    g.context = factory.CreateOffscreen(g.error);
    if (!g.context) return g;
    tw::GlRenderer::Options options;
    options.dialect = g.context->Dialect();
    options.offscreen = true;
    g.renderer = tw::GlRenderer::Create(g.context->Loader(), options, g.error);
    return g;
  }();
  return gl;
}

// Finish waits for the GL work to complete, so the caller's clock covers the drawing and not just
// the queuing of commands.
void ClearFrame(tw::GlRenderer& r) {
  r.BeginFrame(kWidth, kHeight, tw::Color::FromBytes(159, 216, 242));
  r.EndFrame();
  r.Finish();
}

// Mean seconds of a cleared-only frame, measured inside each benchmark so the ratio compares
// like with like on the same machine state.
double ClearSeconds(tw::GlRenderer& r) {
  // Five untimed frames come first to keep start-up costs out of the mean.
  for (int i = 0; i < 5; ++i) ClearFrame(r);
  constexpr int kFrames = 40;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) ClearFrame(r);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrames;
}

void BM_ClearOnlyFrame(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.renderer) {
    state.SkipWithError(("no offscreen GL: " + gl.error).c_str());
    return;
  }
  for (auto _ : state) ClearFrame(*gl.renderer);
}
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The island plus clutter up to `instances` mesh instances: gather, draw, resolve, glFinish.
void BM_IslandFrame(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.renderer) {
    state.SkipWithError(("no offscreen GL: " + gl.error).c_str());
    return;
  }
  tw::Log::SetMinimumLevel(tw::LogLevel::Warning);
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Bench");
  tw::Screen::SetSize(kWidth, kHeight);
  const tidewater::fixtures::Island island = tidewater::fixtures::BuildIsland(scene);
  tidewater::fixtures::AddClutter(scene, island, static_cast<int>(state.range(0)));
  engine.Frame();
  tw::FrameComposer composer;
  const double clear = ClearSeconds(*gl.renderer);
  // Untimed renders let first-use work, such as filling the renderer's mesh caches, happen before
  // the clock starts.
  for (int i = 0; i < 3; ++i) composer.Render(*gl.renderer, kWidth, kHeight);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    composer.Render(*gl.renderer, kWidth, kHeight);
    gl.renderer->Finish();
  }
  // The loop's wall time is averaged here because the ratio below needs it as a number; 1.2 s over
  // 300 passes gives 0.004 s. The floor of 1 prevents division by zero.
  const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                       static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["instances"] = static_cast<double>(composer.LastScene().InstanceCount());
  state.counters["groups"] = static_cast<double>(composer.LastScene().groups.size());
  state.counters["clear_ms"] = clear * 1e3;
  state.counters["frame_ms"] = frame * 1e3;
  // A 4 ms frame against a 0.5 ms clear gives 8.
  state.counters["x_clear"] = frame / clear;
}
BENCHMARK(BM_IslandFrame)->Arg(400)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU half alone, which needs no GL: finding what the camera sees and grouping it.
void BM_GatherDrawList(benchmark::State& state) {
  tw::Log::SetMinimumLevel(tw::LogLevel::Warning);
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Bench");
  tw::Screen::SetSize(kWidth, kHeight);
  const tidewater::fixtures::Island island = tidewater::fixtures::BuildIsland(scene);
  tidewater::fixtures::AddClutter(scene, island, static_cast<int>(state.range(0)));
  engine.Frame();
  // The view is taken once and the engine does not advance in the loop, so each pass gathers the
  // same scene from the same camera.
  const tw::CameraView view = tw::Camera::Main()->View();
  tw::SceneDrawList list;
  for (auto _ : state) {
    tw::RenderSystem::Current().Gather(view, list);
    benchmark::DoNotOptimize(list.instances.data());
  }
  state.counters["instances"] = static_cast<double>(list.InstanceCount());
}
BENCHMARK(BM_GatherDrawList)->Arg(400)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
