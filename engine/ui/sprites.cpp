#include "engine/ui/sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>

namespace engine {

namespace {

// Signed distances in pixels (negative inside), y down like the texture rows.
float roundBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
  // q measures from the centre of the corner's arc. With half 62 and radius 40, a point 62 right
  // of the centre gives q = (40, -22) and 40 + 0 - 40 = 0, the edge; the centre itself gives 0 -
  // 22 - 40 = -62. radius must not exceed the smaller half.
  const glm::vec2 q = glm::abs(p - centre) - half + radius;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float circle(glm::vec2 p, glm::vec2 centre, float r) { return glm::length(p - centre) - r; }
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
  const glm::vec2 pa = p - a, ba = b - a;
  // The nearest point of the segment, as a fraction from a to b; clamping rounds the ends. a and b
  // must differ, or this divides by zero.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}
float star5(glm::vec2 p, glm::vec2 centre, float r, float inner) {  // a five-pointed star, tip up
  p = p - centre;
  p.y = -p.y;
  const glm::vec2 k1(0.809016994375f, -0.587785252292f), k2(-k1.x, k1.y);
  p.x = std::abs(p.x);
  // Two reflections fold the plane onto one half of the top arm, so a single edge stands for all
  // ten.
  p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
  p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
  p.x = std::abs(p.x);
  p.y -= r;
  // The edge from the tip to the notch: at h = r it ends inner * r from the centre, 18.9 pixels
  // for the coin's star of 42 and 0.45.
  const glm::vec2 ba = inner * glm::vec2(-k1.y, k1.x) - glm::vec2(0, 1);
  const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
  return glm::length(p - ba * h) * (p.y * ba.x - p.x * ba.y > 0 ? 1.0f : -1.0f);
}

using Field = std::function<float(glm::vec2)>;

// The rows a painting touches: all of them, or one band when a picture is painted a band at a time
// (every pixel takes the same layers in the same order either way).
constexpr int kBandRows = 64;  // the last band takes every row from (kBuiltinSpriteBands - 1) * kBandRows on
thread_local int bandFirst = 0, bandEnd = 1 << 30;

// A picture painted in layers, back to front, with premultiplied colour.
struct Picture {
  int w, h;
  std::vector<glm::vec4> px;
  glm::vec3 bleed;  // colour given to fully transparent pixels, so that filtering leaves no dark fringe

  Picture(int width, int height, glm::vec3 edge = glm::vec3(1)) : w(width), h(height), px(width * height, glm::vec4(0)), bleed(edge) {}

  void layer(const Field& d, glm::vec4 c, float soft = 1.0f) {
    for (int y = bandFirst; y < std::min(h, bandEnd); ++y)
      for (int x = 0; x < w; ++x) {
        const float cover = std::clamp(0.5f - d(glm::vec2(x + 0.5f, y + 0.5f)) / soft, 0.0f, 1.0f);
        if (cover <= 0) continue;
        const float a = c.a * cover;
        glm::vec4& dst = px[y * w + x];
        dst = glm::vec4(glm::vec3(c) * a, a) + dst * (1 - a);
      }
  }
  // A blurred copy of a shape: the drop shadow under panels and buttons.
  void shadow(const Field& d, float blur, float alpha) {
    for (int y = bandFirst; y < std::min(h, bandEnd); ++y)
      for (int x = 0; x < w; ++x) {
        const float t = std::clamp(0.5f - d(glm::vec2(x + 0.5f, y + 0.5f)) / (2 * blur), 0.0f, 1.0f);
        const float a = alpha * t * t * (3 - 2 * t);
        glm::vec4& dst = px[y * w + x];
        dst = glm::vec4(0, 0, 0, a) + dst * (1 - a);
      }
  }
  // A shape with a dark rim: icons stay readable on any background.
  void outlined(const Field& d, glm::vec4 fill, glm::vec4 rim, float width) {
    layer([&](glm::vec2 p) { return d(p) - width; }, rim);
    layer(d, fill);
  }
  OverlayTexture texture() const {
    OverlayTexture t{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4), true};
    for (std::size_t i = 0; i < px.size(); ++i) {
      const glm::vec4 c = px[i];
      const glm::vec3 rgb = c.a > 1e-4f ? glm::vec3(c) / c.a : bleed;
      for (int k = 0; k < 3; ++k) t.rgba[i * 4 + k] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[k], 0.0f, 1.0f) * 255));
      t.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
    return t;
  }
};

