// The designers' tables are read once per engine: a running game keeps what it read, and a fresh
// engine is a fresh world that reads them again.

#include "foundation/designer_assets.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/asset_source.h"
#include "platform/core/engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_assets.h"

namespace tidewater {
namespace {

// The asset source is shared by the whole process, so the destructor puts the normal one back for
// the tests that follow.
class DesignerAssetsTest : public ::testing::Test {
 protected:
  // Writing a file does not create its folder, so the folder is made first.
  DesignerAssetsTest() { std::filesystem::create_directories(dir.Path() / "tables"); }
  ~DesignerAssetsTest() override { DesignerAssets::SetSource(tw::test::SourceAssets()); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next read.
  void Write(const std::string& text) { std::ofstream(dir.Path() / "tables" / "Prices.json") << text; }

  tw::test::TempDir dir;
};

TEST_F(DesignerAssetsTest, AnEngineKeepsWhatItReadAndAFreshOneReadsAgain) {
  Write("[1]");
  DesignerAssets::SetSource(tw::AssetSource(dir.Path().string()));
  {
    tw::Engine engine;
    EXPECT_EQ(DesignerAssets::Text("Prices"), "[1]");
    Write("[2]");
    EXPECT_EQ(DesignerAssets::Text("Prices"), "[1]") << "read once while the engine runs";
  }
  // The first engine has to be gone before this one is made, hence the inner block.
  tw::Engine fresh;
  EXPECT_EQ(DesignerAssets::Text("Prices"), "[2]") << "nothing of the last engine's reading is left";
  EXPECT_EQ(DesignerAssets::Text("Missing"), "") << "a missing table reads as empty";
}

TEST_F(DesignerAssetsTest, PointingAtOtherDataForgetsWhatWasRead) {
  tw::Engine engine;
  DesignerAssets::SetSource(tw::test::SourceAssets());
  EXPECT_FALSE(DesignerAssets::Text("BagData").empty());
  Write("{}");
  // The new data reuses a table name that was already read, so a kept copy would show up as the
  // old text.
  std::filesystem::rename(dir.Path() / "tables" / "Prices.json", dir.Path() / "tables" / "BagData.json");
  DesignerAssets::SetSource(tw::AssetSource(dir.Path().string()));
  EXPECT_EQ(DesignerAssets::Text("BagData"), "{}");
}

}  // namespace
}  // namespace tidewater
