#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/render/image.h"
#include "platform/sprite/png_writer.h"

namespace {

// A phone-sized frame that looks like a screenshot to the encoder: a shaded sea with faint
// ripples, flat panels with hard edges and a little noise where text and foliage would be.
tw::Image ScreenshotLikeFrame(bool opaque) {
  tw::Image frame(1080, 1920);
  uint32_t noise = 7;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      uint8_t* p = frame.Pixel(x, y);
      const bool panel = (x / 180 + y / 240) % 4 == 0;
      const bool busy = panel && (x % 180) < 90 && (y % 240) < 40;
      const uint8_t ripple = static_cast<uint8_t>(((x + y / 3) / 24) % 3);
      p[0] = panel ? 230 : static_cast<uint8_t>(30 + y / 40 + ripple);
      p[1] = panel ? 215 : static_cast<uint8_t>(100 + ripple);
      p[2] = busy ? static_cast<uint8_t>(noise >> 24) : (panel ? 180 : 140);
      p[3] = opaque ? 255 : (panel ? 255 : 200);
    }
  }
  return frame;
}

void BM_EncodePngOfAPhoneFrame(benchmark::State& state) {
  const tw::Image frame = ScreenshotLikeFrame(state.range(0) != 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> png = tw::EncodePng(frame);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["file_kb"] = static_cast<double>(bytes) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.rgba.size()));
}
// 1: an opaque screenshot (written as RGB); 0: a frame with translucency (written as RGBA).
BENCHMARK(BM_EncodePngOfAPhoneFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
