/*
 * Advances the host in four equal steps, sampling the engine's current state after each.
 */
#include "app/headless_demo.h"

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace tidewater::app {

int RunHeadlessDemo(tw::HeadlessHost& host) {
  for (int step = 1; step <= 4; ++step) {
    host.Advance(0.75);
    // Looked up afresh after each advance, since the frames just run may have switched scenes.
    const tw::Scene* scene = tw::Engine::Current().ActiveScene();
    const tw::UiSystem* ui = tw::UiSystem::Find();
    // Three indices make one triangle, so 36 print as 12.
    std::printf("t=%.2fs  frames=%lld  scene %s  interface triangles %zu\n", tw::Time::TimeSinceStart(),
                static_cast<long long>(tw::Time::FrameCount()), scene ? scene->Name().c_str() : "-",
                ui ? ui->DrawList().indices.size() / 3 : 0);
  }
  std::puts("Headless demo finished.");
  return 0;
}

}  // namespace tidewater::app
