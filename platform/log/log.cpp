/*
 * Sends each log line to the installed sink or, when there is none, to standard error. One mutex
 * guards the shared sink and minimum level. Emit in the header tests the level first, so Write
 * itself filters nothing.
 */
#include "platform/log/log.h"

#include <cstdio>
#include <mutex>

namespace tw {
namespace {

struct LogState {
  std::mutex mutex;
  Log::Sink sink;
  LogLevel minimum = LogLevel::Info;
};

// Built on first use, so a static object elsewhere may log during its own initialisation.
LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  std::swap(State().sink, sink);
  return sink;
}

void Log::SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

LogLevel Log::MinimumLevel() {
  std::lock_guard lock(State().mutex);
  return State().minimum;
}

void Log::Write(LogLevel level, std::string_view line) {
  // The sink is copied and then called after the lock is released: a sink that logs again would
  // otherwise deadlock on this non-recursive mutex.
  Sink sink;
  {
    std::lock_guard lock(State().mutex);
    sink = State().sink;
  }
  if (sink) {
    sink(level, line);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}

LogCapture::LogCapture() : previousLevel_(Log::MinimumLevel()) {
  previous_ = Log::SetSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
  Log::SetMinimumLevel(LogLevel::Debug);
}

LogCapture::~LogCapture() {
  Log::SetMinimumLevel(previousLevel_);
  Log::SetSink(std::move(previous_));
}

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& line : lines_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace tw
