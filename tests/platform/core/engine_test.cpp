/*
 * Checks that the state an engine owns beside its scenes lives exactly as long as that engine:
 * input, screen, device, texts, glyphs and services. One test changes this state under a first
 * engine and looks at it again under a second. The service tests keep a journal of what is made
 * and freed, and the last two check that a second engine, or use without one, asserts. Since only
 * one engine may run at a time, inner scopes end one before the next begins or before the journal
 * is read.
 */
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/l10n/localization.h"
#include "platform/text/text_engine.h"
#include "tests/support/assert_capture.h"

namespace tw {
namespace {

using test::AssertCapture;
using test::AssertCaught;

// What a fresh engine shows of everything an engine owns outside its scenes.
struct World {
  bool keyHeld, keyDown, pointerHeld;
  std::size_t pointerEvents;
  int screenWidth, screenHeight;
  NetworkReachability reachability;
  std::string systemLanguage;
  std::vector<std::string> languages;
  std::string currentLanguage;
  std::string hello;
  uint64_t atlasVersion;

  static World Now() {
    // Filled by position, so the order must follow the fields above; the three bools could be
    // swapped without the compiler noticing.
    return {Input::GetKey("a"),
            Input::GetKeyDown("a"),
            Input::PointerHeld(),
            Input::PointerEvents().size(),
            Screen::Width(),
            Screen::Height(),
            Device::InternetReachability(),
            Device::SystemLanguage(),
            Localization::Instance().Languages(),
            Localization::Instance().CurrentLanguage(),
            Localization::Instance().Get("Hello"),
            TextEngine::Instance().Atlas().version};
  }
};

TEST(FreshEngine, SharesNothingWithTheEngineBeforeIt) {
  // Empty until the first engine runs, because World::Now needs one. It sits outside the block so
  // that the copy outlives that engine.
  std::optional<World> pristine;
  {
    Engine first;
    pristine = World::Now();
    Input::PressKey("a");
    Input::PushPointer({PointerEvent::Type::Down, 0, {5, 5}});
    Screen::SetSize(640, 480);
    Device::SetInternetReachability(NetworkReachability::NotReachable);
    Device::SetSystemLanguage("Arabic");
    Localization& texts = Localization::Instance();
    ASSERT_TRUE(texts.AddTable(R"({"language": "French", "terms": {"Hello": "Bonjour"}})", "test"));
    ASSERT_TRUE(texts.SetCurrentLanguage("French"));
    TextEngine& text = TextEngine::Instance();
    // Without fonts there are no glyphs to add, so the atlas check further down has the same
    // condition.
    if (text.HasFonts()) text.Layout("Gold", {}, {500, 80});

    // Proves that the changes took hold. Otherwise the checks on the second engine could pass with
    // nothing to reset.
    const World changed = World::Now();
    ASSERT_TRUE(changed.keyHeld && changed.keyDown && changed.pointerHeld);
    ASSERT_EQ(changed.screenWidth, 640);
    ASSERT_EQ(changed.systemLanguage, "Arabic");
    ASSERT_EQ(changed.hello, "Bonjour");
    if (text.HasFonts()) {
      ASSERT_NE(changed.atlasVersion, pristine->atlasVersion) << "the layout added glyphs";
    }
  }
  Engine second;
  const World fresh = World::Now();
  EXPECT_FALSE(fresh.keyHeld);
  EXPECT_FALSE(fresh.keyDown);
  EXPECT_FALSE(fresh.pointerHeld);
  EXPECT_EQ(fresh.pointerEvents, 0u);
  EXPECT_EQ(fresh.screenWidth, 1080);
  EXPECT_EQ(fresh.screenHeight, 1920);
  EXPECT_EQ(fresh.reachability, NetworkReachability::ReachableViaLocalAreaNetwork);
  // Compared with the first snapshot and not with a fixed name, so the check holds whatever
  // language an engine starts with.
  EXPECT_EQ(fresh.systemLanguage, pristine->systemLanguage) << "the override went with its engine";
  EXPECT_TRUE(fresh.languages.empty());
  EXPECT_EQ(fresh.currentLanguage, "English");
  // With no table loaded, Get gives back the term itself.
  EXPECT_EQ(fresh.hello, "Hello") << "no table of the last engine answers";
  EXPECT_EQ(fresh.atlasVersion, pristine->atlasVersion) << "the glyphs went with their engine";
}

// Records when each probe service is made and freed.
std::vector<std::string> journal;

// The letter makes each Probe a type of its own, so 'a' and 'b' are separate services that the
// journal can tell apart.
template <char Name>
class Probe {
 public:
  ~Probe() { journal.push_back(std::string("free ") + Name); }
  int uses = 0;

