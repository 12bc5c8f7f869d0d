// Animations: "acf build" writes an ACF from a text list of frames (8-bit BMP
// files) and sequences, "acf convert" rewrites a file as ACF2, "acf list"
// shows what a file holds; the sample step builds the sample tree's
// animations from the lists under <src>/acf, with frames the tool draws.
//
// A list has one statement a line; "#" starts a comment:
//   base <list.txt>                   first, the whole of another list (beside
//                                     this one), whose colours may then change
//   form 0|1|2                        the file's form (default 2)
//   into <folder> | into <archive.PAK>  where the sample step puts it
//   colour <index> <red> <green> <blue>  a palette entry; without any, the
//                                     palette of the first BMP frame
//   frame <source> <hot x> <hot y>    the next frame: a BMP file (beside the
//                                     list) or a frame the tool draws
//   sequence                          starts the next sequence
//   show <frame> <ticks> [<dx> <dy>]  frame by its source or its number
//   loop [<count>]                    a loop for ever, or of count runs
//   end                               the end of the innermost loop
//   hold <ticks>
//   glide <steps> <ticks> <dx> <dy> <to dx> <to dy> <frame>...
//                                     steps shows, the offset moving evenly
//                                     from the first to the second, cycling
//                                     through the frames
#include "tools/acf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "media/acf.h"
#include "media/image.h"
#include "platform/files.h"
#include "platform/system.h"
#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPi = std::numbers::pi;

using DrawnFrames = ToolDrawnFrames;

struct AcfList {
  ToolAcf acf;
  int form = 2;
  std::string into;
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool Number(const std::string& word, long low, long high, int* out) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || v < low || v > high) return false;
  *out = static_cast<int>(v);
  return true;
}

