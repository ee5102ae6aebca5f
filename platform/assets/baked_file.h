#pragma once
// Files the build bakes from the game's data so that start-up reads what it would otherwise make
// (the painted sprite atlas, the synthesised sounds). A baked file is a header (its kind, its
// format version, the hash of the data files it was made from, the payload's size and checksum)
// followed by the payload. One whose header does not match the data in hand is stale; one that is
// short or fails its checksum is damaged. Either way its loader says so in one line and makes the
// thing afresh from the data, so a baked file only ever saves time.
//
// Numbers are stored little-endian, floats by their bits, so a value reads back bit for bit.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw {

class AssetSource;

/// A fast 64-bit hash of `bytes` (not cryptographic): for spotting edits and damage.
uint64_t ContentHash(std::string_view bytes);

/// The data files a baked file is made from, in the order a loader reads them.
struct BakeSources {
  std::vector<std::pair<std::string, std::string>> files;  // (path, text)

  /// Reads every file `assets.List(folder, extension)` names; an unreadable one is logged under
  /// `owner` and skipped. `listed` is how many the folder named, read or not.
  static BakeSources Read(const AssetSource& assets, std::string_view folder, std::string_view extension,
                          std::string_view owner);
  /// Hash of every path and text in order: any edit, addition, removal or rename changes it.
  uint64_t Hash() const;

  std::size_t listed = 0;
};

/// Offers the baked file `name` under `assets`' baked root to `load`, which takes it whole or answers
/// false with a phrase saying why not. When there is no such file or `load` refuses it, logs one
/// line under `owner` ending in "; " + `instead` (what the caller does instead) and answers false.
bool LoadBakedFile(const AssetSource& assets, std::string_view name, std::string_view owner, std::string_view instead,
                   const std::function<bool(std::string_view file, std::string& problem)>& load);

/// Writes a baked file's payload; File() puts the header in front.
class BakedWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void U32(uint32_t v);
  void U64(uint64_t v);
  void F32(float v);
  void String(std::string_view text);
  void Bytes(const void* data, std::size_t size);

  /// The whole file: the header for `kind` (at most 8 characters), `version` and `sourceHash`,
  /// then everything written so far.
  std::string File(std::string_view kind, uint32_t version, uint64_t sourceHash) const;

 private:
  std::string bytes_;
};

/// Reads a baked file's payload after checking its header. Every read past the end fails and
/// leaves the reader failed, so a loader can read a whole record and check Ok() once.
class BakedReader {
 public:
  /// Checks `file` against `kind`, `version` and `sourceHash`; Problem() says what does not match.
  BakedReader(std::string_view file, std::string_view kind, uint32_t version, uint64_t sourceHash);

  bool Ok() const { return problem_.empty(); }
  /// Empty while the file is usable; otherwise one phrase saying why not ("stale", "damaged ...").
  const std::string& Problem() const { return problem_; }
  /// Marks the file damaged with `why` (a loader's own check failed); the first reason is kept.
  void Fail(std::string_view why);
  /// True when every byte of the payload has been read.
  bool AtEnd() const { return at_ == payload_.size(); }

  bool U8(uint8_t& v);
  bool U32(uint32_t& v);
  bool U64(uint64_t& v);
  bool F32(float& v);
  bool String(std::string& text);
  /// The next `size` bytes, in place (valid while the file's bytes are).
  bool Bytes(std::size_t size, std::string_view& out);

 private:
  std::string_view payload_;
  std::size_t at_ = 0;
  std::string problem_;
};

}  // namespace tw