 private:
  // The constructor is private, so a Probe can only be made by asking the engine for it.
  friend class tw::Engine;
  Probe() { journal.push_back(std::string("make ") + Name); }
};

// Reaches a service from OnDestroy, as a label that stops listening to the texts does.
class UsesProbeOnDestroy : public Component {
 protected:
  void OnDestroy() override {
    // Runs while the engine is being torn down, so Current must still answer and the service must
    // still be there.
    ++Engine::Current().Service<Probe<'a'>>().uses;
    journal.push_back("component gone");
  }
};

class ServiceTest : public ::testing::Test {
 protected:
  // The journal is shared by the whole file, so each test has to start with it empty.
  ServiceTest() { journal.clear(); }
  ~ServiceTest() override { journal.clear(); }
};

TEST_F(ServiceTest, AServiceIsMadeOnFirstUseAndKeptForTheEngine) {
  Engine engine;
  // FindService only looks and gives null when there is nothing; Service makes what is missing.
  EXPECT_EQ(engine.FindService<Probe<'a'>>(), nullptr);
  EXPECT_TRUE(journal.empty()) << "nothing is made before it is asked for";
  Probe<'a'>& made = engine.Service<Probe<'a'>>();
  made.uses = 3;
  EXPECT_EQ(&engine.Service<Probe<'a'>>(), &made);
  EXPECT_EQ(engine.FindService<Probe<'a'>>(), &made);
  EXPECT_EQ(engine.FindService<Probe<'b'>>(), nullptr);
  // A single entry shows that the repeated calls made no second Probe and that looking for 'b'
  // made none either.
  EXPECT_EQ(journal, (std::vector<std::string>{"make a"}));
}

TEST_F(ServiceTest, ServicesOutliveTheScenesAndGoNewestFirst) {
  {
    Engine engine;
    engine.Service<Probe<'a'>>();
    engine.Service<Probe<'b'>>();
    engine.Scenes().CreateRunningScene("Test").CreateObject("Label")->AddComponent<UsesProbeOnDestroy>();
  }
  // The scene goes first, and its component still reaches service a; a second "make a" here would
  // mean it had been freed too early. Freeing b before a lets a newer service rely on an older one
  // to the end.
  EXPECT_EQ(journal, (std::vector<std::string>{"make a", "make b", "component gone", "free b", "free a"}));
}

TEST(EngineOrder, ASecondEngineWhileOneRunsAsserts) {
  TW_TEST_NEEDS_ASSERTS();
  Engine first;
  Screen::SetSize(720, 1280);
  // While this lives a failed assertion throws AssertCaught, so the test can go on and look at the
  // message.
  AssertCapture capture;
  // The constructor throws, so this engine never comes to exist and no destructor runs that could
  // unbind the first.
  EXPECT_THROW(Engine second, AssertCaught);
  EXPECT_TRUE(capture.Caught("only one Engine"));
  EXPECT_EQ(&Engine::Current(), &first) << "the running engine keeps its state bound";
  EXPECT_EQ(Screen::Width(), 720);
}

TEST(EngineOrder, EngineStateWithNoEngineAsserts) {
  TW_TEST_NEEDS_ASSERTS();
  // An engine still running here would answer the calls below, and none of them would assert.
  ASSERT_EQ(Engine::TryCurrent(), nullptr);
  AssertCapture capture;
  EXPECT_THROW(Engine::Current(), AssertCaught);
  EXPECT_THROW(Input::GetKey("a"), AssertCaught);
  EXPECT_THROW(Screen::Width(), AssertCaught);
  EXPECT_THROW(Device::InternetReachability(), AssertCaught);
  EXPECT_THROW(Localization::Instance(), AssertCaught);
  EXPECT_THROW(TextEngine::Instance(), AssertCaught);
  // One failure for each of the six calls above, so none of them asserts twice.
  EXPECT_EQ(capture.Failures().size(), 6u);
  EXPECT_TRUE(capture.Caught("no Engine is running"));
  EXPECT_TRUE(capture.Caught("Input used with no engine"));
  EXPECT_TRUE(capture.Caught("Screen used with no engine"));
  EXPECT_TRUE(capture.Caught("Device used with no engine"));
}

}  // namespace
}  // namespace tw