struct Painted {
  OverlayTexture texture;
  Sprite sprite;
};

// Whether every pixel of the texture between the borders (left, bottom, right, top) is opaque.
bool opaqueBetween(const OverlayTexture& t, glm::vec4 border) {
  const auto x0 = static_cast<int>(border.x), x1 = t.width - static_cast<int>(border.z);
  // Rows run from the top, so the top border (w) gives the first row and the bottom border (y) the
  // end.
  const auto y0 = static_cast<int>(border.w), y1 = t.height - static_cast<int>(border.y);
  if (x0 >= x1 || y0 >= y1) return false;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4 + 3] != 255)
        return false;
  return true;
}

Painted make(const Picture& pic, glm::vec4 border = glm::vec4(0)) {
  Sprite s;
  s.size = glm::vec2(pic.w, pic.h);
  s.border = border;
  OverlayTexture t = pic.texture();
  // Tested on the finished bytes, since Image relies on it to report a rectangle that hides what
  // lies under it.
  s.opaqueCenter = border != glm::vec4(0) && opaqueBetween(t, border);
  return {std::move(t), s};
}

Painted panel() {
  Picture p(160, 160);
  // The box spans 18 to 142 and its corners end at 58, inside the 62 pixel border, so they are
  // never stretched. The shadow reaches 80 + 6 + 62 + 10 = 158, still within the 160.
  const glm::vec2 c(80, 80), half(62, 62);
  p.shadow([&](glm::vec2 q) { return roundBox(q, c + glm::vec2(0, 6), half, 40); }, 10, 0.35f);
  p.layer([&](glm::vec2 q) { return roundBox(q, c, half, 40); }, glm::vec4(1));
  return make(p, glm::vec4(62));
}

Painted button() {
  Picture p(160, 160);
  const glm::vec2 c(80, 76), half(62, 56);
  p.shadow([&](glm::vec2 q) { return roundBox(q, c + glm::vec2(0, 14), half, 38); }, 9, 0.4f);
  // The darker copy 9 pixels lower shows below the face as a lip.
  p.layer([&](glm::vec2 q) { return roundBox(q, c + glm::vec2(0, 9), half, 38); }, glm::vec4(0.62f, 0.62f, 0.62f, 1));
  p.layer([&](glm::vec2 q) { return roundBox(q, c, half, 38); }, glm::vec4(0.9f, 0.9f, 0.9f, 1));
  // A gloss over the upper half of the face: the tint shows it as a lighter band.
  p.layer([&](glm::vec2 q) { return std::max(roundBox(q, c, half - 6.0f, 32), q.y - c.y + 4); }, glm::vec4(1, 1, 1, 0.9f), 6);
  // The face's lower corners start at row 132 - 38 = 94. A bottom border of 72 begins at 88 and
  // holds them; one of 62 would begin at 98 and let them stretch.
  return make(p, glm::vec4(62, 72, 62, 62));
}

Painted roundedRect() {
  Picture p(96, 96);
  p.layer([](glm::vec2 q) { return roundBox(q, {48, 48}, {47, 47}, 28); }, glm::vec4(1));
  return make(p, glm::vec4(32));
}

Painted bar() {
  Picture p(96, 64);
  p.layer([](glm::vec2 q) { return roundBox(q, {48, 32}, {47, 31}, 31); }, glm::vec4(1));
  // Borders of 32 above and below use up all 64 rows, so no middle row remains and opaqueCenter is
  // false.
  return make(p, glm::vec4(32));
}

Painted disc() {
  Picture p(128, 128);
  p.layer([](glm::vec2 q) { return circle(q, {64, 64}, 62); }, glm::vec4(1));
  return make(p);
}

Painted ring() {
  Picture p(128, 128);
  // The distance to a circle of 54, made absolute and less 8, is a band from 46 to 62 pixels.
  p.layer([](glm::vec2 q) { return std::abs(circle(q, {64, 64}, 54)) - 8; }, glm::vec4(1));
  return make(p);
}

Painted softShadow() {
  Picture p(128, 128, glm::vec3(0));
  p.shadow([](glm::vec2 q) { return roundBox(q, {64, 64}, {36, 36}, 20); }, 14, 0.6f);
  return make(p, glm::vec4(56));
}

