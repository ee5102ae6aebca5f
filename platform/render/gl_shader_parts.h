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

/// The per-instance model matrix every scene program reads: attributes 2 to 5, a column each.
inline constexpr const char* kGlslInstanceModel = R"(
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
mat4 InstanceModel() { return mat4(a_model0, a_model1, a_model2, a_model3); }
)";

}  // namespace tw
