// shaders.h — GLSL bodies of the renderer's programs (without the version line).
//
//   kFrameBlock    the frame's shared values (camera, light, fog, sea, screen)
//   kFullscreenVs  one triangle over the screen (flash)
//   kSkyVs/Fs      the sky dome: gradient, horizon and the sun's glow per vertex
//   kSunVs/Fs      the sun's disc on a small quad, added to the sky
//   kFlatFs        a single colour (flash overlay)
//   kLitCommon     sun + ambient light and linear fog, shared by the lit passes
//   kTerrainVs     vertex-coloured ground, lit per vertex
//   kInstanceVs    unit meshes with a per-instance matrix and colour, lit per vertex
//   kVertexColourFs  the colour the vertex shader worked out
//   kSeaVs         the animated sea plane, shaded per vertex
//   kRainVs/Fs     falling rain streaks drawn without any buffer
//   kUiVs          interface vertices in pixels
//   kUiRectFs      interface rects (rounded-box distance)
//   kUiTextFs      distance-field text
//
// The bodies keep to GLSL ES 3.00: gl::shaderHeader() prepends the version
// line and the renderer kFrameBlock, and every stage states its float precision (the lit ones
// through the header the renderer puts in front of kLitCommon).
#pragma once

namespace cw::desktop::shaders {

// What every program of a frame reads, in one uniform buffer written once a
// frame: a program switch then costs no uniform calls at all. The names the
// bodies use stand for its fields (the renderer's FrameBlock, field by field).
inline constexpr const char* kFrameBlock = R"(
layout(std140) uniform Frame {
    highp mat4 f_viewProj;
    highp vec4 f_eyeAmbient;       // eye; ambient light 0..1
    highp vec4 f_toSunTime;        // unit vector to the sun; seconds (wrapped at an hour)
    highp vec4 f_fogColorSeaLevel; // fog colour; the sea level the ground darkens under
    highp vec4 f_fogWaveAspect;    // fog start, fog end; wave height; screen aspect
    highp vec4 f_deepRadius;       // deep water's colour; the sea's radius round the eye
    highp vec4 f_skyTop;
    highp vec4 f_skyHorizon;
    highp vec4 f_seaColor;
    highp vec4 f_centre;           // the sea's centre: under the eye at sea level
    highp vec4 f_screenSun;        // framebuffer size; the sun's strength, its half size
};
#define u_viewProj f_viewProj
#define u_eye f_eyeAmbient.xyz
#define u_ambient f_eyeAmbient.w
#define u_toSun f_toSunTime.xyz
#define u_time f_toSunTime.w
#define u_fogColor f_fogColorSeaLevel.rgb
#define u_seaLevel f_fogColorSeaLevel.w
#define u_fog f_fogWaveAspect.xy
#define u_waveScale f_fogWaveAspect.z
#define u_aspect f_fogWaveAspect.w
#define u_deepColor f_deepRadius.rgb
#define u_radius f_deepRadius.w
#define u_top f_skyTop.rgb
#define u_horizon f_skyHorizon.rgb
#define u_skyColor f_skyHorizon.rgb
#define u_seaColor f_seaColor
#define u_centre f_centre.xyz
#define u_screen f_screenSun.xy
#define u_strength f_screenSun.z
#define u_halfSize f_screenSun.w
)";

inline constexpr const char* kFullscreenVs = R"(
precision highp float;
out vec2 v_ndc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky is a dome of directions round the eye, its rings packed near the
// horizon where the colour changes fastest, coloured per vertex: the pixels
// it covers then cost one read each. Only the sun's small bright disc is
// worked out per pixel, on a quad of its own.
inline constexpr const char* kSkyVs = R"(
precision highp float;
layout(location = 0) in vec3 a_dir; // unit direction from the eye
out vec3 v_color;
void main() {
    vec3 d = a_dir;
    vec3 c = mix(u_horizon, u_top, sqrt(clamp(d.y, 0.0, 1.0)));
    // Below the horizon the sky is only seen through the water: deep water
    // looking down, the fog the far sea fades into towards the horizon.
    vec3 below = mix(u_fogColor, u_deepColor, clamp(-d.y * 3.0, 0.0, 1.0));
    c = mix(c, below, clamp(-d.y * 8.0, 0.0, 1.0));
    float s = max(dot(d, u_toSun), 0.0);
    float sunUp = clamp(u_toSun.y * 4.0, 0.0, 1.0);
    c += vec3(1.0, 0.95, 0.8) * (pow(s, 16.0) * 0.12) * sunUp;
    v_color = c;
    // On the far plane: the sky passes the depth test only where nothing was drawn.
    gl_Position = (u_viewProj * vec4(u_eye + d, 1.0)).xyww;
}
)";

