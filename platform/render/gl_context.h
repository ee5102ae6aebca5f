#pragma once
// How a backend hands the GL renderer a context: which dialect it speaks and how to look its
// entry points up. The window backend implements these (with SDL); the headless host asks a
// GlContextFactory for an offscreen context only when a screenshot or a benchmark needs pixels.

#include <functional>
#include <memory>
#include <string>

namespace tw {

enum class GlDialect { Desktop33, Es30 };

/// Looks an entry point up by its name ("glClear"); nullptr when it is missing.
using GlProcLoader = std::function<void*(const char*)>;

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual GlDialect Dialect() const = 0;
  virtual GlProcLoader Loader() const = 0;
  /// Binds the context to the calling thread; the renderer made for it must only run after this.
  virtual void MakeCurrent() = 0;
};

class GlContextFactory {
 public:
  virtual ~GlContextFactory() = default;
  /// A context with no visible window, current on return; nullptr and a one-line reason in
  /// `error` when none can be had.
  virtual std::unique_ptr<GlContext> CreateOffscreen(std::string& error) = 0;
};

}  // namespace tw
