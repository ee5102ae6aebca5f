// Bakes what start-up would otherwise make from the game's data, for the game to read instead:
//   tidewater_bake_tool DATA_DIR OUT_DIR
// writes OUT_DIR/sprites.atlas (the painted, packed sprites) and OUT_DIR/sounds.clips (the
// synthesised sounds). The build runs it on the source tree's data and installs its files beside
// the data; a game that finds them stale or damaged makes its own (platform/assets/baked_file.h).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/asset_source.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/sprite/sprite_atlas.h"

namespace {

// Writes beside the target and renames, so an interrupted build never leaves half a file.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  std::error_code error;
  std::filesystem::rename(part, path, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tidewater_bake_tool DATA_DIR OUT_DIR\n");
    return 2;
  }
  const tw::AssetSource assets(argv[1]);
  const std::filesystem::path out(argv[2]);
  std::error_code error;
  std::filesystem::create_directories(out, error);

  tw::SpriteAtlas atlas;
  if (!atlas.PaintFolder(assets, "sprites")) {
    std::fprintf(stderr, "tidewater_bake_tool: no sprites under %s\n", argv[1]);
    return 1;
  }
  tw::AudioClipLibrary clips;
  if (!clips.SynthesizeFolder(assets, "sounds")) {
    std::fprintf(stderr, "tidewater_bake_tool: no sounds under %s\n", argv[1]);
    return 1;
  }
  for (const auto& [name, bytes] :
       {std::pair{"sprites" + std::string(tw::SpriteAtlas::kBakedExtension), atlas.Bake()},
        std::pair{"sounds" + std::string(tw::AudioClipLibrary::kBakedExtension), clips.Bake()}}) {
    if (!WriteFile(out / name, bytes)) {
      std::fprintf(stderr, "tidewater_bake_tool: cannot write %s\n", (out / name).string().c_str());
      return 1;
    }
  }
  return 0;
}