inline constexpr const char* kSkyFs = R"(
precision mediump float;
in vec3 v_color;
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

inline constexpr const char* kSunVs = R"(
precision highp float;
out vec3 v_dir;
void main() {
    vec3 up = abs(u_toSun.y) > 0.99 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
    vec3 side = normalize(cross(up, u_toSun));
    vec3 over = cross(u_toSun, side);
    vec2 corner = vec2(gl_VertexID == 1 || gl_VertexID == 2 || gl_VertexID == 4 ? 1.0 : -1.0,
                       gl_VertexID == 2 || gl_VertexID == 4 || gl_VertexID == 5 ? 1.0 : -1.0);
    v_dir = u_toSun + (corner.x * side + corner.y * over) * u_halfSize;
    gl_Position = (u_viewProj * vec4(u_eye + v_dir, 1.0)).xyww;
}
)";

inline constexpr const char* kSunFs = R"(
precision highp float;
in vec3 v_dir;
layout(location = 0) out vec4 o_color;
void main() {
    float s = max(dot(normalize(v_dir), u_toSun), 0.0);
    o_color = vec4(vec3(1.0, 0.95, 0.8) * pow(s, 2400.0) * 0.9 * u_strength, 1.0);
}
)";

inline constexpr const char* kFlatFs = R"(
precision highp float;
uniform vec4 u_color;
in vec2 v_ndc;
layout(location = 0) out vec4 o_color;
void main() { o_color = u_color; }
)";

inline constexpr const char* kLitCommon = R"(
vec3 lit(vec3 base, vec3 n) {
    float ndl = max(dot(n, u_toSun), 0.0);
    // Faces turned to the sky get a little more of the ambient than those facing the ground.
    float skyward = 0.85 + 0.15 * n.y;
    return base * (u_ambient * skyward + (1.0 - u_ambient) * ndl);
}
float fogAmount(vec3 world) {
    float d = distance(world, u_eye);
    return clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
}
)";

// Terrain and instances are lit and fogged per vertex: the ground's 2 m grid
// and the simple shapes look the same as when lit per pixel, and the pixel
// work (the software renderer's and a phone's real cost) stays one read.
inline constexpr const char* kTerrainVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
out vec4 v_color;
void main() {
    vec3 c = lit(a_color.rgb, normalize(a_normal));
    // Ground under water fades into the colour of deep water with its depth.
    c = mix(c, u_deepColor, clamp((u_seaLevel - a_pos.y) / 5.0, 0.0, 0.85));
    v_color = vec4(mix(c, u_fogColor, fogAmount(a_pos)), 1.0);
    gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

inline constexpr const char* kVertexColourFs = R"(
precision highp float;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_color; }
)";

