/*
 * Opens a regular file read-only and maps it, or copies its bytes into read_ when mmap refuses.
 * The descriptor is closed before the constructor ends, since a mapping outlives it. Moves hand
 * the mapping over and Release unmaps it, so one object at a time owns it.
 */
#include "platform/assets/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tw {

MappedFile::MappedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return;
  }
  size_ = static_cast<std::size_t>(info.st_size);
  // mmap rejects a length of zero, so an empty file skips it and still counts as opened, with no
  // bytes.
  if (size_ > 0) {
    // Populated at once: the caller reads every byte, and one call beats a fault per page.
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped != MAP_FAILED) {
      mapped_ = mapped;
    } else {
      read_.resize(size_);
      std::size_t done = 0;
      // read may return fewer bytes than asked for, so it repeats from where the last call
      // stopped.
      while (done < size_) {
        const ssize_t n = ::read(fd, read_.data() + done, size_ - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      read_.resize(done);
    }
  }
  ::close(fd);
  ok_ = true;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : mapped_(std::exchange(other.mapped_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      read_(std::move(other.read_)),
      ok_(std::exchange(other.ok_, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Release();
    mapped_ = std::exchange(other.mapped_, nullptr);
    size_ = std::exchange(other.size_, 0);
    read_ = std::move(other.read_);
    ok_ = std::exchange(other.ok_, false);
  }
  return *this;
}

MappedFile::~MappedFile() { Release(); }

void MappedFile::Release() {
  if (mapped_) ::munmap(mapped_, size_);
  mapped_ = nullptr;
}

}  // namespace tw