// Reads a list; frames come from BMP files under dir or from drawn. On a
// fault, *error names the line and what is wrong with it.
bool ParseList(const std::string& text, const std::string& dir, const DrawnFrames& drawn, AcfList* list,
               std::string* error) {
  std::map<std::string, int> frameIndex;
  bool first = true;
  std::vector<ToolAcfColour> bmpPalette;
  bool colours = false;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    auto num = [&](size_t i, long low, long high, int* out) { return i < w.size() && Number(w[i], low, high, out); };
    auto frameRef = [&](const std::string& word, int* out) {
      auto it = frameIndex.find(Lower(word));
      if (it != frameIndex.end()) {
        *out = it->second;
        return true;
      }
      return Number(word, 0, static_cast<long>(list->acf.frames.size()) - 1, out);
    };
    auto add = [&](int frame, int dx, int dy, int ticks) {
      if (list->acf.sequences.empty()) return false;
      list->acf.sequences.back().push_back({static_cast<int16_t>(frame), static_cast<int16_t>(dx),
                                            static_cast<int16_t>(dy), static_cast<int16_t>(ticks)});
      return true;
    };
    const std::string& op = w[0];
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    const bool atStart = first;
    first = false;
    if (op == "base") {
      std::string baseText, baseError;
      if (w.size() != 2 || !atStart) return fail("base comes first and names one list");
      if (!ToolReadText(dir + "/" + w[1], &baseText)) return fail("cannot read the list " + w[1]);
      if (!ParseList(baseText, dir, drawn, list, &baseError)) return fail(w[1] + ": " + baseError);
      colours = true;
    } else if (op == "form") {
      if (w.size() != 2 || !num(1, 0, 2, &list->form)) return fail("form takes 0, 1 or 2");
    } else if (op == "into") {
      if (w.size() != 2) return fail("into takes one game path");
      list->into = w[1];
    } else if (op == "colour") {
      if (w.size() != 5 || !num(1, 0, 255, &a) || !num(2, 0, 255, &b) || !num(3, 0, 255, &c) || !num(4, 0, 255, &d))
        return fail("colour takes an index and red, green and blue of 0-255");
      if (list->acf.palette.size() <= static_cast<size_t>(a)) list->acf.palette.resize(a + 1, {0, 0, 0});
      list->acf.palette[a] = {static_cast<uint8_t>(b), static_cast<uint8_t>(c), static_cast<uint8_t>(d)};
      colours = true;
    } else if (op == "frame") {
      if (w.size() != 4 || !num(2, -32768, 32767, &a) || !num(3, -32768, 32767, &b))
        return fail("frame takes a source and the hot spot's x and y");
      ToolAcfFrame frame;
      const std::string key = Lower(w[1]);
      if (frameIndex.count(key)) return fail("frame " + w[1] + " is there already");
      if (auto it = drawn.find(key); it != drawn.end()) {
        frame = it->second;
      } else if (key.ends_with(".bmp")) {
        const std::string path = dir + "/" + w[1];
        std::string why;
        GfxImage* image = GfxReadBmpImage(path.c_str(), &why);
        if (!image) return fail("cannot read the 8-bit BMP " + path + ": " + why);
        const bool fits = image->Width <= 65535 && image->Height <= 65535;
        frame.width = image->Width;
        frame.height = image->Height;
        frame.pixels.assign(image->Pixels, image->Pixels + static_cast<size_t>(image->Width) * image->Height);
        if (bmpPalette.empty())
          for (int i = 0; i < 256; ++i)
            bmpPalette.push_back({image->Palette[i][0], image->Palette[i][1], image->Palette[i][2]});
        GfxFreeImage(image);
        if (!fits) return fail(path + " is larger than a frame can be");
      } else {
        return fail("no frame source " + w[1] + " (an 8-bit BMP file or a drawn frame)");
      }
      frame.hotX = a;
      frame.hotY = b;
      frameIndex[key] = static_cast<int>(list->acf.frames.size());
      list->acf.frames.push_back(std::move(frame));
    } else if (op == "sequence") {
      if (w.size() != 1) return fail("sequence takes nothing");
      list->acf.sequences.emplace_back();
    } else if (op == "show") {
      if ((w.size() != 3 && w.size() != 5) || !frameRef(w[1], &a) || !num(2, -32768, 32767, &b) ||
          (w.size() == 5 && (!num(3, -32768, 32767, &c) || !num(4, -32768, 32767, &d))))
        return fail("show takes a known frame, ticks and an optional offset");
      if (!add(a, c, d, b)) return fail("show before the first sequence");
    } else if (op == "loop") {
      if (w.size() > 2 || (w.size() == 2 && !num(1, 1, 32767, &a)))
        return fail("loop takes nothing or a count of 1-32767");
      if (!add(w.size() == 2 ? ACF_LOOP_COUNT : ACF_LOOP_FOREVER, 0, 0, a))
        return fail("loop before the first sequence");
    } else if (op == "end") {
      if (w.size() != 1) return fail("end takes nothing");
      if (!add(ACF_LOOP_END, 0, 0, 0)) return fail("end before the first sequence");
    } else if (op == "hold") {
      if (w.size() != 2 || !num(1, -32768, 32767, &a)) return fail("hold takes ticks");
      if (!add(ACF_HOLD, 0, 0, a)) return fail("hold before the first sequence");
    } else if (op == "glide") {
      std::vector<int> frames(w.size() > 7 ? w.size() - 7 : 0);
      bool ok = w.size() > 7 && num(1, 1, 4096, &a) && num(2, -32768, 32767, &b) && num(3, -32768, 32767, &c) &&
                num(4, -32768, 32767, &d) && num(5, -32768, 32767, &e) && num(6, -32768, 32767, &f);
      for (size_t i = 0; ok && i < frames.size(); ++i) ok = frameRef(w[7 + i], &frames[i]);
      if (!ok) return fail("glide takes steps, ticks, two offsets and known frames");
      if (list->acf.sequences.empty()) return fail("glide before the first sequence");
      for (int i = 0; i < a; ++i) {
        const int dx = a == 1 ? c : c + (e - c) * i / (a - 1), dy = a == 1 ? d : d + (f - d) * i / (a - 1);
        add(frames[i % frames.size()], dx, dy, b);
      }
    } else {
      return fail("unknown statement " + op);
    }
  }
  if (!colours) list->acf.palette = bmpPalette;
  if (list->acf.palette.empty()) list->acf.palette.push_back({0, 0, 0});
  for (const ToolAcfFrame& frame : list->acf.frames)
    for (uint8_t p : frame.pixels)
      if (p >= list->acf.palette.size()) {
        *error = "a frame uses colour " + std::to_string(p) + " beyond the palette";
        return false;
      }
  return true;
}

