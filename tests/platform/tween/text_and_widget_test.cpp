// Typewriter text (visible characters, whole tags, code points) and the interface tweens against
// small stand-ins that implement the target interfaces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/text/rich_text.h"
#include "platform/tween/rich_text_reveal.h"
#include "tests/platform/tween/tween_fixture.h"

namespace tw::test {
namespace {

// The search resumes one byte after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(RichTextRevealTest, PartialTextsKeepTagsWholeAndBalanced) {
  // The entry at index n is the expected text with n characters visible. The list may be empty, in
  // which case just the count is checked.
  struct Case {
    std::string text;
    int visible;
    std::vector<std::string> prefixes;  // for 0, 1, 2, ...
  };
  // The last case has a closer without an opener and a colour the markup does not accept. Both are
  // plain text, so the count is the full 1 + 8 + 11 = 20 characters.
  const Case cases[] = {
      {"Hi!", 3, {"", "H", "Hi", "Hi!"}},
      {"<color=#0E9001>+5</color> x",
       4,
       {"", "<color=#0E9001>+</color>", "<color=#0E9001>+5</color>", "<color=#0E9001>+5</color> ",
        "<color=#0E9001>+5</color> x"}},
      {"a<size=40><color=#FF000080>bc</color>d</size>",
       4,
       {"", "a", "a<size=40><color=#FF000080>b</color></size>", "a<size=40><color=#FF000080>bc</color></size>",
        "a<size=40><color=#FF000080>bc</color>d</size>"}},
      // Each closer pairs with the latest opener of its own name.
      {"<size=120%><color=#00FF00>a</size>b</color>",
       2,
       {"", "<size=120%><color=#00FF00>a</size></color>", "<size=120%><color=#00FF00>a</size>b</color>"}},
      // A tag the text never closes stays as written and is not closed early.
      {"<size=40>ab", 2, {"", "<size=40>a", "<size=40>ab"}},
      // What the renderer does not style it shows, so it is typed like any text.
      {"3 < 5", 5, {"", "3", "3 ", "3 <", "3 < ", "3 < 5"}},
      {"<b>!</b>", 8, {"", "<", "<b", "<b>", "<b>!", "<b>!<", "<b>!</", "<b>!</b", "<b>!</b>"}},
      {"a</color><color=red>", 20, {}},
  };
  for (const Case& c : cases) {
    const RichTextReveal reveal(c.text);
    EXPECT_EQ(reveal.VisibleCount(), c.visible) << c.text;
    for (std::size_t n = 0; n < c.prefixes.size(); ++n) {
      EXPECT_EQ(reveal.Prefix(static_cast<int>(n)), c.prefixes[n]) << c.text << " at " << n;
    }
  }
}

TEST(RichTextRevealTest, CountsCodePointsNotBytes) {
  // Five characters here take fifteen bytes in UTF-8, so cutting by bytes would split one of them.
  const RichTextReveal chinese("你好，世界");
  EXPECT_EQ(chinese.VisibleCount(), 5);
  EXPECT_EQ(chinese.Prefix(2), "你好");

  const RichTextReveal arabic("مرحبا بك");
  EXPECT_EQ(arabic.VisibleCount(), 8);
  EXPECT_EQ(arabic.Prefix(5), "مرحبا");

  const RichTextReveal mixed("<color=#FFD700>金币</color>+🐟");
  // Two characters inside the tags, the plus sign and the fish make four; the tags add nothing.
  EXPECT_EQ(mixed.VisibleCount(), 4);
  EXPECT_EQ(mixed.Prefix(1), "<color=#FFD700>金</color>");
  EXPECT_EQ(mixed.Prefix(4), "<color=#FFD700>金币</color>+🐟");

  // A broken byte still counts as one character instead of stalling the typing.
  const RichTextReveal broken(std::string("a\xE4") + "b");
  // The byte before b announces a longer sequence that b does not continue, so it stands alone: a,
  // the broken byte and b make three. The literal is split because a hex escape would otherwise
  // take in the b as another digit.
  EXPECT_EQ(broken.VisibleCount(), 3);

  // With markup turned off the tags are typed like other text: 8 + 1 + 7 = 16 characters.
  const RichTextReveal plain("<size=9>x</size>", false);
  EXPECT_EQ(plain.VisibleCount(), 16);
  EXPECT_EQ(plain.Prefix(8), "<size=9>");
}

TEST(RichTextRevealTest, MarksAndLineBreaksRevealWithTheCharacterBeforeThem) {
  // The accent is a code point of its own, so the six code points make five visible characters.
  const RichTextReveal accent("Cafe\u0301!");
  EXPECT_EQ(accent.VisibleCount(), 5);
  EXPECT_EQ(accent.Prefix(4), "Cafe\u0301") << "an accent never shows apart from its letter";

  const RichTextReveal arabic("مَرْحَبًا");  // five letters, four vowel marks
  EXPECT_EQ(arabic.VisibleCount(), 5);
  EXPECT_EQ(arabic.Prefix(1), "مَ");

  const RichTextReveal lines("one\ntwo");
  EXPECT_EQ(lines.VisibleCount(), 6);
  // The line break comes along with the third letter, and the fourth step then shows the first
  // letter of the next line.
  EXPECT_EQ(lines.Prefix(3), "one\n");
  EXPECT_EQ(lines.Prefix(4), "one\nt");

  const RichTextReveal blank("\n");
  EXPECT_EQ(blank.VisibleCount(), 0);
  EXPECT_EQ(blank.Prefix(0), "\n") << "nothing to type: the text is shown as it is";
}

// The typewriter and the renderer parse markup with the same code; this holds them to it: for
// every n, the typed prefix must render as exactly the renderer's first n visible characters of
// the whole text, in the same styles, with no markup showing and nothing more.
TEST(RichTextRevealTest, EveryPrefixRendersAsTheRenderersFirstVisibleCharacters) {
  struct Case {
    std::string text;
    int visible;
    bool richText = true;
  };
  const Case cases[] = {
      {"Hi!\nThere", 8},
      {"\n\none\n\ntwo\n", 6},
      {"Cafe\u0301 au lait", 12},
      {"e\u0301\u0323x", 2},
      {"\u0301leading mark", 12},
      {"مَرْحَبًا بِكَ", 8},
      {"الرَّحْمَٰنِ", 6},
      {"<color=#FFD700>金币</color> +5", 5},
      {"a<color=#FF0000>b<color=#00FF0080>c</color>d</color>e", 5},
      {"<size=40>big<size=50%>small</size></size>!", 9},
      {"<size=120%><color=#00FF00>a</size>b</color>", 2},
      {"<color=#FF0000>open", 4},
      {"</size>x<size=0>y", 17},
      {"<b>bold</b>", 11},
      {"3 < 5 > 2", 9},
      {"<<color=#FF0000>x</color>", 2},
      {"<color=#FF0000 >x</color>", 25},
      {"e<color=#FF0000>\u0301</color>x", 2},
      {"<color=#FF0000>مَرْ</color>حَبًا", 5},
      {"👍🏽 ok 👨‍👩‍👧", 6},
      {"🇫🇷🇩🇪🇮", 3},
      {"1\uFE0F\u20E3!", 2},
      {"a\tb\r\nc\x01"
       "d",
       5},
      {"a\xE4"
       "b\xC0\x80",
       4},
      {"<color=#FF0000>x</color>\u0301", 1},
      {"<size=9>x</size>", 16, false},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The renderer's parse of the whole text is the reference. The prefix below goes through the
    // same parser, so the two sides are compared as rendered characters and styles, not as markup
    // strings.
    const RichText full = ParseRichText(c.text, c.richText);
    const RichTextReveal reveal(c.text, c.richText);
    // The counts are asserted because they bound the loop below.
    ASSERT_EQ(full.visibleCount, c.visible);
    ASSERT_EQ(reveal.VisibleCount(), c.visible);
    // The range includes both ends: nothing typed yet and the finished text.
    for (int n = 0; n <= c.visible; ++n) {
      SCOPED_TRACE(n);
      const std::string prefix = reveal.Prefix(n);
      const RichText shown = ParseRichText(prefix, c.richText);
      EXPECT_EQ(shown.visibleCount, n) << prefix;
      std::u32string expected;
      std::vector<RichSpanStyle> expectedStyles, shownStyles;
      for (std::size_t i = 0; i < full.text.size(); ++i) {
        // At the full count the whole text is expected whatever the indices say, which also covers
        // text with nothing to type. Below it, a mark or line break counts with the character it
        // is revealed with.
        if (n == c.visible || full.visibleIndex[i] < n) {
          expected += full.text[i];
          // The style itself is looked up and stored, not its index, because the prefix is parsed
          // on its own and its style list may be numbered differently.
          expectedStyles.push_back(full.styles[full.styleOf[i]]);
        }
      }
      for (std::size_t i = 0; i < shown.text.size(); ++i) shownStyles.push_back(shown.styles[shown.styleOf[i]]);
      EXPECT_TRUE(shown.text == expected) << prefix;
      EXPECT_TRUE(shownStyles == expectedStyles) << prefix;
    }
  }
}

using WidgetTweenTest = TweenTest;

TEST_F(WidgetTweenTest, TypewriterTypesOneVisibleCharacterAtATime) {
  auto* label = Make("Message")->AddComponent<FakeText>();
  const std::string line = "<color=#0E9001>+5</color> 金币到账";  // 7 visible characters
  bool typed = false;
  // Seven characters at 0.02 s each take 0.14 s, so 0.07 s is half way and the 0.17 s reached
  // below is past the end.
  Tweens::Typewriter(label, line, 7 * 0.02f).SetEase(Ease::Linear).OnComplete([&] { typed = true; });
  Seconds(0.07);
  EXPECT_FALSE(typed);
  EXPECT_FALSE(label->text.empty());
  Seconds(0.1);
  EXPECT_TRUE(typed);
  EXPECT_EQ(label->text, line);
  // Each change showed one more character and never a half tag.
  ASSERT_GE(label->history.size(), 2u);
  // Seven visible characters allow eight different states, from none to all. More entries would
  // mean that the text was set again without a change.
  EXPECT_LE(label->history.size(), 8u);
  for (const std::string& shown : label->history) {
    EXPECT_EQ(Occurrences(shown, "<color"), Occurrences(shown, "</color>")) << shown;
    // Searching backwards from position 0 matches only at the very start, so this tests for a
    // prefix. The shown text is cut at its first closing tag, because a half-typed text closes
    // earlier than the line does: "<color=#0E9001>+</color>" is compared as "<color=#0E9001>+".
    EXPECT_EQ(line.rfind(shown.substr(0, shown.find("</color>")), 0), 0u) << shown;
  }
}

TEST_F(WidgetTweenTest, SpeedBasedTypewriterTypesThatManyCharactersPerSecond) {
  auto* label = Make("Line")->AddComponent<FakeText>();
  Tween typing = Tweens::Typewriter(label, "你好世界", 8.0f).SetSpeedBased().SetEase(Ease::Linear);
  Frames(1);
  // Four characters at 8 per second take 0.5 s, so half of them are out after 0.25 s.
  EXPECT_FLOAT_EQ(typing.Duration(), 0.5f);
  Seconds(0.25);
  EXPECT_EQ(label->text, "你好");
}

TEST_F(WidgetTweenTest, FadeFillAndRectTweensMoveTheirWidgetValues) {
  GameObject* row = Make("Row");
  auto* image = row->AddComponent<FakeImage>();
  auto* rect = row->AddComponent<FakeRect>();
  image->fill = 0;
  rect->anchored = {5, 7};
  Tweens::Fade(image, 0.3f, 0.3f).SetEase(Ease::Linear);
  Tweens::Fill(image, 0.5f, 0.2f).SetEase(Ease::Linear);
  Tweens::SizeDelta(rect, {292, 84}, 0.15f).SetEase(Ease::Linear);
  Tweens::AnchorPosX(rect, -100, 0.3f).SetEase(Ease::Linear);
  Seconds(0.1);
  // The fade goes from 1 to 0.3 and is a third of the way through its 0.3 s; the fill is half way
  // through its 0.2 s.
  EXPECT_NEAR(image->alpha, 1.0f - 0.7f / 3.0f, 1e-3f);
  EXPECT_NEAR(image->fill, 0.25f, 1e-3f);
  // The fill and the size finished earlier in this stretch and must hold their end values while
  // the others run on.
  Seconds(0.2);
  EXPECT_NEAR(image->alpha, 0.3f, 1e-5f);
  EXPECT_NEAR(image->fill, 0.5f, 1e-5f);
  EXPECT_NEAR(rect->size.x, 292.0f, 1e-3f);
  EXPECT_NEAR(rect->size.y, 84.0f, 1e-3f);
  EXPECT_NEAR(rect->anchored.x, -100.0f, 1e-3f);
  EXPECT_EQ(rect->anchored.y, 7.0f) << "a one-axis tween leaves the other axis alone";
}

TEST_F(WidgetTweenTest, AnyInterfaceOfAWidgetNamesItForKillAndItsDeathEndsItsTweens) {
  GameObject* gauge = Make("Gauge");
  auto* image = gauge->AddComponent<FakeImage>();
  Tweens::Fade(image, 0, 1.0f);
  Tweens::Fill(image, 0, 1.0f);
  Frames(1);
  EXPECT_TRUE(Tweens::IsTweening(static_cast<AlphaTarget*>(image)));
  // The fade was made through another interface of the same widget. Pointers to different bases of
  // one object can hold different addresses, yet both tweens must be found, hence 2.
  EXPECT_EQ(Tweens::Kill(static_cast<FillTarget*>(image)), 2);

  int calls = 0;
  Tween fill = Tweens::Fill(image, 0, 1.0f).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
  Frames(2);
  Scene::Destroy(image);
  Seconds(2.0);
  // Destroying the component ends the tween without its completion or its kill callback, though
  // the wait is twice the tween's duration.
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(fill.IsActive());
}

TEST_F(WidgetTweenTest, GetterSetterTweensCarryAnyValue) {
  float volume = 0.2f;
  Color tint = Color::White();
  // The getter supplies the start value, so half way from 0.2 to 1.0 is 0.6.
  Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  Tweens::To([&] { return tint; }, [&](Color c) { tint = c; }, Color::Clear(), 0.5f).SetEase(Ease::Linear);
  Seconds(0.25);
  EXPECT_NEAR(volume, 0.6f, 1e-3f);
  // Clear has zero in each channel checked here, so alpha and red both fall from 1 to 0.5 at half
  // time.
  EXPECT_NEAR(tint.a, 0.5f, 1e-3f);
  EXPECT_NEAR(tint.r, 0.5f, 1e-3f);
}

TEST_F(WidgetTweenTest, MissingTargetsLogAndGiveANullHandle) {
  LogCapture log;
  Tween none = Tweens::Fade(nullptr, 1, 1);
  EXPECT_TRUE(none.IsNull());
  // The cast gives the null pointer a type, so that the call picks the game object version.
  EXPECT_TRUE(Tweens::Scale(static_cast<GameObject*>(nullptr), 1.0f, 1.0f).IsNull());
  EXPECT_TRUE(log.Contains("no target"));
  EXPECT_EQ(Live(), 0u);
}

}  // namespace
}  // namespace tw::test
