// The battle's pictures of the sample tree, drawn here: the frames of the
// combatants' parts and of the status marks (named frames for the lists under
// data/acf), backgrounds 1 and 18 (with its front picture), the dusk glow
// of background 19 and a placeholder of the status icons' picture, all in
// DATA\GRP.PAK.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "media/image.h"
#include "tools/acf.h"
#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

// An 8-bit frame being drawn; shapes are sampled at pixel centres.
struct Canvas {
  ToolAcfFrame f;
  Canvas(int w, int h, int hotX, int hotY) { f = {w, h, hotX, hotY, std::vector<uint8_t>(size_t(w) * h, 0)}; }
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < f.width && y < f.height) f.pixels[size_t(y) * f.width + x] = c;
  }
  uint8_t At(int x, int y) const {
    return x >= 0 && y >= 0 && x < f.width && y < f.height ? f.pixels[size_t(y) * f.width + x] : 0;
  }
  void Shape(const std::function<bool(double, double)>& inside, uint8_t c) {
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (inside(x + 0.5, y + 0.5)) Set(x, y, c);
  }
  void Ellipse(double cx, double cy, double rx, double ry, uint8_t c) {
    Shape([=](double x, double y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; },
          c);
  }
  void Rect(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
  // Rings the drawn pixels with colour c.
  void Outline(uint8_t c) {
    const Canvas copy = *this;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (!copy.At(x, y) && (copy.At(x - 1, y) || copy.At(x + 1, y) || copy.At(x, y - 1) || copy.At(x, y + 1)))
          Set(x, y, c);
  }
};

// A combatant's body, 40x64, hot spot between the feet (colours: 1 outline,
// 2 skin, 3 hair, 4 clothes, 5 clothes shade, 6 sash). bob lifts the body by
// a pixel for the breathing frame.
ToolAcfFrame Body(int bob) {
  Canvas p(40, 64, 20, 62);
  const int top = 4 - bob;
  p.Rect(14, 44, 17, 61, 5);  // legs
  p.Rect(22, 44, 25, 61, 5);
  for (int y = top + 18; y <= 48; ++y) {  // a robe widening to the hem
    const int half = 7 + (y - top - 18) / 5;
    p.Rect(20 - half, y, 19 + half, y, 4);
  }
  p.Rect(12, top + 32, 27, top + 34, 6);
  p.Rect(8, top + 20, 10, top + 36, 5);  // arms
  p.Rect(29, top + 20, 31, top + 36, 5);
  p.Ellipse(20, top + 10, 8, 9, 2);  // head with its hair
  p.Shape([=](double x, double y) { return std::hypot(x - 20, y - top - 10) <= 9 && y < top + 8 + 0.3 * (x - 20); }, 3);
  p.Set(16, top + 11, 1);
  p.Set(17, top + 11, 1);
  p.Outline(1);
  return p.f;
}

// The same body fallen, lying on its back with the head to the right, 64x20,
// hot spot on the ground under its middle.
ToolAcfFrame Fallen() {
  Canvas p(64, 20, 32, 19);
  p.Rect(6, 10, 21, 12, 5);  // legs
  p.Rect(6, 14, 21, 16, 5);
  for (int x = 20; x <= 44; ++x) {  // the robe, widest at the hem
    const int half = 5 - (x - 20) / 8;
    p.Rect(x, 12 - half, x, 12 + half, 4);
  }
  p.Rect(36, 8, 38, 16, 6);
  p.Rect(26, 17, 42, 18, 5);  // an arm along the side
  p.Ellipse(52, 11, 8, 7, 2);
  p.Shape([](double x, double y) { return std::hypot(x - 52, y - 11) <= 8 && x > 55 - 0.3 * (y - 11); }, 3);
  p.Set(50, 7, 1);  // closed eyes
  p.Set(50, 8, 1);
  p.Outline(1);
  return p.f;
}

// A blade held forward, 32x32 (colour 7 steel, 8 glint), drawn added.
ToolAcfFrame Blade(int k) {
  Canvas p(32, 32, 4 - k, 40);
  for (int i = 0; i < 26; ++i) {
    p.Set(4 + i, 26 - i, 7);
    p.Set(5 + i, 26 - i, 7);
  }
  p.Set(16 + 4 * k, 14 - 4 * k, 8);
  return p.f;
}

// The blade dropped on the ground beside a fallen member, 32x4.
ToolAcfFrame BladeFallen() {
  Canvas p(32, 4, 40, 3);
  p.Rect(2, 1, 29, 2, 7);
  p.Set(16, 1, 8);
  return p.f;
}

