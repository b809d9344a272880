#include "engine/render/gl_program.h"

#include <cstdio>
#include <vector>

#include "engine/render/render_constants.h"

namespace engine::gl {

namespace {

GLuint startShader(GLenum kind, const std::string& source) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

// True when the shader compiled; else prints its log.
bool compiled(const char* name, GLenum kind, GLuint s) {
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
  glGetShaderInfoLog(s, len, nullptr, log.data());
  std::fprintf(stderr, "render: %s %s shader does not compile:\n%s\n", name, kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
               log.data());
  return false;
}

// The version line and the constants shared with the CPU side (render_constants.h).
std::string header() { return "#version 300 es\n" + render::shaderDefines(); }

// Each vertex blends four bones. Indices arrive as floats and count from uBones[0], so the item's
// own palette has to start there, and the weights must sum to 1 or the position's w drifts from 1.
const char* SKINNING = R"(
layout(location = ATTR_BONES) in vec4 aBones;
layout(location = ATTR_WEIGHTS) in vec4 aWeights;
uniform mat4 uBones[MAX_BONES];
mat4 skinMatrix() {
  return uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
         uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
}
)";

// Per-instance record. Skinned draws ignore the placement (the bones
// carry it) but take their colour and material from here too.
const char* INSTANCE = R"(
layout(location = ATTR_MODEL) in mat4 aModel;
layout(location = ATTR_NORMAL_MATRIX) in mat3 aNormalMatrix;
layout(location = ATTR_COLOR) in vec4 aColor;
layout(location = ATTR_MATERIAL) in vec2 aMaterial;
)";

}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
  if (linking_) {
    glDeleteProgram(linking_);
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
  }
}

bool Program::build(const char* name, const std::string& vertex, const std::string& fragment) {
  start(name, vertex, fragment);
  return finish();
}

void Program::start(const char* name, const std::string& vertex, const std::string& fragment) {
  name_ = name;
  vertex_ = startShader(GL_VERTEX_SHADER, vertex);
  fragment_ = startShader(GL_FRAGMENT_SHADER, fragment);
  linking_ = glCreateProgram();
  glAttachShader(linking_, vertex_);
  glAttachShader(linking_, fragment_);
  glLinkProgram(linking_);
}

bool Program::finish() {
  if (!linking_) return id_ != 0;
  const GLuint p = linking_;
  linking_ = 0;
  // Both shaders' logs, as a compile of each would have shown them.
  const bool vs = compiled(name_, GL_VERTEX_SHADER, vertex_);
  const bool fs = compiled(name_, GL_FRAGMENT_SHADER, fragment_);
  glDeleteShader(vertex_);
  glDeleteShader(fragment_);
  vertex_ = fragment_ = 0;
  if (!vs || !fs) {
    glDeleteProgram(p);
    return false;
  }
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    std::fprintf(stderr, "render: %s program does not link:\n%s\n", name_, log);
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

GLint Program::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  // An unknown or unused name gives -1, which is cached too; GL ignores uniform calls on -1. Ask
  // only after a successful build, or an early -1 stays in the cache.
  GLint at = glGetUniformLocation(id_, name);
  uniforms_.emplace(name, at);
  return at;
}

