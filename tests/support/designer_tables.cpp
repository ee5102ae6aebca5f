// Linked into every game test program: the designer tables come from the source tree's data, as
// the game's come from the folder it found, so a manager built without the whole world still
// starts from the designers' values.

#include <gtest/gtest.h>

#include "foundation/designer_assets.h"
#include "tests/support/test_assets.h"

namespace {

class DesignerTables : public ::testing::Environment {
 public:
  void SetUp() override { tidewater::DesignerAssets::SetSource(tw::test::SourceAssets()); }
};

[[maybe_unused]] const ::testing::Environment* const kDesignerTables =
    ::testing::AddGlobalTestEnvironment(new DesignerTables);

}  // namespace
