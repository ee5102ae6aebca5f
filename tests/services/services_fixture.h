#pragma once
// A running scene with a fresh in-memory preference store and the game's text tables loaded.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/l10n/localization.h"
#include "platform/storage/prefs_store.h"
#include "tests/support/test_assets.h"

namespace tidewater::test {

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    previous = tw::PrefsStore::Bind(&store);
    EXPECT_TRUE(tw::Localization::Instance().LoadFolder(tw::test::SourceAssets(), "l10n"));
    tw::Localization::Instance().SetCurrentLanguage("English");
    scene = &engine.Scenes().CreateRunningScene("Game");
  }
  ~ServicesTest() override { tw::PrefsStore::Bind(previous); }

  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  tw::Scene* scene = nullptr;
};

}  // namespace tidewater::test
