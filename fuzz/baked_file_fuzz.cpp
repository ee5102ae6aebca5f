// A baked atlas and baked clips as their loaders read them: the input is the payload under a
// header that matches (so the loaders' own checks are what is fuzzed), or with a first byte of
// 0, the whole file as given. Any bytes load or are refused with a reason; a loaded atlas keeps
// every sprite inside its texture.

#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/assets/baked_file.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/sprite/sprite_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  if (size == 0) return 0;
  constexpr std::uint64_t kHash = 42;
  const std::string_view input = tw::fuzz::Text(data + 1, size - 1);
  const auto wrap = [&](std::string_view kind, std::uint32_t version) {
    if (data[0] == 0) return std::string(input);
    tw::BakedWriter out;
    out.Bytes(input.data(), input.size());
    return out.File(kind, version, kHash);
  };

  tw::SpriteAtlas atlas;
  std::string problem;
  const std::string atlasFile = wrap(tw::SpriteAtlas::kBakedKind, tw::SpriteAtlas::kBakedVersion);
  if (atlas.LoadBaked(atlasFile, kHash, problem)) {
    const tw::Image& texture = atlas.Texture().image;
    if (texture.rgba.size() != static_cast<std::size_t>(texture.width) * texture.height * 4)
      tw::fuzz::Fail("the texture's pixels do not fill it");
    for (const std::string& name : atlas.Names()) {
      const tw::Image pixels = atlas.Extract(name);
      if (pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 4)
        tw::fuzz::Fail("a sprite's pixels do not fill it");
    }
    atlas.AddImage("Extra", tw::Image(3, 3));
    atlas.Build();
  } else if (problem.empty()) {
    tw::fuzz::Fail("a refused atlas without a reason");
  }

  tw::AudioClipLibrary clips;
  problem.clear();
  const std::string clipsFile = wrap(tw::AudioClipLibrary::kBakedKind, tw::AudioClipLibrary::kBakedVersion);
  if (!clips.LoadBaked(clipsFile, kHash, problem) && problem.empty()) tw::fuzz::Fail("refused clips without a reason");
  return 0;
}
