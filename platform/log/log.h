#pragma once
// The diagnostic log: one UTF-8 line per call, to standard error unless a sink is installed.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  /// Replaces where lines go (tests capture them); an empty sink restores standard error.
  /// Returns the sink that was installed before.
  static Sink SetSink(Sink sink);
  /// Lines below this level are dropped. Default: Info.
  static void SetMinimumLevel(LogLevel level);

  static void Write(LogLevel level, std::string_view line);

  template <class... Parts>
  static void Debug(const Parts&... parts) {
    Emit(LogLevel::Debug, parts...);
  }
  template <class... Parts>
  static void Info(const Parts&... parts) {
    Emit(LogLevel::Info, parts...);
  }
  template <class... Parts>
  static void Warning(const Parts&... parts) {
    Emit(LogLevel::Warning, parts...);
  }
  template <class... Parts>
  static void Error(const Parts&... parts) {
    Emit(LogLevel::Error, parts...);
  }

 private:
  template <class... Parts>
  static void Emit(LogLevel level, const Parts&... parts) {
    if (level < MinimumLevel()) return;
    std::ostringstream out;
    (out << ... << parts);
    Write(level, out.str());
  }
  static LogLevel MinimumLevel();
  friend class LogCapture;
};

/// Collects log lines for the lifetime of the object (tests); restores the previous sink after.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  /// Whether any captured line contains `text`.
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  Log::Sink previous_;
  LogLevel previousLevel_;
};

}  // namespace tw
