// The real island drawn through the GL renderer offscreen, at the start of play and after minutes
// of the autoplay bot (0, 10, 30 and 60 by default): at each of them it times clear-only frames,
// frames of the 3D scene alone and frames with the interface on top, interleaved frame by frame
// so that they share the machine's state, and reports the medians and their ratios to the clear
// frame, with the process's memory. The game plays on between the timed frames, so the interface
// and the water change as they do in a window.
//
// Run: build/bench/tidewater_island_render_run [--at 0,10,30,60] [--size 1080x1920] [--frames 60]
//      [--render-scale F] [--samples N] [--quality low|high]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/real_island.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/input/screen.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace {

struct Settings {
  std::vector<int> minutes = {0, 10, 30, 60};
  int width = 1080, height = 1920;
  int frames = 60;
  float renderScale = 1;
  int samples = 4;
  tw::RenderQuality quality = tw::RenderQuality::High;
};

bool Parse(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    if (a == "--at") {
      s.minutes.clear();
      std::stringstream in(v);
      for (std::string part; std::getline(in, part, ',');) s.minutes.push_back(std::atoi(part.c_str()));
    } else if (a == "--size") {
      if (std::sscanf(v.c_str(), "%dx%d", &s.width, &s.height) != 2) return false;
    } else if (a == "--frames") {
      s.frames = std::atoi(v.c_str());
    } else if (a == "--render-scale") {
      s.renderScale = static_cast<float>(std::atof(v.c_str()));
    } else if (a == "--samples") {
      s.samples = std::atoi(v.c_str());
    } else if (a == "--quality") {
      if (v != "low" && v != "high") return false;
      s.quality = v == "low" ? tw::RenderQuality::Low : tw::RenderQuality::High;
    } else {
      return false;
    }
  }
  for (std::size_t i = 1; i < s.minutes.size(); ++i) {
    if (s.minutes[i] < s.minutes[i - 1]) return false;
  }
  return !s.minutes.empty() && s.minutes.front() >= 0 && s.width > 0 && s.height > 0 && s.frames > 0 &&
         s.renderScale > 0 && s.samples > 0;
}