// Darker copies a few pixels lower give the disc and the star their thickness. The shine is a disc
// of 78 minus one of 80 moved right and down, which leaves a crescent.
Painted coin() {
  Picture p(192, 192, glm::vec3(0.95f, 0.7f, 0.15f));
  const glm::vec2 c(96, 92);
  p.shadow([&](glm::vec2 q) { return circle(q, c + glm::vec2(0, 8), 82); }, 6, 0.35f);
  p.layer([&](glm::vec2 q) { return circle(q, c + glm::vec2(0, 5), 84); }, glm::vec4(0.78f, 0.45f, 0.05f, 1));
  p.layer([&](glm::vec2 q) { return circle(q, c, 84); }, glm::vec4(1.0f, 0.72f, 0.12f, 1));
  p.layer([&](glm::vec2 q) { return circle(q, c, 66); }, glm::vec4(1.0f, 0.84f, 0.25f, 1));
  p.layer([&](glm::vec2 q) { return std::abs(circle(q, c, 66)) - 2.5f; }, glm::vec4(0.85f, 0.55f, 0.08f, 1));
  p.layer([&](glm::vec2 q) { return star5(q, c + glm::vec2(0, 4), 42, 0.45f); }, glm::vec4(0.85f, 0.55f, 0.08f, 1));
  p.layer([&](glm::vec2 q) { return star5(q, c, 42, 0.45f); }, glm::vec4(1.0f, 0.95f, 0.62f, 1));
  // Shine on the upper left.
  p.layer([&](glm::vec2 q) { return std::max(circle(q, c, 78), -circle(q, c + glm::vec2(14, 14), 80)); },
          glm::vec4(1, 1, 1, 0.45f), 3);
  return make(p);
}

Painted hand() {
  Picture p(192, 192, glm::vec3(1.0f, 0.82f, 0.66f));
  const glm::vec4 skin(1.0f, 0.84f, 0.7f, 1), rim(0.36f, 0.2f, 0.12f, 1), cuff(0.2f, 0.55f, 1.0f, 1);
  // The index finger points up from the thumb side of a fist; the other fingers curl to the right.
  auto finger = [](glm::vec2 q) { return segment(q, {96, 22}, {96, 118}, 16); };
  auto palm = [](glm::vec2 q) { return roundBox(q, {122, 134}, {36, 34}, 18); };
  auto curled = [](glm::vec2 q, float y) { return segment(q, {112, y}, {150, y}, 12); };
  auto thumb = [](glm::vec2 q) { return segment(q, {88, 156}, {128, 134}, 13); };
  // The union of the parts, for one shadow; shadowing each part would darken the overlaps.
  auto whole = [&](glm::vec2 q) {
    float d = std::min({finger(q), palm(q), thumb(q)});
    for (float y : {108.0f, 130.0f, 152.0f}) d = std::min(d, curled(q, y));
    return d;
  };
  p.shadow([&](glm::vec2 q) { return whole(q - glm::vec2(6, 8)); }, 6, 0.3f);
  p.outlined([](glm::vec2 q) { return roundBox(q, {124, 176}, {32, 12}, 6); }, cuff, rim, 5);
  // Each part brings its own rim, so order matters: a later part covers the rims of earlier ones
  // where they meet, and the thumb ends up over the finger.
  p.outlined(palm, skin, rim, 5);
  for (float y : {108.0f, 130.0f, 152.0f}) p.outlined([&](glm::vec2 q) { return curled(q, y); }, skin, rim, 4);
  p.outlined(finger, skin, rim, 5);
  p.outlined(thumb, skin, rim, 4);
  p.layer([](glm::vec2 q) { return roundBox(q, {96, 22}, {8, 7}, 6); }, glm::vec4(1.0f, 0.93f, 0.88f, 1));
  return make(p);
}

