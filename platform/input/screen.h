#pragma once
// The size of the screen (window or headless surface) in pixels, set by the backend.

namespace tw {

/// One engine's screen size. The engine owns one and binds it to Screen, so every new engine
/// starts at the reference phone screen the game is laid out for.
struct ScreenState {
  int width = 1080;
  int height = 1920;
};

/// Static access to the current engine's ScreenState; using it with no engine running asserts.
class Screen {
 public:
  static int Width() { return Size().width; }
  static int Height() { return Size().height; }
  /// A size below 1 pixel is taken as 1.
  static void SetSize(int width, int height) {
    ScreenState& size = Size();
    size.width = width > 0 ? width : 1;
    size.height = height > 0 ? height : 1;
  }

  /// The engine binds its size here on construction and unbinds it on destruction.
  static void Bind(ScreenState* size);
  static ScreenState* Bound();

 private:
  static ScreenState& Size();
};

}  // namespace tw