// A faint aura around the body, 48x72 (colour 9), drawn added or subtracted.
ToolAcfFrame Aura(int k) {
  Canvas p(48, 72, 24, 66);
  p.Shape(
      [=](double x, double y) {
        const double d = std::hypot((x - 24) / 22, (y - 36) / 34);
        return d <= 1 && d > 0.82 - 0.06 * k;
      },
      9);
  return p.f;
}

// The sample enemies, facing right, hot spot at the feet: a dog, a monkey and
// a snake (1 outline, 2 body, 3 shade, 4 eye).
ToolAcfFrame Dog(int k) {
  Canvas p(56, 40, 28, 38);
  p.Ellipse(26, 20 - k, 16, 8, 2);
  p.Ellipse(44, 14 - k, 8, 7, 2);
  p.Rect(50, 15 - k, 55, 18 - k, 3);
  for (int leg : {14, 20, 32, 38}) p.Rect(leg, 26 - k, leg + 2, 37, 3);
  p.Rect(6, 14 - k - k, 10, 17 - k, 3);
  p.Set(46, 12 - k, 4);
  p.Outline(1);
  return p.f;
}

ToolAcfFrame Monkey(int k) {
  Canvas p(40, 52, 20, 50);
  p.Ellipse(20, 30, 10, 13 - k, 2);
  p.Ellipse(20, 12 + k, 8, 8, 2);
  p.Ellipse(20, 14 + k, 5, 4, 3);
  p.Rect(8, 22 + 2 * k, 10, 36, 3);
  p.Rect(30, 22 - 2 * k, 32, 36, 3);
  p.Rect(13, 40, 16, 49, 3);
  p.Rect(24, 40, 27, 49, 3);
  p.Set(17, 11 + k, 4);
  p.Set(23, 11 + k, 4);
  p.Outline(1);
  return p.f;
}

ToolAcfFrame Snake(int k) {
  Canvas p(56, 32, 28, 30);
  p.Shape(
      [=](double x, double y) {
        const double centre = 22 + 4 * std::sin((x + 6 * k) / 6);
        return x > 4 && x < 46 && std::abs(y - centre) < 3.5 - x / 30;
      },
      2);
  p.Ellipse(48, 14 + 2 * k, 7, 5, 2);
  p.Ellipse(48, 16 + 2 * k, 5, 2, 3);
  p.Set(50, 12 + 2 * k, 4);
  p.Outline(1);
  return p.f;
}

// Status marks over a combatant, 16x16 (colour 1 outline, 2 mark).
ToolAcfFrame Mark(const std::string& kind, int k) {
  Canvas p(16, 16, 8, 16);
  if (kind == "bubble") {
    p.Ellipse(5, 11 - 3 * k, 3, 3, 2);
    p.Ellipse(11, 8 - 2 * k, 2, 2, 2);
  } else if (kind == "z") {
    p.Rect(3, 3 + k, 11, 4 + k, 2);
    for (int i = 0; i < 8; ++i) p.Set(11 - i, 5 + k + i, 2);
    p.Rect(3, 12 + k, 11, 13 + k, 2);
  } else if (kind == "spark") {
    for (int i = 0; i < 12; ++i) p.Set(3 + i, i % 4 < 2 ? 4 + i / 2 + k : 8 - i / 4 + k, 2);
  } else if (kind == "star") {
    p.Shape(
        [=](double x, double y) {
          const double a = std::atan2(y - 8, x - 8) + k * 0.6, d = std::hypot(x - 8, y - 8);
          return d < 3 + 3 * std::abs(std::cos(2.5 * a));
        },
        2);
  } else if (kind == "mute") {
    p.Ellipse(8, 8, 6, 6, 2);
    p.Ellipse(8, 8, 4, 4, 0);
    for (int i = 0; i < 10; ++i) p.Set(3 + i, 3 + i, 2);
  } else if (kind == "up" || kind == "down") {
    const bool up = kind == "up";
    for (int i = 0; i < 6; ++i)
      p.Rect(8 - i, (up ? 2 : 13) + (up ? i : -i) - k, 7 + i, (up ? 2 : 13) + (up ? i : -i) - k, 2);
    p.Rect(6, up ? 8 - k : 3 - k, 9, up ? 13 - k : 8 - k, 2);
  }
  p.Outline(1);
  return p.f;
}