// The phone of the vibration switch, with waves on both sides (on) or struck through (off).
Painted phone(bool on) {
  Picture p(192, 192);
  const glm::vec2 c(96, 96);
  const glm::vec4 body = on ? glm::vec4(1) : glm::vec4(0.82f, 0.82f, 0.85f, 1);
  const glm::vec4 screen = on ? glm::vec4(0.3f, 0.72f, 1.0f, 1) : glm::vec4(0.55f, 0.57f, 0.62f, 1);
  const glm::vec4 rim(0.12f, 0.16f, 0.28f, 1);
  auto shape = [&](glm::vec2 q) {
    float d = roundBox(q, c, {30, 52}, 12);
    if (!on) return d;
    for (float side : {-1.0f, 1.0f})
      for (float r : {50.0f, 68.0f}) {
        const glm::vec2 v = q - c;
        const float arc = std::abs(glm::length(v) - r) - 5;
        // 1.22 is about the length of (1, 0.7); dividing by it gives pixels, so the rim is about
        // as wide at the arc's ends as along it.
        const float cone = (std::abs(v.y) - 0.7f * side * v.x) / 1.22f;  // within 35 degrees of the side
        d = std::min(d, std::max(arc, cone));
      }
    return d;
  };
  p.shadow([&](glm::vec2 q) { return shape(q - glm::vec2(0, 6)); }, 6, 0.35f);
  p.outlined(shape, body, rim, 5);
  p.layer([&](glm::vec2 q) { return roundBox(q, c - glm::vec2(0, 4), {22, 40}, 6); }, screen);
  if (!on) p.outlined([](glm::vec2 q) { return segment(q, {48, 40}, {144, 152}, 9); }, glm::vec4(1, 0.25f, 0.25f, 1), glm::vec4(1), 5);
  return make(p);
}

// The speaker of the sound switch, with waves to its right (on) or struck through (off), drawn like
// the phone beside it.
Painted speaker(bool on) {
  Picture p(192, 192);
  const glm::vec4 body = on ? glm::vec4(1) : glm::vec4(0.82f, 0.82f, 0.85f, 1);
  const glm::vec4 grille = on ? glm::vec4(0.3f, 0.72f, 1.0f, 1) : glm::vec4(0.55f, 0.57f, 0.62f, 1);
  const glm::vec4 rim(0.12f, 0.16f, 0.28f, 1);
  const float x0 = on ? 40 : 58;  // off, without waves, it stands in the middle
  auto cone = [x0](glm::vec2 q) {  // the flare: a quad from the box's side out to a tall mouth
    const glm::vec2 a(x0 + 26, 78), b(x0 + 26, 114), c(x0 + 66, 150), d(x0 + 66, 42);
    auto edge = [&](glm::vec2 e0, glm::vec2 e1) {
      const glm::vec2 n = glm::normalize(glm::vec2(e1.y - e0.y, e0.x - e1.x));
      return glm::dot(q - e0, n);
    };
    return std::max({edge(a, d), edge(d, c), edge(c, b), edge(b, a)}) - 4;
  };
  auto shape = [&](glm::vec2 q) {
    float d = std::min(roundBox(q, {x0 + 14, 96}, {16, 22}, 6), cone(q));
    if (!on) return d;
    const glm::vec2 v = q - glm::vec2(x0 + 70, 96);
    for (float r : {26.0f, 46.0f}) {
      const float arc = std::abs(glm::length(v) - r) - 5;
      const float wedge = (std::abs(v.y) - 0.9f * v.x) / 1.35f;  // within 42 degrees of the right
      d = std::min(d, std::max(arc, wedge));
    }
    return d;
  };
  p.shadow([&](glm::vec2 q) { return shape(q - glm::vec2(0, 6)); }, 6, 0.35f);
  p.outlined(shape, body, rim, 5);
  p.layer([&](glm::vec2 q) { return roundBox(q, {x0 + 14, 96}, {8, 13}, 4); }, grille);
  if (!on) p.outlined([](glm::vec2 q) { return segment(q, {48, 40}, {144, 152}, 9); }, glm::vec4(1, 0.25f, 0.25f, 1), glm::vec4(1), 5);
  return make(p);
}