int AcfBuild(int argc, char** argv) {
  if (argc != 2) return ToolFail("usage: acf build <list.txt> <animation.acf>");
  std::string text, error;
  if (!ToolReadText(argv[0], &text)) return ToolFail(std::string("cannot read ") + argv[0]);
  AcfList list;
  std::string dir = fs::path(argv[0]).parent_path().string();
  if (dir.empty()) dir = ".";
  if (!ParseList(text, dir, {}, &list, &error)) return ToolFail(std::string(argv[0]) + ": " + error);
  if (!ToolWriteBytes(argv[1], ToolAcfFile(list.acf, list.form)))
    return ToolFail(std::string("cannot write ") + argv[1]);
  return 0;
}

int AcfConvert(int argc, char** argv) {
  if (argc != 1) return ToolFail("usage: acf convert <animation.acf>");
  if (!AcfConvertFile(argv[0])) return ToolFail(std::string("cannot convert ") + argv[0]);
  return 0;
}

int AcfListFile(int argc, char** argv) {
  if (argc != 1) return ToolFail("usage: acf list <animation.acf>");
  AcfData* d = AcfLoadFile(argv[0]);
  if (!d) return ToolFail(std::string("not a readable ACF file: ") + argv[0]);
  std::printf("%d colours, %d frames, %d sequences\n", d->PaletteCount, d->FrameCount, d->SequenceCount);
  for (int i = 0; i < d->FrameCount; ++i)
    std::printf("frame %d: %dx%d hot spot %d,%d\n", i, d->Frames[i].Width, d->Frames[i].Height, d->Frames[i].HotX,
                d->Frames[i].HotY);
  for (int i = 0; i < d->SequenceCount; ++i) {
    std::printf("sequence %d:", i);
    for (uint32_t k = 0; k < d->Sequences[i].CommandCount; ++k) {
      const AcfCommand& c = d->Sequences[i].Commands[k];
      std::printf(" %d/%d,%d/%d", c.Frame, c.Dx, c.Dy, c.Ticks);
    }
    std::printf("\n");
  }
  AcfFreeData(d);
  return 0;
}

int AcfCommandMain(int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "build") == 0) return AcfBuild(argc - 1, argv + 1);
  if (argc >= 1 && std::strcmp(argv[0], "convert") == 0) return AcfConvert(argc - 1, argv + 1);
  if (argc >= 1 && std::strcmp(argv[0], "list") == 0) return AcfListFile(argc - 1, argv + 1);
  return ToolFail("usage: acf build|convert|list ...");
}

const ToolCommand kAcf("acf",
                       "build <list.txt> <animation.acf> | convert <animation.acf> | list <animation.acf>   animations",
                       AcfCommandMain);

// Frames drawn by code for the sample tree.

