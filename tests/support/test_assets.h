#pragma once
// The source tree's game data, read the way the game reads it.

#include "platform/assets/asset_source.h"

namespace tw::test {

inline const AssetSource& SourceAssets() {
  static const AssetSource assets(TIDEWATER_TEST_ASSETS);
  return assets;
}

}  // namespace tw::test