// Background 1: a sky over a meadow with far hills, 576x336 (the battle view).
GfxImage* Meadow() {
  constexpr int w = 576, h = 336;
  uint8_t rgbx[256][4] = {};
  auto colour = [&](int i, int r, int g, int b) {
    rgbx[i][0] = static_cast<uint8_t>(r);
    rgbx[i][1] = static_cast<uint8_t>(g);
    rgbx[i][2] = static_cast<uint8_t>(b);
  };
  for (int i = 0; i < 16; ++i) colour(1 + i, 96 + 6 * i, 144 + 5 * i, 232 - 2 * i);  // sky, darker above
  for (int i = 0; i < 8; ++i) colour(17 + i, 64 + 8 * i, 120 + 6 * i, 72 + 4 * i);   // hills
  for (int i = 0; i < 8; ++i) colour(25 + i, 56 + 10 * i, 136 + 8 * i, 48 + 4 * i);  // grass
  colour(33, 248, 248, 240);                                                         // clouds
  GfxImage* image = GfxCreateImage(w, h, &rgbx[0][0]);
  if (!image) return nullptr;
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double hill = 150 - 24 * std::sin(x / 70.0) - 12 * std::sin(x / 23.0 + 1);
      uint8_t c;
      if (y > 190) {
        c = static_cast<uint8_t>(25 + std::min(7, (y - 190) / 18 + ((x * 7 + y * 13) % 11 == 0)));
      } else if (y > hill) {
        c = static_cast<uint8_t>(17 + std::min(7.0, (y - hill) / 6));
      } else {
        c = static_cast<uint8_t>(1 + std::min(15, y / 10));
        const double cloud =
            std::hypot((x - 140) / 60.0, (y - 50) / 14.0) * std::hypot((x - 420) / 80.0, (y - 80) / 12.0);
        if (cloud < 1.2) c = 33;
      }
      image->Pixels[size_t(y) * w + x] = c;
    }
  return image;
}

// A picture of the given size whose palette set() fills, all index 0.
GfxImage* NewPicture(int w, int h, const std::function<void(uint8_t (*)[4])>& set) {
  uint8_t rgbx[256][4] = {};
  set(rgbx);
  GfxImage* image = GfxCreateImage(w, h, &rgbx[0][0]);
  if (image) std::memcpy(image->Palette, rgbx, sizeof rgbx);
  return image;
}

void SetColour(uint8_t (*rgbx)[4], int i, int r, int g, int b) {
  rgbx[i][0] = static_cast<uint8_t>(r);
  rgbx[i][1] = static_cast<uint8_t>(g);
  rgbx[i][2] = static_cast<uint8_t>(b);
}

// Background 18: a mountain road at dusk, 576x336.
GfxImage* MountainRoad() {
  constexpr int w = 576, h = 336;
  GfxImage* image = NewPicture(w, h, [](uint8_t(*c)[4]) {
    for (int i = 0; i < 16; ++i) SetColour(c, 1 + i, 200 - 6 * i, 120 + 2 * i, 96 + 8 * i);    // sky, warm below
    for (int i = 0; i < 6; ++i) SetColour(c, 17 + i, 72 + 6 * i, 64 + 6 * i, 96 + 4 * i);      // far ridges
    for (int i = 0; i < 6; ++i) SetColour(c, 23 + i, 64 + 8 * i, 96 + 8 * i, 48 + 4 * i);      // slopes
    for (int i = 0; i < 4; ++i) SetColour(c, 29 + i, 152 + 12 * i, 120 + 10 * i, 80 + 8 * i);  // road
  });
  if (!image) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double ridge = 120 - 40 * std::abs(std::sin(x / 110.0)) - 10 * std::sin(x / 17.0);
      const double road = std::abs(x - 288 - (y - 336) * 0.6);
      uint8_t c;
      if (y > 200 && road < (y - 180) * 1.1)
        c = static_cast<uint8_t>(29 + std::min(3, (y - 200) / 36));
      else if (y > 180)
        c = static_cast<uint8_t>(23 + std::min(5, (y - 180) / 26 + ((x * 5 + y * 11) % 13 == 0)));
      else if (y > ridge)
        c = static_cast<uint8_t>(17 + std::min(5.0, (y - ridge) / 12));
      else
        c = static_cast<uint8_t>(1 + std::min(15, 15 - y / 9));
      image->Pixels[size_t(y) * w + x] = c;
    }
  return image;
}