// A frame to paint in, with shapes sampled at pixel centres.
struct Painter {
  ToolAcfFrame f;
  Painter(int w, int h) { f = {w, h, 0, 0, std::vector<uint8_t>(static_cast<size_t>(w) * h, 0)}; }
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < f.width && y < f.height) f.pixels[static_cast<size_t>(y) * f.width + x] = c;
  }
  uint8_t At(int x, int y) const {
    return x >= 0 && y >= 0 && x < f.width && y < f.height ? f.pixels[static_cast<size_t>(y) * f.width + x] : 0;
  }
  // Each pixel for which fn(u, v) gives a colour (0 leaves it).
  void Shape(const std::function<uint8_t(double, double)>& fn) {
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (uint8_t c = fn(x + 0.5, y + 0.5)) Set(x, y, c);
  }
  void Disc(double cx, double cy, double r, uint8_t c) {
    Shape([=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r ? c : 0; });
  }
  void Rect(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
  // Rings the drawn pixels with colour c.
  void Outline(uint8_t c) {
    Painter copy = *this;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (!copy.At(x, y) && (copy.At(x - 1, y) || copy.At(x + 1, y) || copy.At(x, y - 1) || copy.At(x, y + 1)))
          Set(x, y, c);
  }
  void Mirror() {
    for (int y = 0; y < f.height; ++y)
      std::reverse(f.pixels.begin() + static_cast<ptrdiff_t>(y) * f.width,
                   f.pixels.begin() + static_cast<ptrdiff_t>(y + 1) * f.width);
  }
};

// Falling petals: "petal0" to "petal7", a petal turned by 22.5 degree steps
// (colours 1 edge, 2 body, 3 light).
void DrawPetals(DrawnFrames* out) {
  for (int k = 0; k < 8; ++k) {
    Painter p(12, 12);
    const double t = k * kPi / 8, ct = std::cos(t), st = std::sin(t);
    p.Shape([=](double x, double y) -> uint8_t {
      const double u = (x - 6) * ct + (y - 6) * st, v = -(x - 6) * st + (y - 6) * ct;
      const double r = (u / 5.2) * (u / 5.2) + (v / 2.6) * (v / 2.6);
      if (r > 1) return 0;
      if (r > 0.55) return 1;
      return u < -1 && std::abs(v) < 1.2 ? 3 : 2;
    });
    (*out)["petal" + std::to_string(k)] = p.f;
  }
}

// The heroine in eight facings: "min_<facing>_stand", "_walk1", "_walk2"
// (facing 0 down, then clockwise by 45 degrees as seen from above: 2 left,
// 4 up, 6 right), and "min_ladder1", "min_ladder2" climbing. 32x48.
// Colours: 1 outline, 2 skin, 3 hair, 4 suit, 5 suit shade, 6 sash, 7 leggings.
Painter Heroine(int dx, int dy, int pose, bool climbing) {
  Painter p(32, 48);
  const bool back = dy < 0 || climbing;
  // Legs, one lifted by the pose.
  for (int leg = 0; leg < 2; ++leg) {
    const int side = leg == 0 ? -1 : 1;
    const bool lifted = (pose == 1 && leg == 0) || (pose == 2 && leg == 1);
    const int stride = dy == 0 && pose ? (lifted ? 2 : -2) * dx : 0;
    const int x = 16 + side * 3 - 1 + stride, bottom = lifted ? 43 : 45;
    p.Rect(x, 35, x + 2, bottom - 1, 7);
    p.Rect(x, bottom, x + 2 + (dy == 0 ? dx : 0), bottom, 1);
  }
  // Arms, swinging against the legs, or reaching up on a ladder.
  for (int arm = 0; arm < 2; ++arm) {
    const int side = arm == 0 ? -1 : 1, x = 16 + side * 8 - (side < 0 ? 1 : 0);
    const int swing = pose == 0 ? 0 : ((pose == 1) == (arm == 0) ? 2 : -2);
    if (climbing && swing > 0)
      p.Rect(x, 12, x + 1, 22, 4);
    else
      p.Rect(x, 20 + swing, x + 1, 29 + swing, 5);
    if (!climbing || swing <= 0) p.Rect(x, 30 + swing, x + 1, 31 + swing, 2);
  }
  // Suit: a tunic widening to the hem, shaded on the far side, with a sash.
  for (int y = 19; y <= 35; ++y) {
    const int half = 5 + (y - 19) / 5;
    p.Rect(16 - half, y, 15 + half, y, 4);
    if (dx != 0) p.Rect(dx > 0 ? 16 - half : 15 + half - 1, y, dx > 0 ? 16 - half + 1 : 15 + half, y, 5);
  }
  p.Rect(10, 27, 21, 28, 6);
  // Ponytail behind the head: drawn after the head when seen from behind.
  auto tail = [&] { p.Disc(16 - dx * 7 + 0.5, 7 - (back ? 0 : 2), 3.2, 3); };
  if (!back) tail();
  p.Disc(16, 11, 7.5, 2);
  p.Shape([&](double x, double y) -> uint8_t {
    const double d = (x - 16) * (x - 16) + (y - 11) * (y - 11);
    if (d > 7.5 * 7.5) return 0;
    if (back) return 3;
    // Fringe over the brow, the face turned dx towards the side.
    return y < 9 - 0.2 * (x - 16) * dx || (dx != 0 && (x - 16) * dx < -3) ? 3 : 0;
  });
  if (back) tail();
  if (!back) {
    if (dx == 0 || dy != 0) {
      p.Set(16 + 2 * dx - 3, 12, 1);
      p.Set(16 + 2 * dx + 2, 12, 1);
    } else {
      p.Set(16 + 4 * dx, 12, 1);
    }
  }
  p.Outline(1);
  p.f.hotX = 16;
  p.f.hotY = 46;
  return p;
}