inline constexpr const char* kInstanceVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_row0; // the affine model matrix, row by row
layout(location = 3) in vec4 i_row1;
layout(location = 4) in vec4 i_row2;
layout(location = 5) in vec3 i_n0;   // the normal matrix, column by column
layout(location = 6) in vec3 i_n1;
layout(location = 7) in vec3 i_n2;
layout(location = 8) in vec4 i_color;
out vec4 v_color;
void main() {
    vec4 p = vec4(a_pos, 1.0);
    vec3 world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
    vec3 n = mat3(i_n0, i_n1, i_n2) * a_normal;
    float len = length(n);
    n = len > 1e-8 ? n / len : vec3(0.0, 1.0, 0.0);
    // Planes are seen from both sides: light the side that faces the eye.
    if (dot(n, u_eye - world) < 0.0) n = -n;
    v_color = vec4(mix(lit(i_color.rgb, n), u_fogColor, fogAmount(world)), i_color.a);
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// The sea is shaded per vertex too: it covers half the screen in the menu
// and at sea, where per-pixel work was most of the frame. Its grid is fine
// near the eye (a couple of metres), where the waves' light changes fastest.
inline constexpr const char* kSeaVs = R"(
layout(location = 0) in vec2 a_grid; // -1..1, denser near the centre
out vec4 v_color;
void wave(vec2 p, vec2 dir, float wavelength, float amp, float speed, inout float h, inout vec2 slope) {
    float k = 6.2831853 / wavelength;
    float phase = dot(dir, p) * k + u_time * speed;
    h += amp * sin(phase);
    slope += amp * k * cos(phase) * dir;
}
void main() {
    vec2 p = u_centre.xz + a_grid * u_radius;
    float h = 0.0;
    vec2 slope = vec2(0.0);
    wave(p, normalize(vec2(1.0, 0.3)), 9.0, 0.12, 1.3, h, slope);
    wave(p, normalize(vec2(-0.4, 1.0)), 5.5, 0.06, 1.9, h, slope);
    wave(p, normalize(vec2(0.7, -0.7)), 3.1, 0.03, 2.6, h, slope);
    // Far water lies calm: its coarse grid would only alias the waves.
    float calm = clamp(1.0 - distance(p, u_eye.xz) / 120.0, 0.0, 1.0) * u_waveScale;
    h *= calm;
    slope *= calm;
    vec3 world = vec3(p.x, u_centre.y + h, p.y);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    vec3 v = normalize(u_eye - world);
    if (v.y < 0.0) n = -n; // seen from below
    float facing = max(dot(n, v), 0.0);
    float grazing = (1.0 - facing) * (1.0 - facing);
    float fresnel = grazing * grazing;
    vec3 c = mix(lit(u_seaColor.rgb, n), u_skyColor, fresnel * 0.6);
    vec3 halfway = normalize(u_toSun + v);
    float spec = pow(max(dot(n, halfway), 0.0), 90.0) * step(0.0, u_toSun.y);
    c += vec3(spec * 0.6);
    float fog = fogAmount(world);
    float alpha = clamp(u_seaColor.a + fresnel * 0.5 + spec, 0.0, 1.0);
    v_color = vec4(mix(c, u_fogColor, fog), mix(alpha, 1.0, fog));
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kRainVs = R"(
precision highp float;
out float v_alpha;
float hash(float n) { return fract(sin(n) * 43758.5453); }
void main() {
    int id = gl_VertexID / 6;
    int corner = gl_VertexID - id * 6;
    float f = float(id);
    float hx = hash(f * 1.7 + 0.3), hy = hash(f * 3.1 + 1.9), hs = hash(f * 5.3 + 4.7);
    float len = 0.05 + 0.07 * hs;
    float speed = 1.8 + 1.4 * hs;
    float y = 1.15 - mod(hy * 2.4 + u_time * speed, 2.4);
    float x = hx * 2.4 - 1.2 + y * 0.12;
    vec2 dir = normalize(vec2(0.12, 1.0));
    vec2 side = vec2(dir.y / u_aspect, -dir.x) * 0.0025;
    int c = corner == 0 ? 0 : corner == 1 ? 1 : corner == 2 ? 2 : corner == 3 ? 0 : corner == 4 ? 2 : 3;
    vec2 head = vec2(x, y);
    vec2 tail = head + dir * len;
    vec2 p = c == 0 ? head - side : c == 1 ? head + side : c == 2 ? tail + side : tail - side;
    v_alpha = c >= 2 ? 0.0 : 1.0; // a streak fades towards its tail
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kRainFs = R"(
precision highp float;
uniform vec4 u_color;
in float v_alpha;
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(u_color.rgb, u_color.a * v_alpha); }
)";

inline constexpr const char* kUiVs = R"(
precision highp float;
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_shape; // half width, half height, corner radius, mode
layout(location = 3) in vec4 a_color;
out vec2 v_uv;
out vec4 v_shape;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_shape = a_shape;
    v_color = a_color;
    gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Rects and text have a program each: the software renderer runs both sides
// of a branch, so one shader for both would read the atlas under every panel.
inline constexpr const char* kUiRectFs = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_shape;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    // Sharp corners: a radius of zero gives the plain box's distance.
    float radius = max(v_shape.z, 0.0);
    vec2 q = abs(v_uv) - v_shape.xy + vec2(radius);
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float a = v_shape.z < 0.0 ? 1.0 : clamp(0.5 - dist, 0.0, 1.0);
    o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

inline constexpr const char* kUiTextFs = R"(
precision highp float;
uniform sampler2D u_atlas;
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    float d = texture(u_atlas, v_uv).r;
    float fw = max(fwidth(d), 1e-4);
    float a = clamp((d - 0.5) / fw + 0.5, 0.0, 1.0);
    o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

// Pictures of the game's models, baked once into an atlas (colour times the tint).
inline constexpr const char* kUiIconFs = R"(
precision highp float;
uniform sampler2D u_icons;
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = texture(u_icons, v_uv) * v_color;
}
)";

} // namespace cw::desktop::shaders