// Its front picture: pine boughs reaching in from the upper corners over the
// combatants, and grass tufts along the bottom; clear elsewhere (index 0).
// Each bough is a tapering spray of needles round a brown branch, its edge
// ragged, so that the sky shows between the sprays.
GfxImage* MountainRoadFront() {
  constexpr int w = 576, h = 336;
  GfxImage* image = NewPicture(w, h, [](uint8_t(*c)[4]) {
    SetColour(c, 1, 24, 48, 32);   // needles in shade
    SetColour(c, 2, 40, 72, 40);   // needles
    SetColour(c, 3, 72, 52, 32);   // branch
    SetColour(c, 4, 72, 112, 56);  // needles in the light
  });
  if (!image) return nullptr;
  struct Bough {
    double x0, y0, x1, y1, r0, r1;  // from the corner (thick) to the tip (thin)
  };
  static const Bough kBoughs[] = {
      {-12, 6, 150, 34, 20, 7}, {-12, 46, 104, 92, 18, 6}, {24, -12, 92, 52, 14, 6}, {-8, 96, 46, 128, 12, 5}};
  auto hash = [](int x, int y) {
    return (static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u) >> 27;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int mx = x < w / 2 ? x : w - 1 - x;  // the right corner mirrors the left
      uint8_t c = 0;
      for (const Bough& b : kBoughs) {
        const double dx = b.x1 - b.x0, dy = b.y1 - b.y0;
        const double t = std::clamp(((mx - b.x0) * dx + (y - b.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double d = std::hypot(mx - (b.x0 + t * dx), y - (b.y0 + t * dy));
        const double r = b.r0 + (b.r1 - b.r0) * t + static_cast<double>(hash(mx / 3, y / 3) % 7) - 3;
        if (d < 1.6 && t < 0.9) {
          c = 3;
          break;
        }
        if (d < r && (mx + 2 * y + static_cast<int>(hash(mx, y) % 3)) % 6 != 0)
          c = (mx * 3 + y) % 11 < 2 ? 4 : (mx + y) % 5 == 0 || d > r - 3 ? 1 : 2;
      }
      if (y > 316 && (x * 13 % 29) < 8 && y > 336 - (x * 7 % 19)) c = 2;
      image->Pixels[size_t(y) * w + x] = c;
    }
  return image;
}

// Background 19: no place but a dusk glow, deep violet above and crimson
// below, that the grass snake's attacks blend over whatever battle it is in.
GfxImage* DuskGlow() {
  constexpr int w = 576, h = 336;
  GfxImage* image = NewPicture(w, h, [](uint8_t(*c)[4]) {
    for (int i = 0; i < 16; ++i) SetColour(c, 1 + i, 48 + 8 * i, 24 + i, 96 - 3 * i);
  });
  if (!image) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->Pixels[size_t(y) * w + x] = static_cast<uint8_t>(1 + std::min(15, y / 21));
  return image;
}

// A placeholder of the battle's status icons' picture, a framed strip. The
// interface sheet is the party screens' step's, the result window's picture
// the result pieces' step's.
GfxImage* Placeholder(int w, int h, int border) {
  GfxImage* image = NewPicture(w, h, [](uint8_t(*c)[4]) {
    SetColour(c, 1, 232, 200, 96);
    SetColour(c, 2, 40, 32, 64);
  });
  if (!image) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int d = std::min({x, y, w - 1 - x, h - 1 - y});
      image->Pixels[size_t(y) * w + x] = d < 2 ? 1 : d < border ? 2 : 0;
    }
  return image;
}

bool BuildBattlePictures(const std::string&, const std::string& out) {
  return SampleStageGrpPicture(out, "BAK_01.CGR", Meadow()) &&
         SampleStageGrpPicture(out, "BAK_18.CGR", MountainRoad()) &&
         SampleStageGrpPicture(out, "BAK_18_2.CGR", MountainRoadFront()) &&
         SampleStageGrpPicture(out, "BAK_19.CGR", DuskGlow()) &&
         SampleStageGrpPicture(out, "STATUS.CGR", Placeholder(64, 16, 3));
}

const SampleStep kBattlePictures(31, "battle pictures", BuildBattlePictures);

}  // namespace

bool SampleStagePicture(const std::string& out, const char* archive, const char* member, GfxImage* image) {
  const std::vector<uint8_t> bytes = image ? ToolCgrBytes(image) : std::vector<uint8_t>{};
  GfxFreeImage(image);
  if (bytes.empty() || !SampleAddToArchive(out, archive, member, bytes)) {
    ToolFail(std::string("cannot stage ") + member + " for " + archive);
    return false;
  }
  return true;
}

bool SampleStageGrpPicture(const std::string& out, const char* member, GfxImage* image) {
  return SampleStagePicture(out, "DATA/GRP.PAK", member, image);
}

void ToolDrawBattleFrames(ToolDrawnFrames* out) {
  for (int k = 0; k < 2; ++k) {
    const std::string n = std::to_string(k);
    (*out)["batt_body" + n] = Body(k);
    (*out)["batt_blade" + n] = Blade(k);
    (*out)["batt_aura" + n] = Aura(k);
    (*out)["enemy_dog" + n] = Dog(k);
    (*out)["enemy_monkey" + n] = Monkey(k);
    (*out)["enemy_snake" + n] = Snake(k);
    for (const char* kind : {"bubble", "z", "spark", "star", "mute", "up", "down"})
      (*out)[std::string("mark_") + kind + n] = Mark(kind, k);
  }
  (*out)["batt_fallen"] = Fallen();
  (*out)["batt_blade_fallen"] = BladeFallen();
}