void DrawHeroine(DrawnFrames* out) {
  const int dirs[8][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
  const char* poses[3] = {"stand", "walk1", "walk2"};
  for (int facing = 0; facing < 8; ++facing)
    for (int pose = 0; pose < 3; ++pose)
      (*out)["min_" + std::to_string(facing) + "_" + poses[pose]] =
          Heroine(dirs[facing][0], dirs[facing][1], pose, false).f;
  (*out)["min_ladder1"] = Heroine(0, -1, 1, true).f;
  (*out)["min_ladder2"] = Heroine(0, -1, 2, true).f;
}

// The heroine facing down in the three outfits of the equipment screen:
// "outfit<k>_<pose>", her colours 1-7 moved to 1 + 7k ... 7 + 7k so that one
// palette holds all three.
void DrawOutfits(DrawnFrames* out) {
  const char* poses[3] = {"stand", "walk1", "walk2"};
  for (int k = 0; k < 3; ++k)
    for (int pose = 0; pose < 3; ++pose) {
      ToolAcfFrame f = Heroine(0, 1, pose, false).f;
      for (uint8_t& p : f.pixels)
        if (p) p = static_cast<uint8_t>(p + 7 * k);
      (*out)["outfit" + std::to_string(k) + "_" + poses[pose]] = f;
    }
}

// Footstep marks, 8x8: "dust0"-"dust3" (a puff growing and thinning, colours
// 1-2), "ripple0"-"ripple2" (colour 3), "splash0"-"splash2" (colour 4), and a
// foot print in four directions, each in three fading shades (colours 5-7):
// "print_<v|h|d|e>_<shade>" (v down or up, h left or right, d along
// down-left, e along down-right).
void DrawFootsteps(DrawnFrames* out) {
  for (int k = 0; k < 4; ++k) {
    Painter p(8, 8);
    const double r = 1.5 + k * 0.8;
    p.Shape([=](double x, double y) -> uint8_t {
      const double d = std::hypot(x - 4, y - 4.5);
      const int cell = static_cast<int>(x) * 7 + static_cast<int>(y) * 13;
      if (d > r || cell % (k + 2) == 0) return 0;
      return d > r - 1 ? 2 : 1;
    });
    (*out)["dust" + std::to_string(k)] = p.f;
  }
  for (int k = 0; k < 3; ++k) {
    Painter ripple(8, 8), splash(8, 8);
    const double r = 1.5 + k * 1.2;
    ripple.Shape([=](double x, double y) -> uint8_t {
      const double d = std::hypot((x - 4) / 1.0, (y - 4) * 1.6);
      return std::abs(d - r) < 0.6 ? 3 : 0;
    });
    splash.Shape([=](double x, double y) -> uint8_t {
      const double a = std::atan2(y - 5, x - 4), d = std::hypot(x - 4, y - 5);
      return std::abs(d - r) < 0.7 && std::fmod(a + 4 * kPi, kPi / 3) < 0.5 ? 4 : 0;
    });
    (*out)["ripple" + std::to_string(k)] = ripple.f;
    (*out)["splash" + std::to_string(k)] = splash.f;
  }
  const struct {
    const char* name;
    double angle;
  } prints[] = {{"v", kPi / 2}, {"h", 0}, {"d", -kPi / 4}, {"e", kPi / 4}};
  for (const auto& print : prints)
    for (int shade = 0; shade < 3; ++shade) {
      Painter p(8, 8);
      const double ca = std::cos(print.angle), sa = std::sin(print.angle);
      p.Shape([=](double x, double y) -> uint8_t {
        const double u = (x - 4) * ca + (y - 4) * sa, v = -(x - 4) * sa + (y - 4) * ca;
        return (u / 3.2) * (u / 3.2) + (v / 1.6) * (v / 1.6) <= 1 ? static_cast<uint8_t>(5 + shade) : 0;
      });
      (*out)[std::string("print_") + print.name + "_" + std::to_string(shade)] = p.f;
    }
}

// A hit spark, 48x48: "hit0"-"hit3", rays from a white core growing and
// thinning out (colours 1 white, 2 yellow, 3 orange).
// Rain: "drop", a slanting streak, and "rainsplash0" to "rainsplash2", a
// ring on the ground spreading and fading.
void DrawRain(DrawnFrames* out) {
  Painter drop(3, 14);
  for (int y = 0; y < 14; ++y) drop.Set(2 - y / 6, y, static_cast<uint8_t>(y < 4 ? 2 : y < 10 ? 3 : 4));
  (*out)["drop"] = drop.f;
  for (int k = 0; k < 3; ++k) {
    Painter p(11, 6);
    const double r = 2 + 1.5 * k;
    p.Shape([=](double x, double y) -> uint8_t {
      const double d = std::hypot(x - 5.5, (y - 3) * 2);
      return std::abs(d - r) < 0.7 ? static_cast<uint8_t>(4 - k) : 0;
    });
    (*out)["rainsplash" + std::to_string(k)] = p.f;
  }
}

void DrawHit(DrawnFrames* out) {
  for (int k = 0; k < 4; ++k) {
    Painter p(48, 48);
    const double reach = 8 + k * 5, core = k < 3 ? 5 - k : 0;
    p.Shape([=](double x, double y) -> uint8_t {
      const double d = std::hypot(x - 24, y - 24), a = std::atan2(y - 24, x - 24);
      if (d < core) return 1;
      const double ray = std::abs(std::fmod(a + 4 * kPi + kPi / 8, kPi / 4) - kPi / 8);  // 0 on a ray
      const double width = 0.35 * (1 - d / (reach + 1));
      if (d > reach || ray > width || d < k * 3) return 0;
      return d < reach * 0.4 ? 1 : d < reach * 0.75 ? 2 : 3;
    });
    (*out)["hit" + std::to_string(k)] = p.f;
  }
}

// The field heal's sparkle, 32x48 over a character chip: "sparkle0" to
// "sparkle3", four-pointed stars rising and twinkling (colours 1 white, 2
// pale green, 3 green).
void DrawSparkle(DrawnFrames* out) {
  const double stars[4][2] = {{8, 36}, {22, 30}, {14, 18}, {25, 10}};
  for (int k = 0; k < 4; ++k) {
    Painter p(32, 48);
    for (int s = 0; s < 4; ++s) {
      const double x0 = stars[s][0], y0 = stars[s][1] - 3 * k, r = 2.5 + (s + k) % 3 * 1.5;
      p.Shape([=](double x, double y) -> uint8_t {
        const double dx = std::abs(x - x0), dy = std::abs(y - y0);
        if (dx < 1 && dy < 1) return 1;
        if ((dx < 0.8 && dy < r) || (dy < 0.8 && dx < r)) return dx + dy < r * 0.5 ? 2 : 3;
        return 0;
      });
    }
    (*out)["sparkle" + std::to_string(k)] = p.f;
  }
}

// The page marker, 12x8: "marker", a triangle pointing down (colours 1
// outline, 2 body).
void DrawMarker(DrawnFrames* out) {
  Painter p(12, 8);
  p.Shape([](double x, double y) -> uint8_t { return y < 7 && std::abs(x - 6) < (7 - y) * 0.8 ? 2 : 0; });
  p.Outline(1);
  (*out)["marker"] = p.f;
}

DrawnFrames SampleFrames() {
  DrawnFrames frames;
  DrawMarker(&frames);
  DrawPetals(&frames);
  DrawHeroine(&frames);
  DrawOutfits(&frames);
  DrawFootsteps(&frames);
  DrawHit(&frames);
  DrawRain(&frames);
  DrawSparkle(&frames);
  ToolDrawBattleFrames(&frames);
  ToolDrawGalleryFrames(&frames);
  return frames;
}

// Every list <src>/acf/<NAME>.txt becomes NAME.ACF in the folder or archive
// its "into" names.
bool BuildAnimations(const std::string& src, const std::string& out) {
  const fs::path dir = fs::path(src) / "acf";
  std::error_code ec;
  if (!fs::exists(dir, ec)) return true;
  std::vector<fs::path> lists;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && Lower(entry.path().extension().string()) == ".txt") lists.push_back(entry.path());
  std::sort(lists.begin(), lists.end());
  const DrawnFrames drawn = SampleFrames();
  for (const fs::path& path : lists) {
    std::string text, error;
    AcfList list;
    if (!ToolReadText(path.string(), &text) || !ParseList(text, dir.string(), drawn, &list, &error)) {
      ToolFail(path.string() + ": " + (error.empty() ? "cannot read it" : error));
      return false;
    }
    const std::string& into = list.into;
    if (into.empty()) {
      ToolFail(path.string() + ": no \"into\" folder or archive");
      return false;
    }
    std::string name = path.stem().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    name += ".ACF";
    const std::vector<uint8_t> bytes = ToolAcfFile(list.acf, list.form);
    bool ok;
    if (Lower(into).ends_with(".pak")) {
      ok = SampleAddToArchive(out, into, name, bytes);
    } else {
      const std::string folder = SampleFolder(out, into);
      ok = !folder.empty() && ToolWriteBytes((folder + "/" + name).c_str(), bytes);
    }
    if (!ok) {
      ToolFail("cannot write " + name + " into " + out + "/" + into);
      return false;
    }
  }
  return true;
}

const SampleStep kAnimations(20, "animations", BuildAnimations);

}  // namespace

bool ToolSampleFrame(const std::string& dir, const std::string& list, const std::string& frame, ToolAcfFrame* out,
                     std::vector<ToolAcfColour>* palette) {
  const DrawnFrames drawn = SampleFrames();
  const auto it = drawn.find(frame);
  std::string text, error;
  AcfList parsed;
  if (it == drawn.end() || !ToolReadText(dir + "/" + list, &text) || !ParseList(text, dir, drawn, &parsed, &error))
    return false;
  *out = it->second;
  *palette = parsed.acf.palette;
  return true;
}
