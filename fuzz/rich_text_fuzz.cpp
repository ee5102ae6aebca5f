// ParseRichText on any text, with and without markup, and the typewriter over it: each prefix is
// at most the full text and shows exactly as many visible characters as it was asked for, and
// the last one is the whole text.

#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/text/rich_text.h"
#include "platform/tween/rich_text_reveal.h"

namespace {

void CheckParse(const tw::RichText& parsed) {
  const std::size_t n = parsed.text.size();
  if (parsed.styleOf.size() != n || parsed.visibleIndex.size() != n || parsed.sourceEnd.size() != n) {
    tw::fuzz::Fail("per code point lists of different lengths");
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (parsed.styleOf[i] >= parsed.styles.size()) tw::fuzz::Fail("a code point with a style that does not exist");
    if (parsed.visibleIndex[i] < 0 || parsed.visibleIndex[i] >= std::max(1, parsed.visibleCount)) {
      tw::fuzz::Fail("a code point in a visible character that does not exist");
    }
  }
  for (std::size_t t = 0; t < parsed.tags.size(); ++t) {
    const tw::RichTag& tag = parsed.tags[t];
    if (tag.partner >= static_cast<int>(parsed.tags.size())) tw::fuzz::Fail("a tag partner past the end");
    if (tag.closing && tag.partner < 0) tw::fuzz::Fail("a closer without its opener");
    if (tag.partner >= 0 && parsed.tags[static_cast<std::size_t>(tag.partner)].partner != static_cast<int>(t)) {
      tw::fuzz::Fail("tag partners that do not point at each other");
    }
  }
}

void CheckReveal(const std::string& text, bool richText) {
  const tw::RichTextReveal reveal(text, richText);
  const int count = reveal.VisibleCount();
  // A text with nothing visible shows whole from the start.
  if (count > 0 && !reveal.Prefix(0).empty()) tw::fuzz::Fail("nothing revealed shows something");
  if (reveal.Prefix(count) != text || reveal.Prefix(count + 1) != text)
    tw::fuzz::Fail("the full reveal is not the text");
  // Every prefix is cut; parsing each again costs the whole text each time, so a long text has
  // that checked on prefixes spread over it, about a hundred thousand bytes' worth in all.
  const std::size_t step = static_cast<std::size_t>(count) * text.size() / 100'000 + 1;
  for (int n = 1; n < count; ++n) {
    const std::string prefix = reveal.Prefix(n);
    if (prefix.size() > text.size()) tw::fuzz::Fail("a prefix longer than the text");
    if (static_cast<std::size_t>(n) % step == 0 && tw::ParseRichText(prefix, richText).visibleCount != n) {
      tw::fuzz::Fail("a prefix shows another count");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  const std::string text(tw::fuzz::Text(data, size));
  for (bool richText : {true, false}) {
    CheckParse(tw::ParseRichText(text, richText));
    CheckReveal(text, richText);
  }
  return 0;
}