// The CPU time of every thread of the process (the software rasteriser's included): steadier
// than the wall clock on a machine others are using too.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Timing {
  double wall = 0, cpu = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!Parse(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: %s [--at M,M,...] [--size WxH] [--frames N] [--render-scale F] [--samples N]\n"
                 "          [--quality low|high]\n"
                 "  (minutes ascending from 0; every number above 0)\n",
                 argv[0]);
    return 2;
  }
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  tidewater::bench::RealIsland island;
  if (!island.Ok()) {
    std::fprintf(stderr, "%s\n", island.Error().c_str());
    return 1;
  }
  if (!island.PlayUntilIsland()) {
    std::fprintf(stderr, "the island never came up\n");
    return 1;
  }
  // What the game holds by itself, before GL: the rest is the driver's, the frame's buffers and
  // the textures' copies on the (software) GPU.
  const double anonymousWithoutGl = tidewater::bench::ReadMemoryUse().anonymousMb;
  std::string error;
  tw::SdlOffscreenGlFactory factory;
  std::unique_ptr<tw::GlContext> context = factory.CreateOffscreen(error);
  std::unique_ptr<tw::GlRenderer> renderer;
  if (context) {
    tw::GlRenderer::Options options;
    options.dialect = context->Dialect();
    options.offscreen = true;
    options.samples = settings.samples;
    options.renderScale = settings.renderScale;
    renderer = tw::GlRenderer::Create(context->Loader(), options, error);
  }
  if (!renderer) {
    std::fprintf(stderr, "no offscreen GL: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s, %dx%d, %d samples, render scale %.2f, %s look\n", renderer->DriverDescription().c_str(),
              settings.width, settings.height, settings.samples, settings.renderScale,
              settings.quality == tw::RenderQuality::Low ? "low" : "high");
  std::printf("anonymous memory on the island before GL: %.1f MB; with the GL context and renderer: %.1f MB\n",
              anonymousWithoutGl, tidewater::bench::ReadMemoryUse().anonymousMb);
  // Minute 0 is the island's first frame; the later ones count from there.
  const long long start = island.Frames();
  tw::HeadlessHost& host = island.Host();
  host.SetScreenSize(settings.width, settings.height);
  tw::FrameComposer composer;
  std::printf("%8s %10s %10s %10s %9s %9s %7s %7s %9s %9s\n", "minute", "clear ms", "3D ms", "full ms", "3D/clear",
              "full/clr", "groups", "batches", "anon MB", "rss MB");
  for (const int minute : settings.minutes) {
    while (island.Frames() - start < static_cast<long long>(minute) * 3600) island.Step();
    tw::RenderSystem::Current().Lighting().quality = settings.quality;
    std::vector<double> clear, scene, full;
    double cpuClear = 0, cpuScene = 0, cpuFull = 0;
    std::size_t batches = 0;
    int uiDraws = 0;
    for (int i = -5; i < settings.frames; ++i) {
      island.Step();
      const tw::CameraView view = tw::FrameComposer::MainView();
      // One frame from BeginFrame to the GPU's finish, with the world and the interface or not.
      const auto timed = [&](bool world, bool interface) {
        const auto t = std::chrono::steady_clock::now();
        const double cpu = CpuSeconds();
        renderer->BeginFrame(settings.width, settings.height, view.clearColor);
        if (world) composer.DrawWorld(*renderer, view);
        if (tw::UiSystem* ui = tw::UiSystem::Find(); ui && interface) {
          ui->BuildDrawList();
          renderer->DrawUi(ui->DrawList());
          batches = ui->DrawList().batches.size();
          uiDraws = renderer->Draws().ui;
        }
        renderer->EndFrame();
        renderer->Finish();
        return Timing{std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count(), CpuSeconds() - cpu};
      };
      const Timing clearFrame = timed(false, false);
      const Timing sceneFrame = timed(true, false);
      const Timing fullFrame = timed(true, true);
      if (i < 0) continue;  // warming caches and the driver up
      clear.push_back(clearFrame.wall);
      scene.push_back(sceneFrame.wall);
      full.push_back(fullFrame.wall);
      cpuClear += clearFrame.cpu;
      cpuScene += sceneFrame.cpu;
      cpuFull += fullFrame.cpu;
    }
    using tidewater::bench::Quantile;
    const double c = Quantile(clear, 0.5), s = Quantile(scene, 0.5), f = Quantile(full, 0.5);
    const tidewater::bench::MemoryUse memory = tidewater::bench::ReadMemoryUse();
    std::size_t triangles = 0;
    for (const tw::DrawGroup& g : composer.LastScene().groups) {
      if (g.data) triangles += g.data->indices.size() / 3 * g.instanceCount;
    }
    // How much the interface covers, and how much of that is clear quads (hidden panels, touch
    // catchers) that the renderer can skip, in screens.
    double uiArea = 0, clearArea = 0;
    std::size_t uiTriangles = 0;
    if (const tw::UiSystem* ui = tw::UiSystem::Find()) {
      const tw::UiDrawList& l = ui->DrawList();
      uiTriangles = l.indices.size() / 3;
      for (std::size_t i = 0; i + 2 < l.indices.size(); i += 3) {
        const tw::UiVertex& a = l.vertices[l.indices[i]];
        const tw::UiVertex& b = l.vertices[l.indices[i + 1]];
        const tw::UiVertex& c = l.vertices[l.indices[i + 2]];
        const double area = std::abs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                     (c.position.x - a.position.x) * (b.position.y - a.position.y)) *
                            0.5 / (static_cast<double>(settings.width) * settings.height);
        uiArea += area;
        if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0) clearArea += area;
      }
    }
    std::printf("%8d %10.2f %10.2f %10.2f %9.2f %9.2f %7zu %7zu %9.1f %9.1f\n", minute, c * 1e3, s * 1e3, f * 1e3,
                s / c, f / c, composer.LastScene().groups.size(), batches, memory.anonymousMb, memory.residentMb);
    std::printf("%8s cpu time: clear %.2f ms, 3D %.2f ms, full %.2f ms a frame; 3D/clear %.2f, full/clear %.2f\n", "",
                cpuClear * 1e3 / settings.frames, cpuScene * 1e3 / settings.frames, cpuFull * 1e3 / settings.frames,
                cpuScene / cpuClear, cpuFull / cpuClear);
    std::printf("%8s scene: %zu instances, %zu triangles; interface: %zu triangles over %.2f screens, %.2f of them "
                "clear, %d draws\n",
                "", composer.LastScene().InstanceCount(), triangles, uiTriangles, uiArea, clearArea, uiDraws);
    std::fflush(stdout);
  }
  return 0;
}
