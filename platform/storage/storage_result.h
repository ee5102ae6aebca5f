#pragma once
// The outcome of a storage operation that touches the disk. Callers must look at it: a failed
// write means the player's progress is not saved, which is never something to ignore silently.

#include <string>
#include <utility>

namespace tw {

class [[nodiscard]] StorageResult {
 public:
  static StorageResult Success() { return StorageResult({}); }
  /// `message` says what failed in words a log line or a support request can carry.
  static StorageResult Failure(std::string message) { return StorageResult(std::move(message), false); }

  bool Ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  /// Empty when Ok().
  const std::string& Error() const { return error_; }

 private:
  explicit StorageResult(std::string error, bool ok = true) : ok_(ok), error_(std::move(error)) {}
  bool ok_;
  std::string error_;
};

}  // namespace tw
