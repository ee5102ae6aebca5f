/*
 * Packs data into binary files and checks, on reading, that a file is whole and was made from the
 * current sources. BakeSources reduces the source texts to one hash; BakedWriter gathers a payload
 * and File puts a header with that hash and a checksum in front. BakedReader checks the header in
 * its constructor, then hands out values, which must be read in the order they were written.
 * LoadBakedFile maps a file, passes its bytes to the caller's loader and logs why it could not be
 * used.
 */
#include "platform/assets/baked_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/assets/asset_source.h"
#include "platform/log/log.h"

namespace tw {
namespace {

// Changing any of these constants changes the hashes, so files baked earlier would be turned down.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
// The header takes 36 bytes: kind at 0, version at 8, source hash at 12, payload size at 20,
// checksum at 28. File and BakedReader must agree on these offsets.
constexpr std::size_t kKindSize = 8;
// kind, version, source hash, payload size, payload checksum
constexpr std::size_t kHeaderSize = kKindSize + 4 + 8 + 8 + 8;

// memcpy allows any alignment, and the swap makes big-endian machines compute the same hash.
uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

uint64_t Round(uint64_t lane, uint64_t word) { return std::rotl(lane + word * kPrime2, 31) * kPrime1; }

// Lowest byte first: 0x0102 in four bytes is 02 01 00 00.
void PutLittle(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint64_t GetLittle(std::string_view in, std::size_t at, int bytes) {
  uint64_t v = 0;
  // The step through uint8_t stops a negative char from filling the upper bits with ones. The
  // caller must have checked that the bytes exist.
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  return v;
}

// Kinds are cut or zero-filled to eight bytes, so two kinds that differ only after the eighth
// character count as equal.
std::string PaddedKind(std::string_view kind) {
  std::string padded(kind.substr(0, kKindSize));
  padded.resize(kKindSize, '\0');
  return padded;
}

}  // namespace

uint64_t ContentHash(std::string_view bytes) {
  // Four independent lanes keep the multiplier busy: megabytes of pixels hash in about a millisecond.
  uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // For 45 bytes this takes one block of 32; the later loops take one word of 8 and then 5 single
  // bytes.
  for (; left >= 32; p += 32, left -= 32) {
    for (int i = 0; i < 4; ++i) lanes[i] = Round(lanes[i], Load64(p + 8 * i));
  }
  uint64_t h = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) + std::rotl(lanes[3], 18);
  h += bytes.size();
  for (; left >= 8; p += 8, left -= 8) h = std::rotl(h ^ Round(0, Load64(p)), 27) * kPrime1 + kPrime3;
  for (; left > 0; ++p, --left) h = std::rotl(h ^ (static_cast<uint8_t>(*p) * kPrime3), 11) * kPrime1;
  // Folds the high bits into the low ones, so that late input affects the whole result.
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

BakeSources BakeSources::Read(const AssetSource& assets, std::string_view folder, std::string_view extension,
                              std::string_view owner) {
  BakeSources sources;
  sources.listed = assets.ForEachFile(folder, extension, owner, [&](const std::string& path, std::string_view text) {
    // The text is copied because the view points at a buffer ForEachFile drops after each call.
    sources.files.emplace_back(path, std::string(text));
  });
  return sources;
}

uint64_t BakeSources::Hash() const {
  // Lengths go in with the texts, so moving bytes from one file to the next changes the hash.
  std::string all;
  // Paths are hashed too, so renaming a file makes the baked data stale. The order counts as well;
  // Read keeps the sorted order of the listing.
  for (const auto& [path, text] : files) {
    PutLittle(all, path.size(), 8);
    all += path;
    PutLittle(all, text.size(), 8);
    all += text;
  }
  return ContentHash(all);
}

bool LoadBakedFile(const AssetSource& assets, std::string_view name, std::string_view owner, std::string_view instead,
                   const std::function<bool(std::string_view file, std::string& problem)>& load) {
  // This local holds the mapping, so `load` must copy whatever it keeps beyond the call.
  const MappedFile file = assets.MapBaked(name);
  if (!file.Ok()) {
    Log::Info(owner, ": no baked ", name, " under ", assets.BakedRoot(), "; ", instead);
    return false;
  }
  std::string problem;
  if (load(file.Bytes(), problem)) return true;
  // The problem text completes "is ...", which is why BakedReader words its problems as "stale
  // (...)" or "of another format version".
  Log::Warning(owner, ": the baked ", name, " under ", assets.BakedRoot(), " is ", problem, "; ", instead);
  return false;
}

void BakedWriter::U32(uint32_t v) { PutLittle(bytes_, v, 4); }
void BakedWriter::U64(uint64_t v) { PutLittle(bytes_, v, 8); }
void BakedWriter::F32(float v) { U32(std::bit_cast<uint32_t>(v)); }

// The length goes first: "abc" takes seven bytes, 03 00 00 00 and the letters.
void BakedWriter::String(std::string_view text) {
  U32(static_cast<uint32_t>(text.size()));
  bytes_.append(text);
}

// No length is stored; the reader must know the size from elsewhere.
void BakedWriter::Bytes(const void* data, std::size_t size) { bytes_.append(static_cast<const char*>(data), size); }

std::string BakedWriter::File(std::string_view kind, uint32_t version, uint64_t sourceHash) const {
  std::string file = PaddedKind(kind);
  PutLittle(file, version, 4);
  PutLittle(file, sourceHash, 8);
  PutLittle(file, bytes_.size(), 8);
  // The checksum covers the payload alone; the header fields are each compared on their own by
  // BakedReader.
  PutLittle(file, ContentHash(bytes_), 8);
  file += bytes_;
  return file;
}

BakedReader::BakedReader(std::string_view file, std::string_view kind, uint32_t version, uint64_t sourceHash) {
  // Must come first: the field reads below do not check bounds, and the size subtraction further
  // down would wrap on a shorter file.
  if (file.size() < kHeaderSize) {
    problem_ = "damaged (shorter than its header)";
    return;
  }
  if (file.substr(0, kKindSize) != PaddedKind(kind)) {
    problem_ = "not a baked " + std::string(kind) + " file";
    return;
  }
  if (GetLittle(file, kKindSize, 4) != version) {
    problem_ = "of another format version";
    return;
  }
  if (GetLittle(file, kKindSize + 4, 8) != sourceHash) {
    problem_ = "stale (made from other data)";
    return;
  }
  const uint64_t size = GetLittle(file, kKindSize + 12, 8);
  if (size != file.size() - kHeaderSize) {
    problem_ = "damaged (its length does not match its header)";
    return;
  }
  payload_ = file.substr(kHeaderSize);
  if (ContentHash(payload_) != GetLittle(file, kKindSize + 20, 8)) {
    // Dropped so that no bytes of a damaged payload remain to be read.
    payload_ = {};
    problem_ = "damaged (its checksum does not match)";
  }
}

void BakedReader::Fail(std::string_view why) {
  // Keeps the first problem, since later ones usually follow from it.
  if (problem_.empty()) problem_ = "damaged (" + std::string(why) + ")";
}

bool BakedReader::Bytes(std::size_t size, std::string_view& out) {
  if (!Ok()) return false;
  // Compared with what is left rather than as at_ + size, which could wrap for a huge size. The
  // view handed out points into the file's bytes without copying them.
  if (size > payload_.size() - at_) {
    Fail("cut short");
    return false;
  }
  out = payload_.substr(at_, size);
  at_ += size;
  return true;
}

bool BakedReader::U8(uint8_t& v) {
  std::string_view bytes;
  if (!Bytes(1, bytes)) return false;
  v = static_cast<uint8_t>(bytes[0]);
  return true;
}

bool BakedReader::U32(uint32_t& v) {
  std::string_view bytes;
  if (!Bytes(4, bytes)) return false;
  v = static_cast<uint32_t>(GetLittle(bytes, 0, 4));
  return true;
}

bool BakedReader::U64(uint64_t& v) {
  std::string_view bytes;
  if (!Bytes(8, bytes)) return false;
  v = GetLittle(bytes, 0, 8);
  return true;
}

bool BakedReader::F32(float& v) {
  uint32_t bits;
  if (!U32(bits)) return false;
  v = std::bit_cast<float>(bits);
  return true;
}

bool BakedReader::String(std::string& text) {
  uint32_t size;
  std::string_view bytes;
  // Bytes checks the stored length before anything is copied, so a damaged length cannot cause a
  // huge allocation. On failure `text` keeps its old value.
  if (!U32(size) || !Bytes(size, bytes)) return false;
  text.assign(bytes);
  return true;
}

}  // namespace tw
