#pragma once
// A whole file's bytes, mapped read-only into memory where the system allows (else read into a
// buffer): megabytes of baked data are then read once, straight from the page cache, with no
// buffer zeroed and filled only to be copied and thrown away.

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

class MappedFile {
 public:
  /// Nothing mapped: Ok() is false and Bytes() empty.
  MappedFile() = default;
  /// Maps the regular file at `path`; Ok() is false when it cannot be opened or read.
  explicit MappedFile(const std::string& path);
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  bool Ok() const { return ok_; }
  /// The file's bytes, valid while this object lives.
  std::string_view Bytes() const {
    return mapped_ ? std::string_view(static_cast<const char*>(mapped_), size_) : read_;
  }

 private:
  void Release();

  void* mapped_ = nullptr;
  std::size_t size_ = 0;
  std::string read_;  // the bytes when the file could not be mapped
  bool ok_ = false;
};

}  // namespace tw