// A circular arrow: an open ring with an arrowhead at its upper end, pointing clockwise.
Painted restart() {
  Picture p(160, 160);
  const glm::vec2 c(80, 84);
  constexpr float r = 48, width = 11;
  auto arc = [&](glm::vec2 q) {
    const glm::vec2 v = q - c;
    const float ring = std::abs(glm::length(v) - r) - width;
    // The gap: the sector between 12 o'clock and about 2 o'clock.
    const bool inGap = v.y < 0 && v.x > 0 && std::atan2(v.x, -v.y) < 1.0f;
    // 6 keeps the gap empty in the shadow too, which fades to zero 5 pixels outside a shape; a
    // larger blur needs a larger value.
    return inGap ? std::max(ring, 6.0f) : ring;
  };
  auto head = [&](glm::vec2 q) {  // a triangle on the ring at 12 o'clock, tip to the right
    const glm::vec2 a(c.x - 6, c.y - r - 30), b(c.x - 6, c.y - r + 30), tip(c.x + 30, c.y - r);
    auto edge = [&](glm::vec2 e0, glm::vec2 e1) {
      const glm::vec2 n = glm::normalize(glm::vec2(e1.y - e0.y, e0.x - e1.x));
      return glm::dot(q - e0, n);
    };
    return std::max({edge(a, b), edge(b, tip), edge(tip, a)});
  };
  auto shape = [&](glm::vec2 q) { return std::min(arc(q), head(q)); };
  p.shadow([&](glm::vec2 q) { return shape(q - glm::vec2(0, 5)); }, 5, 0.3f);
  p.layer(shape, glm::vec4(1));
  return make(p);
}

Painted phoneOn() { return phone(true); }
Painted phoneOff() { return phone(false); }
Painted speakerOn() { return speaker(true); }
Painted speakerOff() { return speaker(false); }

// In the order of BuiltinSprites.
constexpr Painted (*kPainters[kBuiltinSpriteCount])() = {panel, button,  bar,     roundedRect, disc,      ring,
                                                           softShadow, coin, hand, phoneOn, phoneOff, restart, speakerOn, speakerOff};

// Painted once per process, each band when first asked for: the pictures never change, and every
// engine (each test) asks again.
struct Pictures {
  std::mutex lock;
  std::optional<Painted> picture[kBuiltinSpriteCount];  // the bands painted so far, in place
  bool banded[kBuiltinSpriteCount][kBuiltinSpriteBands] = {};
};

Pictures& pictures() {
  static Pictures p;
  return p;
}

void paintBand(Pictures& p, std::size_t index, std::size_t band) {
  if (p.banded[index][band]) return;
  p.banded[index][band] = true;
  const int first = static_cast<int>(band) * kBandRows;
  bandFirst = first;
  bandEnd = band + 1 == kBuiltinSpriteBands ? 1 << 30 : first + kBandRows;
  Painted painted = kPainters[index]();
  bandFirst = 0;
  bandEnd = 1 << 30;
  if (!p.picture[index]) {
    p.picture[index] = std::move(painted);
  } else {
    OverlayTexture& whole = p.picture[index]->texture;
    const std::size_t row = static_cast<std::size_t>(whole.width) * 4;
    const std::size_t from = std::min(static_cast<std::size_t>(first) * row, whole.rgba.size());
    const std::size_t to = band + 1 == kBuiltinSpriteBands ? whole.rgba.size() : std::min(from + kBandRows * row, whole.rgba.size());
    std::copy(painted.texture.rgba.begin() + static_cast<std::ptrdiff_t>(from),
              painted.texture.rgba.begin() + static_cast<std::ptrdiff_t>(to), whole.rgba.begin() + static_cast<std::ptrdiff_t>(from));
  }
  for (bool done : p.banded[index])
    if (!done) return;
  Painted& whole = *p.picture[index];
  whole.sprite.opaqueCenter = whole.sprite.border != glm::vec4(0) && opaqueBetween(whole.texture, whole.sprite.border);
}

const Painted& painted(std::size_t index) {
  Pictures& p = pictures();
  const std::lock_guard<std::mutex> hold(p.lock);
  for (std::size_t band = 0; band < kBuiltinSpriteBands; ++band) paintBand(p, index, band);
  return *p.picture[index];
}

}  // namespace

void paintBuiltinSpriteBand(std::size_t index, std::size_t band) {
  Pictures& p = pictures();
  const std::lock_guard<std::mutex> hold(p.lock);
  paintBand(p, index, band);
}

BuiltinSprites paintBuiltinSprites(const std::function<TextureId(OverlayTexture)>& addTexture) {
  std::vector<Sprite> s;
  for (std::size_t i = 0; i < kBuiltinSpriteCount; ++i) {
    const Painted& p = painted(i);
    s.push_back(p.sprite);
    s.back().texture = addTexture(p.texture);
  }
  return BuiltinSprites{s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13]};
}

}  // namespace engine
