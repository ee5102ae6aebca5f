// The driver's `state` line is JSON whatever the names in it hold: quotes, backslashes, control
// characters and text in any script come out escaped, so every line parses back to what was
// there.

#include "app/driver/headless_driver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/driver/script.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/core/engine.h"
#include "platform/data/json.h"
#include "platform/time/utc_clock.h"

namespace tidewater::app {
namespace {

TEST(DriverStateLine, NamesWithQuotesControlCharactersAndAnyScriptParseBack) {
  // The length 10 is passed because a string built from the bare literal would end at its zero
  // byte and hold just "nul".
  const std::string names[] = {
      "Is\"land",    "back\\slash", "tab\there", std::string("nul\0inside", 10), "bell\x07 and \x1f", "line\nbreak\r\n",
      "岛屿 · 島嶼", "جزيرة",       "</script>", "emoji \xF0\x9F\x90\x9F",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    tw::Engine engine;
    tw::HeadlessHost host(engine);
    // The clock starts at 86,400,000 milliseconds, which the state line reports below as 86,400
    // seconds.
    auto clock = std::make_unique<tw::SimulatedUtcClock>(86'400'000);
    // This reference is taken before the move because the engine owns the clock afterwards, while
    // the driver still needs it under its simulated type.
    tw::SimulatedUtcClock& clockRef = *clock;
    engine.SetUtcClock(std::move(clock));
    engine.Scenes().Register(name, [](tw::Scene&) {});
    engine.Scenes().LoadScene(name);
    DriverHooks hooks;
    // The same name serves as member key, member value and array element, so a place that skips
    // the escaping shows up in its own check below.
    hooks.stateMembers = [&name](tw::JsonWriter& out) {
      out.Member(name, name).BeginArray("list").Element(name).End();
    };
    std::ostringstream out;
    HeadlessDriver driver(engine, host, clockRef, std::move(hooks), out);
    ASSERT_EQ(driver.Run(ParseScript("wait 0.5\nstate\n")), 0);

    std::string line = out.str();
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\n');
    line.pop_back();
    // With the closing newline removed, a name such as "line\nbreak\r\n" would leave a raw newline
    // here if it were written unescaped.
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    const tw::JsonParseResult parsed = tw::ParseJson(line);
    ASSERT_TRUE(parsed.Ok()) << parsed.error << "\n" << line;
    EXPECT_EQ(parsed.value["scene"].AsString(), name);
    EXPECT_EQ(parsed.value[name].AsString(), name);
    EXPECT_EQ(parsed.value["list"][std::size_t{0}].AsString(), name);
    EXPECT_DOUBLE_EQ(parsed.value["time"].AsNumber(), 0.5);
    EXPECT_EQ(parsed.value["utc"].AsInt(), 86'400) << "the clock stands still unless a script moves it";
  }
}

}  // namespace
}  // namespace tidewater::app
