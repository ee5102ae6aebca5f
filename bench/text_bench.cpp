#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/text/text_engine.h"
#include "platform/tween/rich_text_reveal.h"

namespace {

// A HUD label changes text each time it is laid out, so the caches help only with glyphs.
void BM_TextLayoutNew20CharacterLabel(benchmark::State& state) {
  tw::Engine owner;  // the text engine is one of its services
  tw::TextEngine& engine = tw::TextEngine::Instance();
  const tw::TextStyle style;
  int counter = 0;
  for (auto _ : state) {
    const std::string text = "Gold coins: " + std::to_string(10000000 + (counter++ % 9000000));
    benchmark::DoNotOptimize(engine.Layout(text, style, {500, 80}));
  }
}
BENCHMARK(BM_TextLayoutNew20CharacterLabel);

void BM_TextLayoutSameLabelAgain(benchmark::State& state) {
  tw::Engine owner;  // the text engine is one of its services
  tw::TextEngine& engine = tw::TextEngine::Instance();
  const tw::TextStyle style;
  for (auto _ : state) benchmark::DoNotOptimize(engine.Layout("Gold coins: 12345678", style, {500, 80}));
}
BENCHMARK(BM_TextLayoutSameLabelAgain);

// Chinese, Arabic and a colour tag, new each time: shaping, bidi and fallback all run.
void BM_TextLayoutNewMixedScriptLabel(benchmark::State& state) {
  tw::Engine owner;  // the text engine is one of its services
  tw::TextEngine& engine = tw::TextEngine::Instance();
  const tw::TextStyle style;
  int counter = 0;
  for (auto _ : state) {
    const std::string text = "金币 <color=#FFD700>" + std::to_string(1000 + (counter++ % 9000)) + "</color> ذهب";
    benchmark::DoNotOptimize(engine.Layout(text, style, {500, 80}));
  }
}
BENCHMARK(BM_TextLayoutNewMixedScriptLabel);

// A dialogue line revealed one character a frame: shaped once, laid out again each frame.
void BM_TextLayoutTypewriterFrame(benchmark::State& state) {
  tw::Engine owner;  // the text engine is one of its services
  tw::TextEngine& engine = tw::TextEngine::Instance();
  const std::string text =
      "Welcome to the island! Catch fish at the pond, sell them at the market and buy more land to grow "
      "your harbour. Every plot you buy opens new places to visit and new fish to catch.";
  const int length = tw::TextEngine::VisibleCharacterCount(text);
  tw::TextStyle style;
  style.fontSize = 32;
  int shown = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.Layout(text, style, {900, 400}, shown));
    shown = (shown + 1) % (length + 1);
  }
}
BENCHMARK(BM_TextLayoutTypewriterFrame);

// A typewriter tween splits its line once, then asks for one prefix a frame.
void BM_RichTextRevealDialogueLine(benchmark::State& state) {
  const std::string text =
      "<color=#FFD700>Welcome</color> to the island! Catch fish at the <size=120%>pond</size>, sell them at "
      "the market and buy more land. مَرْحَبًا بِكَ 金币到账";
  for (auto _ : state) {
    const tw::RichTextReveal reveal(text);
    for (int n = 0; n <= reveal.VisibleCount(); n += 8) benchmark::DoNotOptimize(reveal.Prefix(n));
  }
}
BENCHMARK(BM_RichTextRevealDialogueLine);

}  // namespace