std::string litVertex(bool skinned, bool shadows) {
  return header() + (shadows ? "#define SHADOWS 1\n" : "#define SHADOWS 0\n") + (skinned ? SKINNING : "") + INSTANCE + R"(
layout(location = ATTR_POSITION) in vec3 aPosition;
layout(location = ATTR_NORMAL) in vec3 aNormal;
layout(location = ATTR_TINT) in vec4 aTint;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;  // world to the shadow map's texture space, 0..1 on all three axes
uniform float uNormalOffset;
// The material rides in the spare w of two interpolated outputs (constant over a draw, so it arrives
// unchanged): every output costs setup work per triangle.
out vec4 vWorld;   // xyz world position, w smoothness
out vec4 vNormal;  // xyz world normal, w emission
#if SHADOWS
out vec3 vShadow;  // the light's box is orthographic: no divide needed
#endif
flat out vec4 vColor;
void main() {
  vColor = vec4(aColor.rgb * aTint.rgb, aColor.a);
)" + (skinned ? R"(
  mat4 skin = skinMatrix();
  vec4 world = skin * vec4(aPosition, 1.0);
  vec3 n = mat3(skin) * aNormal;
)"
                : R"(
  vec4 world = aModel * vec4(aPosition, 1.0);
  vec3 n = aNormalMatrix * aNormal;
)") + R"(
  vWorld = vec4(world.xyz, aMaterial.x);
  vNormal = vec4(n, max(aMaterial.y, aTint.a));  // a glowing part of the mesh, or the material's glow
#if SHADOWS
  // Pushing the lookup out along the normal keeps lit faces free of shadow acne.
  vShadow = (uShadowMatrix * vec4(world.xyz + normalize(n) * uNormalOffset, 1.0)).xyz;
#endif
  gl_Position = uViewProjection * world;
}
)";
}

// Without shadows the map and its lookups are left out altogether: a software rasteriser runs
// every instruction of a shader, taken branch or not.
std::string litFragment(ShadowFilter filter) {
  const char* shadows = filter == ShadowFilter::None ? "#define SHADOWS 0\n"
                        : filter == ShadowFilter::Hard ? "#define SHADOWS 1\n#define SOFT 0\n"
                                                       : "#define SHADOWS 1\n#define SOFT 1\n";
  return header() + shadows + R"(
precision highp float;
precision highp sampler2DShadow;
in vec4 vWorld;
in vec4 vNormal;
flat in vec4 vColor;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uAmbientSky;     // display space
uniform vec3 uAmbientGround;  // display space
// Linear space, squared once on the CPU rather than per pixel.
uniform vec3 uSunLinear;
uniform vec3 uAmbientSkyLinear;
uniform vec3 uFogLinear;
uniform vec2 uFog;
out vec4 fragColor;

// Light adds up in linear space; colours come and go in display space (gamma 2 is close enough).
vec3 toLinear(vec3 c) { return c * c; }

#if SHADOWS
in vec3 vShadow;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec4 uCasterRect;     // the casters' bounds across the map (u, v min and max)
uniform float uCasterNearest; // and the depth nearest the light of any of them

float shadowLight() {
  vec3 p = vShadow;
  // Outside the casters' reach (which lies within the map) nothing can shade the point.
  if (p.z >= 1.0 || p.z <= uCasterNearest || p.x < uCasterRect.x || p.y < uCasterRect.y || p.x > uCasterRect.z || p.y > uCasterRect.w)
    return 1.0;
#if SOFT
  // Four filtered lookups on a turned square a texel across: sixteen texels weighed, so the edge
  // spreads over about three texels and the map's steps melt into it.
  const float T = 1.0 / float(SHADOW_MAP_SIZE);
  float light = 0.25 * (texture(uShadowMap, p + vec3(-0.75, -0.25, 0.0) * T) + texture(uShadowMap, p + vec3(0.25, -0.75, 0.0) * T) +
                        texture(uShadowMap, p + vec3(0.75, 0.25, 0.0) * T) + texture(uShadowMap, p + vec3(-0.25, 0.75, 0.0) * T));
#else
  // One filtered lookup: the four nearest texels compared and blended, an edge about a texel wide.
  float light = texture(uShadowMap, p);
#endif
  return mix(1.0, light, uShadowStrength);
}
#else
float shadowLight() { return 1.0; }
#endif

void main() {
  vec3 n = normalize(vNormal.xyz);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = uCameraPosition - vWorld.xyz;
  float eye2 = dot(toEye, toEye);
  float invDist = inversesqrt(eye2);
  vec3 v = toEye * invDist;
  vec3 l = -uLightDirection;
  vec3 albedo = toLinear(vColor.rgb);
  float smoothness = vWorld.w;

  float ndl = max(dot(n, l), 0.0);
  float lit = ndl > 0.0 ? shadowLight() : 1.0;  // faces turned away are dark already
  vec3 ambient = toLinear(mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5));
  vec3 sun = uSunLinear;
  vec3 h = normalize(l + v);
  float gloss = mix(8.0, 96.0, smoothness);
  // pow(x, g) as exp(g (x - 1)): one exponential instead of a logarithm and an exponential (the
  // software rasteriser evaluates both as polynomials), and the same peak and width where it shows.
  float highlight = exp2(gloss * 1.442695 * (max(dot(n, h), 0.0) - 1.0)) * smoothness * 0.6;
  float facing = 1.0 - max(dot(n, v), 0.0);
  facing *= facing;
  float rim = facing * facing * 0.25;

  vec3 color = albedo * (ambient + sun * ndl * lit) + sun * highlight * lit + uAmbientSkyLinear * rim;
  color = mix(color, albedo, vNormal.w);
  float fog = smoothstep(uFog.x, uFog.y, eye2 * invDist);
  color = mix(color, uFogLinear, fog);
  fragColor = vec4(sqrt(color), vColor.a);
}
)";
}

