// A sound recipe as the clip library reads it from text: any text gives a clip or a log line,
// and every clip is finite, within full scale and no longer than a recipe may make it.

#include <cmath>

#include "fuzz/fuzz_support.h"
#include "platform/audio/audio_clip_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  tw::AudioClipLibrary library;
  if (!library.AddRecipe(tw::fuzz::Text(data, size), "fuzz")) return 0;
  for (const std::string& name : library.Names()) {
    const std::shared_ptr<const tw::AudioClip> clip = library.Get(name);
    if (!clip) tw::fuzz::Fail("a listed clip is missing");
    if (clip->Frames() > 61u * tw::AudioClip::kSampleRate) tw::fuzz::Fail("a clip longer than a minute");
    for (float s : clip->Samples()) {
      if (!std::isfinite(s) || std::fabs(s) > 1.0f) tw::fuzz::Fail("a sample that is not finite or past full scale");
    }
  }
  return 0;
}
