#pragma once
// GLSL shared by the renderer's programs, put in front of a shader's own source.

namespace tw {

/// The sea's swells: the height a wave of unit strength lifts the world point `p` at time `t`. A
/// few crossing waves in world space, so neighbouring water tiles meet seamlessly, and every
/// program that draws water moves it alike.
inline constexpr const char* kGlslSwell = R"(
float Swell(vec3 p, float t) {
  return 0.55 * sin(p.x * 0.55 + t * 1.1) + 0.35 * sin(p.z * 0.8 - t * 1.4) + 0.25 * sin((p.x + p.z) * 1.7 + t * 2.1);
}
)";

}  // namespace tw