// The world position has to match litVertex for both kinds of item, or shadows would part from
// their casters. Normals and colours are left out, as only depth matters here.
std::string depthVertex(bool skinned) {
  return header() + (skinned ? SKINNING : "") + R"(
layout(location = ATTR_POSITION) in vec3 aPosition;
layout(location = ATTR_MODEL) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
)" + (skinned ? "  vec4 world = skinMatrix() * vec4(aPosition, 1.0);\n" : "  vec4 world = aModel * vec4(aPosition, 1.0);\n") +
         R"(
  gl_Position = uLightViewProjection * world;
}
)";
}

// No output is declared: the pipeline writes the depth by itself, so an empty main is enough.
std::string depthFragment() { return header() + "precision mediump float;\nvoid main() {}\n"; }

std::string skyVertex() {
  return header() + R"(
uniform vec2 uPolygon[5];  // where the sky can show: a convex polygon, drawn as a fan
out vec2 vNdc;
void main() {
  int k = gl_VertexID % 3;
  vec2 p = uPolygon[k == 0 ? 0 : gl_VertexID / 3 + k];
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // at the far plane
}
)";
}

std::string skyFragment() {
  return header() + R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  // Every pow is a logarithm and an exponential, and a software rasteriser runs both sides of a
  // branch: the two gradients share one of each, the sun's disc and glow one logarithm.
  float y = dir.y;
  float up = exp2(log2(max(abs(y), 1e-8)) * (y > 0.0 ? 0.55 : 0.35));
  vec3 c = mix(uSkyHorizon, y > 0.0 ? uSkyTop : uSkyBottom, up);
  float sunLog = log2(max(dot(dir, -uLightDirection), 1e-8));
  c += uLightColor * (exp2(sunLog * 400.0) * 0.6 + exp2(sunLog * 12.0) * 0.12);
  fragColor = vec4(c, 1.0);
}
)";
}

std::string quadVertex() {
  return header() + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
}

std::string quadFragment() {
  return header() + R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  // Discs fade to their rim; ribbons (u = 0) fade to their two edges.
  float r = length(vUv);
  float a = 1.0 - smoothstep(0.35, 1.0, r);
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";
}

std::string lineVertex() {
  return header() + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
}

std::string lineFragment() {
  return header() + R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";
}

