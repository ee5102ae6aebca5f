#pragma once
// The engine's one UTF-8 decoder, shared by everything that walks text code point by code point
// (the rich-text parser and, through it, the renderer and the typewriter), so they agree on
// where each code point of damaged text begins and ends.

#include <cstddef>
#include <string_view>

namespace tw {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Decodes the code point at byte `at` of `text` (which must be < text.size()) and moves `at`
/// past it. A byte that starts no valid sequence, a sequence cut short, an overlong form, a
/// surrogate or a value beyond U+10FFFF reads as U+FFFD; a bad lead or cut-off sequence then
/// consumes one byte only, so the bytes after it are read again and nothing stalls.
char32_t DecodeUtf8(std::string_view text, std::size_t& at);

}  // namespace tw
