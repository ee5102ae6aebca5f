#pragma once
// The size of the screen (window or headless surface) in pixels, set by the backend.

namespace tw {

class Screen {
 public:
  static int Width() { return width_; }
  static int Height() { return height_; }
  static void SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
  }

 private:
  // The reference phone screen the game is laid out for.
  static inline int width_ = 1080;
  static inline int height_ = 1920;
};

}  // namespace tw