// The overlay's two programs share one vertex layout: images and panels, and text from a
// distance-field atlas (a software rasteriser would pay for the text's work on every panel pixel).
std::string overlayVertex(bool text) {
  // Positions are pixels from the top left, hence the flipped y: on an 800 by 600 screen (0, 0)
  // becomes (-1, 1) and (400, 300) becomes (0, 0). For text, aGlyph.y is how far the outline
  // reaches below the glyph's 0.5 edge in the distance field, and 0 makes the outline transparent.
  return header() + (text ? "#define TEXT 1\n" : "#define TEXT 0\n") + R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in vec2 aGlyph;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
#if TEXT
out vec4 vOutlineColor;
out float vRimEdge;
#endif
void main() {
  vUv = aUv;
  vColor = aColor;
#if TEXT
  vOutlineColor = aGlyph.y > 0.0 ? aOutlineColor : vec4(0.0);
  vRimEdge = 0.5 - aGlyph.y;
#endif
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
}

std::string overlayFragment(bool text) {
  // Colour is not multiplied by alpha here, as it is for text, so the two need different blend
  // functions.
  if (!text)
    return header() + R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";
  // The field's change per pixel sets the edge width. With fwidth(d) = 0.1 the scale is about 7.1,
  // so d = 0.5 gives half coverage and d = 0.57 full. The floor of 0.004 bounds the scale at 125
  // where the field is flat. The rim gets only what the fill leaves, so their sum does not pass 1.
  return header() + R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutlineColor;
in float vRimEdge;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  // The glyph's distance field: 0.5 on its edge. The glyph lies over its outline, both from one lookup.
  float d = texture(uTexture, vUv).a;
  // Both edges are smoothsteps of one width: one reciprocal for the two.
  float scale = 0.5 / max(fwidth(d) * 0.7, 0.004);
  vec2 t = clamp((vec2(d) - vec2(0.5, vRimEdge)) * scale + 0.5, 0.0, 1.0);
  t = t * t * (3.0 - 2.0 * t);
  float fill = t.x * vColor.a;
  float rim = t.y * vOutlineColor.a * (1.0 - fill);
  // Premultiplied (the text draws blend with one for the source): no divide by the coverage.
  fragColor = vec4(vColor.rgb * fill + vOutlineColor.rgb * rim, fill + rim);
}
)";
}

std::string screenVertex() {
  return header() + R"(
void main() {
  // One triangle over the whole screen, at the far plane.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

// Edge smoothing on the finished frame, of the fast approximate kind cut to five lookups: the pixel and
// its neighbours above, below and to either side. Where their luminance spans little the pixel stays;
// across an edge it takes a share of its neighbours along the edge, the share that two bilinear samples
// a sixth of the span either way would give, without the samples (a software rasteriser pays four
// lookups for each).
std::string edgeSmoothFragment() {
  return header() + R"(
precision highp float;  // texel steps of a tall phone screen
uniform sampler2D uFrame;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uFrame, 0) - 1;
  vec3 c = texelFetch(uFrame, p, 0).rgb;
  vec3 n = texelFetch(uFrame, ivec2(p.x, min(p.y + 1, last.y)), 0).rgb;
  vec3 s = texelFetch(uFrame, ivec2(p.x, max(p.y - 1, 0)), 0).rgb;
  vec3 e = texelFetch(uFrame, ivec2(min(p.x + 1, last.x), p.y), 0).rgb;
  vec3 w = texelFetch(uFrame, ivec2(max(p.x - 1, 0), p.y), 0).rgb;
  float ln = luma(n), ls = luma(s), le = luma(e), lw = luma(w), lc = luma(c);
  float lo = min(lc, min(min(ln, ls), min(le, lw)));
  float hi = max(lc, max(max(ln, ls), max(le, lw)));
  // Along the edge is across the luminance gradient (le - lw, ln - ls): a step between rows blends a
  // pixel with its neighbours in the row.
  vec2 along = abs(vec2(ln - ls, le - lw));
  float reduce = max((ln + ls + le + lw) * 0.03125, 1.0 / 128.0);
  vec2 o = min(along / (min(along.x, along.y) + reduce), 4.0) * (1.0 / 6.0);
  o *= step(max(0.06, hi * 0.125), hi - lo);
  float wx = o.x * (1.0 - o.y) * 0.5, wy = o.y * (1.0 - o.x) * 0.5;
  fragColor = vec4(c + (e + w - 2.0 * c) * wx + (n + s - 2.0 * c) * wy, 1.0);
}
)";
}

std::string stretchFragment() {
  return header() + R"(
precision highp float;
uniform sampler2D uFrame;
uniform vec2 uWindowStep;  // 1 / window size
out vec4 fragColor;
void main() { fragColor = vec4(texture(uFrame, gl_FragCoord.xy * uWindowStep).rgb, 1.0); }
)";
}

}  // namespace engine::gl
