// Writes the game's icon as a PNG for installers and desktop entries:
//   tidewater_icon_tool FILE [SIZE]     (SIZE in pixels, 256 by default)
// The build runs it on the source tree's data to make tidewater.png in the build folder.

#include <charconv>
#include <cstdio>
#include <string>

#include "foundation/game_icon.h"
#include "platform/assets/asset_source.h"
#include "platform/sprite/png_writer.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tidewater_icon_tool FILE [SIZE]\n");
    return 2;
  }
  int size = 256;
  if (argc == 3) {
    const std::string text = argv[2];
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (ec != std::errc{} || end != text.data() + text.size() || size < 16 || size > 2048) {
      std::fprintf(stderr, "tidewater_icon_tool: SIZE is a number of pixels from 16 to 2048, not '%s'\n", argv[2]);
      return 2;
    }
  }
  if (!tw::WritePng(tidewater::PaintGameIcon(tw::AssetSource(TIDEWATER_SOURCE_ASSETS), size), argv[1])) {
    std::fprintf(stderr, "tidewater_icon_tool: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
