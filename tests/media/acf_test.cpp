/*
 * Tests the ACF animation player end to end. Files are built with the ToolAcf writer, loaded
 * through AcfLoadFromMemory, AcfAnimLoadFile or a PAK archive, then stepped and drawn into small
 * canvases or the media back surface. Small helpers turn commands into AcfCommand values and each
 * step into a text token, so a whole sequence compares as one string such as "0 0 1 1.". Further
 * tests cover hot spot and offset placement, scaled draws, clones, palette conversion for both
 * 16-bit layouts, the three file forms, the run-length coder, saving, refusal of malformed files
 * and the one-line error report.
 */
#include "media/acf.h"

#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "media/display.h"
#include "media/media.h"
#include "media/pak.h"
#include "platform/files.h"
#include "platform/system.h"
#include "support/canvas.h"
#include "support/said.h"
#include "support/testing.h"
#include "tools/acf.h"

namespace {

// Packs a frame command as {frame, dx, dy, ticks}: a frame index of 0 or more shows that frame,
// and ticks is how many steps it stays (the cases below expect 0 to keep it for good).
constexpr AcfCommand Show(int frame, int ticks, int dx = 0, int dy = 0) {
  return {static_cast<int16_t>(frame), static_cast<int16_t>(dx), static_cast<int16_t>(dy), static_cast<int16_t>(ticks)};
}
// Opcodes share the frame field with frame indices, so they are the ACF_ constants; the ticks
// field carries their argument, such as the repeat count of Count or the length of Hold.
constexpr AcfCommand Op(int op, int ticks = 0) { return {static_cast<int16_t>(op), 0, 0, static_cast<int16_t>(ticks)}; }
constexpr AcfCommand kForever = Op(ACF_LOOP_FOREVER), kEnd = Op(ACF_LOOP_END);
AcfCommand Count(int n) { return Op(ACF_LOOP_COUNT, n); }
AcfCommand Hold(int n) { return Op(ACF_HOLD, n); }

// Three 4x2 frames, each filled with its own index + 1 (colours 1-3).
ToolAcf ThreeFrames(std::vector<std::vector<AcfCommand>> sequences) {
  ToolAcf a;
  a.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i) a.frames.push_back({4, 2, 0, 0, std::vector<uint8_t>(8, static_cast<uint8_t>(i + 1))});
  a.sequences = std::move(sequences);
  return a;
}

// Owns an AcfAnim for one test. anim stays null when AcfLoadFromMemory refuses the bytes, so the
// tests' ASSERT_NE on anim reports a refused file, and the destructor then hands null to
// AcfAnimFree, which a later test expects to return 0.
struct Loaded {
  AcfAnim* anim;
  explicit Loaded(const std::vector<uint8_t>& file) {
    AcfData* d = AcfLoadFromMemory(file.data(), file.size());
    anim = nullptr;
    if (!d) return;
    // The same path as the file loaders, through a file of the bytes.
    AcfFreeData(d);
    // anim.acf is written relative to the working directory; the tests make a TempDir before any
    // Loaded.
    std::ofstream("anim.acf", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    anim = AcfAnimLoadFile("anim.acf");
  }
  ~Loaded() { AcfAnimFree(anim); }
};

// Steps once, drawing into a small canvas, and says what the tick showed:
// the frame drawn ("-" for none), then "." when the step gave 0.
std::string Tick(AcfAnim* a) {
  // A fresh 8x4 canvas each tick means "-" marks a tick that drew nothing, not one that kept an
  // older frame.
  Canvas<uint16_t> c(8, 4);
  const int result = AcfAnimStepDraw(a, c.px(), c.pitch(), c.height(), 0, 0, 0);
  std::string s = "-";
  for (int i = 1; i <= 3; ++i)
    if (c.at(0, 0) == a->Colour[i]) s = std::to_string(i - 1);
  return result ? s : s + ".";
}

std::string Play(AcfAnim* a, int ticks) {
  std::string s;
  // Three ticks giving "0", "1" and "1." join as "0 1 1.".
  for (int i = 0; i < ticks; ++i) s += (i ? " " : "") + Tick(a);
  return s;
}

std::string Repeat(const std::string& token, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + token;
  return s;
}

TEST(Acf, SequencesPlayTickByTick) {
  TempDir dir;
  // nested8 wraps one frame in eight Count(2) loops, so it shows 2^8 = 256 times before ending;
  // nested9 puts nine endless loops round a frame, and its case expects the ninth level to end the
  // sequence on the first step.
  std::vector<AcfCommand> nested8, nested9;
  for (int i = 0; i < 8; ++i) nested8.push_back(Count(2));
  nested8.push_back(Show(0, 1));
  for (int i = 0; i < 8; ++i) nested8.push_back(kEnd);
  for (int i = 0; i < 9; ++i) nested9.push_back(kForever);
  nested9.push_back(Show(0, 1));
  for (int i = 0; i < 9; ++i) nested9.push_back(kEnd);
  // Each case plays one sequence for ticks steps. In "holds", Show(0, 2) covers ticks 1-2 and
  // Show(1, 1) tick 3; from tick 4 the step returns 0 while frame 1 is still drawn, giving "0 0 1
  // 1. 1.". A sequence that ends on a loop end, or meets a frame or opcode it cannot use, draws
  // nothing once stopped ("-.").
  struct Case {
    const char* name;
    std::vector<AcfCommand> commands;
    bool stopOnHold;
    int ticks;
    std::string shown;
  } cases[] = {
      {"holds", {Show(0, 2), Show(1, 1)}, false, 5, "0 0 1 1. 1."},
      {"counted loop", {Count(3), Show(0, 1), kEnd}, false, 5, "0 0 0 -. -."},
      {"loop then frame", {Count(2), Show(0, 1), Show(1, 2), kEnd, Show(2, 1)}, false, 8, "0 1 1 0 1 1 2 2."},
      {"count 0 loops for ever", {Count(0), Show(0, 1), Show(1, 1), kEnd}, false, 6, "0 1 0 1 0 1"},
      {"endless loop", {kForever, Show(2, 1), Show(1, 1), kEnd}, false, 6, "2 1 2 1 2 1"},
      {"ticks 0 stays", {Show(1, 0), Show(2, 1)}, false, 4, "1 1 1 1"},
      {"eight nested loops", nested8, false, 258, Repeat("0", 256) + " -. -."},
      {"nine nested loops end", nested9, false, 2, "-. -."},
      {"hold", {Show(0, 1), Hold(2), Show(1, 1)}, false, 6, "0 - - - 1 1."},
      {"hold stops", {Show(0, 1), Hold(2), Show(1, 1)}, true, 4, "0 - -. -."},
      {"loop end with no loop", {Show(0, 1), kEnd, Show(1, 1)}, false, 3, "0 -. -."},
      {"frame beyond the file", {Show(0, 1), Show(3, 1), Show(1, 1)}, false, 3, "0 -. -."},
      {"frame -1", {Show(0, 1), Op(-1, 1), Show(1, 1)}, false, 3, "0 -. -."},
      {"opcode -6", {Show(0, 1), Op(-6, 1), Show(1, 1)}, false, 3, "0 -. -."},
      {"empty endless loop", {Show(0, 1), kForever, kEnd, Show(1, 1)}, false, 3, "0 -. -."},
      {"empty counted loop", {Count(3), kEnd, Show(1, 1)}, false, 2, "1 1."},
      {"counted loop of 1000 closed before frame 0", {Count(1000), kEnd, Show(0, 1)}, false, 2, "0 0."},
      {"counted loop of 21 inside an endless one", {kForever, Count(21), kEnd, Show(2, 1), kEnd}, false, 3, "2 2 2"},
      {"endless loop round an empty counted loop", {Show(0, 1), kForever, Count(3), kEnd, kEnd}, false, 2, "0 -."},
      {"counted loops past the backstop", {Show(0, 1), Count(30000), Count(30000), kEnd, kEnd}, false, 2, "0 -."},
  };
  for (const Case& c : cases) {
    // A fresh instance per case from a form-2 (plain body) file, so play starts at the sequence's
    // first command.
    Loaded l(ToolAcfFile(ThreeFrames({c.commands}), 2));
    ASSERT_NE(l.anim, nullptr) << c.name;
    // With StopOnHold set, a Hold ends play instead of waiting: in "hold stops" the second blank
    // tick already returns 0.
    l.anim->StopOnHold = c.stopOnHold;
    EXPECT_EQ(Play(l.anim, c.ticks), c.shown) << c.name;
  }
}

TEST(Acf, StoppedInstancePlaysAgainFromASequenceSelect) {
  TempDir dir;
  // Sequence 0 holds between frames 0 and 1. With StopOnHold set, play ends at the hold and the
  // flag reads 0 afterwards, so selecting sequence 0 again restarts it with a hold that waits.
  // Valid selects return 1; index 2 (only two sequences exist) and -1 return 0, and the failed
  // select leaves the instance inactive.
  Loaded l(ToolAcfFile(ThreeFrames({{Show(0, 1), Hold(1), Show(1, 1)}, {Show(2, 1)}}), 2));
  ASSERT_NE(l.anim, nullptr);
  l.anim->StopOnHold = 1;
  EXPECT_EQ(Play(l.anim, 3), "0 - -.");
  EXPECT_EQ(l.anim->StopOnHold, 0);
  EXPECT_EQ(AcfAnimSetSequence(l.anim, 0), 1);
  EXPECT_EQ(Play(l.anim, 5), "0 - - 1 1.");  // the flag was cleared: the hold now waits
  EXPECT_EQ(AcfAnimSetSequence(l.anim, 1), 1);
  EXPECT_EQ(Play(l.anim, 2), "2 2.");
  EXPECT_EQ(AcfAnimSetSequence(l.anim, 2), 0);
  EXPECT_EQ(l.anim->Active, 0);
  EXPECT_EQ(Play(l.anim, 1), "-.");
  EXPECT_EQ(AcfAnimSetSequence(l.anim, -1), 0);
}

TEST(Acf, NothingIsDrawnBeforeTheFirstStep) {
  TempDir dir;
  // Sequence 0 has frame 2 as its second command, 1 has a single command, 2 has an endless-loop
  // opcode second, and 3 is empty.
  Loaded l(ToolAcfFile(ThreeFrames({{Show(0, 1), Show(2, 1)}, {Show(1, 1)}, {Show(0, 1), kForever}, {}}), 2));
  ASSERT_NE(l.anim, nullptr);
  Canvas<uint16_t> c(8, 4);
  // Before any step both draws return 0 and leave the canvas black.
  EXPECT_EQ(AcfAnimDraw(l.anim, c.px(), 8, 4, 0, 0, 0), 0);
  EXPECT_EQ(AcfAnimDrawScaled(l.anim, c.px(), 8, 4, 0, 0, 32), 0);
  EXPECT_EQ(c.at(0, 0), 0);
  // Before the first step the frame is that of the second command, if any.
  EXPECT_EQ(AcfAnimGetFrame(l.anim), &l.anim->Data->Frames[2]);
  AcfAnimSetSequence(l.anim, 1);
  // One command has no second, and in sequence 2 the second command is an opcode, so neither gives
  // a frame.
  EXPECT_EQ(AcfAnimGetFrame(l.anim), nullptr);
  AcfAnimSetSequence(l.anim, 2);
  EXPECT_EQ(AcfAnimGetFrame(l.anim), nullptr);
  AcfAnimStep(l.anim);
  EXPECT_EQ(AcfAnimGetFrame(l.anim), &l.anim->Data->Frames[0]);
  EXPECT_EQ(AcfAnimDraw(l.anim, c.px(), 8, 4, 0, 0, 7), 1);  // an unknown mode draws nothing
  EXPECT_EQ(c.at(0, 0), 0);
  AcfAnimSetSequence(l.anim, 3);  // no commands: inactive
  EXPECT_EQ(l.anim->Active, 0);
  EXPECT_EQ(AcfAnimStep(l.anim), 0);
  // Null instances are accepted: the getter gives null and step and free give 0.
  EXPECT_EQ(AcfAnimGetFrame(nullptr), nullptr);
  EXPECT_EQ(AcfAnimStep(nullptr), 0);
  EXPECT_EQ(AcfAnimFree(nullptr), 0);
}

// A 4x4 frame with its hot spot at (16, 3), shown with the offset (4, -2).
ToolAcf Placed() {
  ToolAcf a;
  a.palette = {{0, 0, 0}, {255, 255, 255}};
  a.frames.push_back({4, 4, 16, 3, std::vector<uint8_t>(16, 1)});
  a.frames.push_back({8, 8, 4, 8, std::vector<uint8_t>(64, 1)});
  a.sequences = {{Show(0, 1, 4, -2)}, {Show(1, 1, 2, 0)}};
  return a;
}

// The drawn box of a canvas: x, y, width, height of the non-zero pixels.
std::vector<int> Box(Canvas<uint16_t>& c) {
  // Starts with an empty box (x0, y0 past the far edge, x1, y1 at -1) so the first non-zero pixel
  // sets it; pitch serves as the row width.
  int x0 = c.pitch(), y0 = c.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.pitch(); ++x)
      if (c.at(x, y)) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  // No set pixel gives an empty vector, which the scaled test's "nothing" case expects.
  return x1 < 0 ? std::vector<int>{} : std::vector<int>{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST(Acf, HotSpotAndOffsetPlaceTheFrame) {
  TempDir dir;
  Loaded l(ToolAcfFile(Placed(), 2));
  ASSERT_NE(l.anim, nullptr);
  Canvas<uint16_t> c(160, 80);
  EXPECT_EQ(AcfAnimStepDraw(l.anim, c.px(), 160, 80, 100, 50, 0), 1);
  // The frame lands at the anchor less hot spot less offset: x = 100 - 16 - 4 = 80, y = 50 - 3 -
  // (-2) = 49, giving a 4x4 box at (80, 49).
  EXPECT_EQ(Box(c), (std::vector<int>{80, 49, 4, 4}));
  // The Last fields record the frame drawn; LastPixels is the data's own pixel pointer.
  EXPECT_EQ(l.anim->LastPixels, l.anim->Data->Frames[0].Pixels);
  EXPECT_EQ(l.anim->LastSize[0], 4);
  EXPECT_EQ(l.anim->LastHot[0], 16);
  EXPECT_EQ(l.anim->LastHot[1], 3);
  // The blends and the alpha draw land on the same place; subtracting white
  // from white leaves black.
  for (int mode = 1; mode <= 4; ++mode) {
    // Subtracting shows only over a lit pixel, so the mode-3 canvas starts as palette white
    // (Colour[1]); mode 4 is the alpha draw at level 255.
    Canvas<uint16_t> b(160, 80, mode == 3 ? l.anim->Colour[1] : 0);
    if (mode == 4)
      EXPECT_EQ(AcfAnimDrawAlpha(l.anim, b.px(), 160, 80, 100, 50, 255), 1);
    else
      EXPECT_EQ(AcfAnimDraw(l.anim, b.px(), 160, 80, 100, 50, mode), 1);
    if (mode == 3)
      for (uint16_t& p : std::span(b.px(), 160 * 80)) p = p == 0;
    EXPECT_EQ(Box(b), (std::vector<int>{80, 49, 4, 4})) << mode;
  }
}

TEST(Acf, ScaledDrawsScaleTheHotSpotButNotTheOffset) {
  TempDir dir;
  Loaded l(ToolAcfFile(Placed(), 2));
  ASSERT_NE(l.anim, nullptr);
  // Sequence 1 shows the 8x8 frame with hot spot (4, 8) and offset (2, 0); the step makes it
  // current.
  AcfAnimSetSequence(l.anim, 1);
  AcfAnimStep(l.anim);
  // Scale 32 is natural size; the hot spot scales by factor / 32, the offset does not. At 16, hot
  // (2, 4) gives x = 50 - 2 - 2 = 46, y = 50 - 4 - 0 = 46; at 64 across, hot x 8 gives x = 50 - 8
  // - 2 = 40 and width 16.
  struct Case {
    int scaleX, scaleY;
    std::vector<int> box;
  } cases[] = {
      {32, 32, {44, 42, 8, 8}},        // natural size, as the normal draw
      {16, 16, {46, 46, 4, 4}},        // half size, hot spot (2, 4), offset still 2
      {0x110, 0x110, {46, 46, 4, 4}},  // only the low byte counts
      {64, 16, {40, 46, 16, 4}},       // two factors
      {0, 32, {}},                     // nothing
  };
  for (const Case& k : cases) {
    Canvas<uint16_t> c(100, 100);
    // The result is 1 even at scale 0, which draws nothing.
    EXPECT_EQ(AcfAnimDrawScaledXY(l.anim, c.px(), 100, 100, 50, 50, k.scaleX, k.scaleY), 1);
    EXPECT_EQ(Box(c), k.box) << k.scaleX << " " << k.scaleY;
  }
  Canvas<uint16_t> normal(100, 100);
  AcfAnimDraw(l.anim, normal.px(), 100, 100, 50, 50, 0);
  EXPECT_EQ(Box(normal), (std::vector<int>{44, 42, 8, 8}));
  // Eight times the size, mostly off a small image: clipped to it.
  Canvas<uint16_t> small(40, 30);
  // Scale 255 makes hot spot and size about eight times larger, so the frame starts far up and
  // left of (5, 5) and only a 35x5 part reaches the image; GuardsIntact checks nothing was written
  // beyond its edges.
  EXPECT_EQ(AcfAnimDrawScaled(l.anim, small.px(), 40, 30, 5, 5, 255), 1);
  EXPECT_TRUE(small.GuardsIntact());
  EXPECT_EQ(Box(small), (std::vector<int>{0, 0, 35, 5}));
}

TEST(Acf, CloneKeepsItsOwnPositionAndOutlivesTheOriginal) {
  TempDir dir;
  Loaded l(ToolAcfFile(ThreeFrames({{Show(0, 1), Show(1, 1), Show(2, 1)}}), 0));
  ASSERT_NE(l.anim, nullptr);
  EXPECT_EQ(Play(l.anim, 1), "0");
  // Cloned after one tick, the clone stands on frame 0 while the original plays on.
  AcfAnim* clone = AcfAnimClone(l.anim);
  ASSERT_NE(clone, nullptr);
  // The clone gets its own data block and the same screen colours, yet its frame pixels are the
  // original's memory.
  EXPECT_NE(clone->Data, l.anim->Data);
  EXPECT_EQ(std::memcmp(clone->Colour, l.anim->Colour, sizeof clone->Colour), 0);
  EXPECT_EQ(Play(l.anim, 2), "1 2");
  EXPECT_EQ(AcfAnimGetFrame(clone)->Pixels, l.anim->Data->Frames[0].Pixels);
  // Cloned from the clone before it moved, so it also plays on from frame 0.
  AcfAnim* second = AcfAnimClone(clone);
  // Freed first, the loading instance leaves its clones whole.
  AcfAnimFree(l.anim);
  l.anim = nullptr;
  // From its own position: frames 1 and 2, then the end, with the pixels still readable after the
  // original's free.
  EXPECT_EQ(Play(clone, 3), "1 2 2.");
  AcfAnimFree(clone);
  EXPECT_EQ(Play(second, 2), "1 2");
  AcfAnimFree(second);
  EXPECT_EQ(AcfAnimClone(nullptr), nullptr);
}

TEST(Acf, PaletteBuildGivesScreenColoursOnce) {
  TempDir dir;
  ToolAcf a = ThreeFrames({{Show(0, 1)}});
  // Index 0 is white yet must map to 0, the transparent colour; (7, 7, 7) drops to zero in five
  // bits; (8, 16, 24) gives five-bit (1, 2, 3).
  a.palette = {{255, 255, 255}, {255, 255, 255}, {7, 7, 7}, {8, 16, 24}, {200, 100, 50}};
  const std::vector<uint8_t> file = ToolAcfFile(a, 2);
  // gIs565 is global, so the layout is restored after both loops.
  const uint16_t saved = gIs565;
  for (uint16_t layout : {1, 0}) {
    gIs565 = layout;
    Loaded l(file);
    ASSERT_NE(l.anim, nullptr);
    const uint16_t* c = l.anim->Colour;
    EXPECT_EQ(c[0], 0);
    // 565 white has green 62, five-bit 31 doubled, hence 0xFFDF rather than 0xFFFF.
    EXPECT_EQ(c[1], layout ? 0xFFDF : 0x7FFF);
    EXPECT_EQ(c[2], 1);  // black but for index 0
    // 565 keeps the five-bit green doubled at bit 5, so 2 << 6 is (2 * 2) << 5.
    EXPECT_EQ(c[3], layout ? (1 << 11 | 2 << 6 | 3) : (1 << 10 | 2 << 5 | 3));
    EXPECT_EQ(c[5], 0);  // beyond the palette
    // The data keeps 5-bit components (blue, green, red) for other colourings.
    const uint8_t* e = l.anim->Data->Palette + 4 * 4;
    EXPECT_EQ(e[0], 50 >> 3);
    EXPECT_EQ(e[1], 100 >> 3);
    EXPECT_EQ(e[2], 200 >> 3);
    AcfAnim* clone = AcfAnimClone(l.anim);
    EXPECT_EQ(e[2], 200 >> 3);  // a clone does not shift it again
    EXPECT_EQ(clone->Colour[4], c[4]);
    AcfAnimFree(clone);
  }
  gIs565 = saved;
}

// Frames whose rows all differ, with runs of 256 and 257 and a lone 0xFF.
ToolAcf Asymmetric() {
  ToolAcf a;
  for (int i = 0; i < 256; ++i) a.palette.push_back({static_cast<uint8_t>(i), 0xFF, static_cast<uint8_t>(255 - i)});
  // Pixel i * 13 + 1 makes every row differ, so rows read in the wrong order would not match.
  ToolAcfFrame f{6, 3, 1, 2, {}};
  for (int i = 0; i < 18; ++i) f.pixels.push_back(static_cast<uint8_t>(i * 13 + 1));
  f.pixels[4] = 0xFF;
  a.frames.push_back(f);
  a.frames.push_back({256, 1, 0, 0, std::vector<uint8_t>(256, 7)});
  a.frames.push_back({257, 2, 0, 0, std::vector<uint8_t>(514, 9)});
  a.frames[2].pixels[300] = 0xFF;
  // A zero-size frame with no pixels.
  a.frames.push_back({0, 0, 0, 0, {}});
  // Negative dx and three ticks let the load test check signed command fields.
  a.sequences = {{Show(0, 3, -1, 1), Show(1, 1)}, {Show(2, 1)}};
  return a;
}

TEST(Acf, TheThreeFormsLoadToTheSameFrames) {
  const ToolAcf a = Asymmetric();
  for (int form = 0; form < 3; ++form) {
    const std::vector<uint8_t> file = ToolAcfFile(a, form);
    AcfData* d = AcfLoadFromMemory(file.data(), file.size());
    ASSERT_NE(d, nullptr) << form;
    ASSERT_EQ(d->FrameCount, 4);
    for (int i = 0; i < 4; ++i) {
      const AcfFrame& f = d->Frames[i];
      EXPECT_EQ(f.Width, a.frames[i].width);
      EXPECT_EQ(f.Height, a.frames[i].height);
      EXPECT_EQ(f.HotX, a.frames[i].hotX);
      EXPECT_EQ(f.HotY, a.frames[i].hotY);
      // Width * Height bytes are compared; frame 3 gives an empty vector on both sides.
      EXPECT_EQ(std::vector<uint8_t>(f.Pixels, f.Pixels + f.Width * f.Height), a.frames[i].pixels) << form << i;
    }
    ASSERT_EQ(d->SequenceCount, 2);
    EXPECT_EQ(d->Sequences[0].CommandCount, 2u);
    EXPECT_EQ(d->Sequences[0].Commands[0].Dx, -1);
    EXPECT_EQ(d->Sequences[0].Commands[0].Ticks, 3);
    EXPECT_EQ(d->Sequences[1].Commands[0].Frame, 2);
    // AcfLoadFromMemory leaves the 1024 palette bytes (256 entries of four) as the body holds them
    // after its 64-byte header.
    EXPECT_EQ(std::memcmp(d->Palette, ToolAcfBody(a, false).data() + 64, 1024), 0);
    AcfFreeData(d);
  }
}

// 0xFF starts a run coded as 0xFF, value, count, with count 0 standing for 256. A lone 0xFF is
// coded as a run of one, a pair of equal bytes is coded as a run too, and 258 0xFF bytes split
// into runs of 256 and 2.
TEST(Acf, RunLengthCode) {
  struct Case {
    std::vector<uint8_t> in, out;
  } cases[] = {
      {{}, {}},
      {{0xFF}, {0xFF, 0xFF, 0x01}},
      {{1, 2, 2, 3}, {1, 0xFF, 2, 2, 3}},
      {std::vector<uint8_t>(256, 'a'), {0xFF, 'a', 0}},
      {std::vector<uint8_t>(257, 'a'), {0xFF, 'a', 0, 'a'}},
      {std::vector<uint8_t>(258, 0xFF), {0xFF, 0xFF, 0, 0xFF, 0xFF, 2}},
  };
  for (const Case& c : cases) {
    // 3n + 1 bytes cover the worst case, where every input byte is a lone 0xFF and takes three.
    std::vector<uint8_t> out(3 * c.in.size() + 1);
    out.resize(AcfRleEncode(out.data(), c.in.data(), c.in.size()));
    EXPECT_EQ(out, c.out) << c.in.size();
  }
}

TEST(Acf, SaveWritesTheTopDownForm) {
  TempDir dir;
  const ToolAcf a = Asymmetric();
  std::vector<uint8_t> expected = ToolAcfFile(a, 2);
  // The file header is 8 bytes (magic, then body size, as the malformed cases patch it), so this
  // is body byte 16, which a converted file sets to 1.
  expected[8 + 16] = 1;  // marked loaded
  for (int form : {0, 1}) {
    const std::vector<uint8_t> file = ToolAcfFile(a, form);
    std::ofstream("a.acf", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    // Forms 0 and 1 are each rewritten in place to the form-2 bytes.
    ASSERT_EQ(AcfConvertFile("a.acf"), 1);
    std::vector<uint8_t> written;
    ASSERT_TRUE(PlatFileReadAll("a.acf", &written));
    EXPECT_EQ(written, expected) << form;
    // The saved data can still be drawn.
    AcfData* d = AcfLoadFile("a.acf");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(AcfSaveFile("b.acf", d), 1);
    EXPECT_EQ(d->Frames[0].Pixels[0], a.frames[0].pixels[0]);
    // Saving into a directory that does not exist returns 0.
    EXPECT_EQ(AcfSaveFile("missing/b.acf", d), 0);
    AcfFreeData(d);
  }
  EXPECT_EQ(AcfConvertFile("none.acf"), 0);
  // A wrong magic, like a missing file, makes conversion return 0.
  std::ofstream("bad.acf") << "ACF9xxxx";
  EXPECT_EQ(AcfConvertFile("bad.acf"), 0);
}

// A valid ACF2 file with one field of its body header set to a value.
std::vector<uint8_t> WithField(size_t offset, int32_t value, int form = 2) {
  std::vector<uint8_t> body = ToolAcfBody(Asymmetric(), form != 2);
  // Little-endian; a negative value wraps, so -8 writes F8 FF FF FF.
  for (int i = 0; i < 4; ++i) body[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  return ToolAcfFileOfBody(body, form);
}

TEST(Acf, MalformedFilesAreRefused) {
  const ToolAcf a = Asymmetric();
  const std::vector<uint8_t> good = ToolAcfFile(a, 2), coded = ToolAcfFile(a, 1);
  // Body offsets of Asymmetric: the frame table follows the 64-byte header and 1024 palette bytes,
  // four 12-byte entries follow, then 18 + 256 + 514 pixel bytes for frames 0-2, then the sequence
  // section.
  const size_t frames = 64 + 1024, pixels = frames + 4 * 12;
  const size_t sequences = pixels + 18 + 256 + 514;
  // Drops the last n bytes.
  auto cut = [](std::vector<uint8_t> v, size_t n) {
    v.resize(v.size() - n);
    return v;
  };
  // Overwrites bytes from position at.
  auto with = [](std::vector<uint8_t> v, size_t at, std::vector<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), v.begin() + at);
    return v;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"short header", {'A', 'C', 'F', '2', 0, 0, 0}},
      {"other magic", with(good, 3, {'3'})},
      {"not ACF", with(good, 0, {'R', 'I', 'F', 'F'})},
      {"body smaller than its header", with(good, 4, {63, 0, 0, 0})},
      {"plain body cut short", cut(good, 1)},
      {"coded body cut short", cut(coded, 3)},
      {"coded run cut off", with(cut(coded, 3), coded.size() - 4, {0xFF})},
      {"huge body", with(good, 4, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"sections pass the body", WithField(36, 18 + 256 + 514 + 1)},
      {"negative section", WithField(48, -8)},
      {"257 colours", WithField(8, 257)},
      {"colours pass their bytes", WithField(12, 1020)},
      {"frames pass their bytes", WithField(24, 5)},
      {"frame pixels pass the section", WithField(frames + 12 * 2, 18 + 256 + 1)},
      {"frame pixels at a huge offset", WithField(frames + 12, -1)},
      {"frame pixels in ACF0", WithField(frames + 12 * 2, 18 + 256 + 1, 0)},
      {"sequences pass their bytes", WithField(44, 3)},
      {"sequence commands pass the section", WithField(sequences + 8 + 4, 2)},
      {"sequence at a huge offset", WithField(sequences, 0x7FFFFFF8)},
      {"sequence inside a command", WithField(sequences + 8, 4)},
  };
  for (const Case& c : cases) {
    AcfData* d = AcfLoadFromMemory(c.file.data(), c.file.size());
    EXPECT_EQ(d, nullptr) << c.name;
    // AcfFreeData must accept the null that every case returns.
    AcfFreeData(d);
  }
  // A coded body that runs on past its size is cut at it.
  std::vector<uint8_t> longer = coded;
  longer.insert(longer.end(), {0xFF, 5, 0, 'x'});
  AcfData* d = AcfLoadFromMemory(longer.data(), longer.size());
  EXPECT_NE(d, nullptr);
  AcfFreeData(d);
  TempDir dir;
  // Each loader returns null for a file that is not there.
  EXPECT_EQ(AcfLoadFile("none.acf"), nullptr);
  EXPECT_EQ(AcfAnimLoadFile("none.acf"), nullptr);
  EXPECT_EQ(AcfAnimLoadFromPak("none.pak", "A.ACF"), nullptr);
}

// A loose animation that is there but cannot serve is said once by its path
// and reason, whether or not an archive member stands for it; a missing one is
// said only where no archive follows.
TEST(Acf, ABrokenFileIsSaidOnceWithItsReason) {
  TempDir dir;
  // Form 1 holds a coded body.
  const std::vector<uint8_t> good = ToolAcfFile(Asymmetric(), 1);
  std::ofstream("STAND.ACF", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), good.size());
  const char* names[] = {"STAND.ACF"};
  // T.PAK holds a good STAND.ACF that stands in for each broken loose file.
  ASSERT_EQ(PakBuild("T.PAK", names, 1), 1);
  const auto put = [](const char* name, std::vector<uint8_t> bytes) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  put("CUT.ACF", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2));
  put("RANDOM.ACF", {0x9C, 0x11, 0x42, 0x07, 0xE3, 0x5A, 0x00, 0x81, 0x33, 0x2F});
  std::vector<uint8_t> zeroed = good;
  std::fill(zeroed.begin(), zeroed.begin() + ACF_HEADER_SIZE, 0);
  put("ZEROED.ACF", zeroed);
  put("EMPTY.ACF", {});
  const struct {
    const char* path;
    bool archiveFollows;
    std::vector<std::string> said;
  } cases[] = {
      {"CUT.ACF", true, {"cannot load CUT.ACF (/", "/CUT.ACF): truncated: it holds"}},
      {"RANDOM.ACF", true, {"RANDOM.ACF", "malformed: it does not begin with ACF0, ACF1 or ACF2"}},
      {"ZEROED.ACF", true, {"ZEROED.ACF", "malformed: it does not begin with ACF0, ACF1 or ACF2"}},
      {"EMPTY.ACF", true, {"EMPTY.ACF", "truncated: it is empty"}},
      {"GONE.ACF", false, {"GONE.ACF", "missing"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Each path is loaded twice within one stderr capture, and ExpectOneLine checks a single line
    // holding all the fragments, so the second failure must not report again.
    ExpectOneLine(StderrOf([&] {
                    for (int n = 0; n < 2; ++n) {
                      AcfAnim* anim = AcfAnimLoadFile(c.path, c.archiveFollows);
                      EXPECT_EQ(anim, nullptr);
                      // The archive member must load even after the loose file failed.
                      if (c.archiveFollows) anim = AcfAnimLoadFromPak("T.PAK", "STAND.ACF");
                      EXPECT_EQ(anim != nullptr, c.archiveFollows) << "the member stands for it";
                      AcfAnimFree(anim);
                    }
                  }),
                  c.said);
  }
  EXPECT_EQ(StderrOf([] { EXPECT_EQ(AcfAnimLoadFile("GONE2.ACF", true), nullptr); }), "")
      << "a missing loose file that an archive follows is no fault";
}

TEST(Acf, StepOnSurfaceDrawsIntoTheBackSurface) {
  TestModeScope testMode;
  TempDir dir;
  // A 640x480 16-bit back surface under TestModeScope.
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  Loaded l(ToolAcfFile(Placed(), 2));
  ASSERT_NE(l.anim, nullptr);
  // A null surface selects the back surface.
  EXPECT_EQ(AcfAnimStepOnSurface(l.anim, nullptr, 100, 50, 0), 1);
  ASSERT_EQ(GfxReadSurface(gWorkScreenBuf, nullptr), 1);
  // Placed's frame 0 lands at (80, 49) as in HotSpotAndOffsetPlaceTheFrame, so (80, 49) is white
  // and (79, 49) stays black.
  EXPECT_EQ(gWorkScreenBuf[49 * SCREEN_W + 80], l.anim->Colour[1]);
  EXPECT_EQ(gWorkScreenBuf[49 * SCREEN_W + 79], 0);
  // failLockAt = 0 fails the next lock, and the step reports 0.
  PlatTestFaultsRef().failLockAt = 0;
  EXPECT_EQ(AcfAnimStepOnSurface(l.anim, nullptr, 100, 50, 0), 0);
  MediaRelease();
}

TEST(Acf, PlaysFromAnArchiveMemberIntoTheScreenImage) {
  TestModeScope testMode;
  TempDir dir;
  ToolAcf a = ThreeFrames(
      {{Show(0, 2, 0, 0), Show(1, 1, 8, 0), Count(3), Show(2, 1, 0, 4), Show(0, 1, -8, 0), kEnd, Show(1, 1, 0, -4)}});
  const std::vector<uint8_t> file = ToolAcfFile(a, 1);
  std::ofstream("WALK.ACF", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  std::ofstream("OTHER.TXT") << "padding member";
  const char* names[] = {"OTHER.TXT", "WALK.ACF"};
  ASSERT_EQ(PakBuild("T.PAK", names, 2), 1);
  // A lower-case name still finds WALK.ACF.
  AcfAnim* anim = AcfAnimLoadFromPak("T.PAK", "walk.acf");
  ASSERT_NE(anim, nullptr);
  // Frame and offset of each tick: ten playing, then the end.
  const struct {
    int frame, dx, dy, result;
  } expected[] = {{0, 0, 0, 1},  {0, 0, 0, 1}, {1, 8, 0, 1},  {2, 0, 4, 1},  {0, -8, 0, 1}, {2, 0, 4, 1},
                  {0, -8, 0, 1}, {2, 0, 4, 1}, {0, -8, 0, 1}, {1, 0, -4, 1}, {1, 0, -4, 0}};
  for (int t = 0; t < 11; ++t) {
    // A background of 0x1234 makes any pixel written outside the 4x2 box fail.
    std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0x1234);
    EXPECT_EQ(AcfAnimStepDraw(anim, gScreenBuf, SCREEN_W, SCREEN_H, 300, 200, 0), expected[t].result) << t;
    // With hot spot (0, 0) the top-left is the anchor less the offset: dx 8 puts it at x 292.
    const int x = 300 - expected[t].dx, y = 200 - expected[t].dy;
    for (int py = 0; py < SCREEN_H; ++py)
      for (int px = 0; px < SCREEN_W; ++px) {
        const bool inside = px >= x && px < x + 4 && py >= y && py < y + 2;
        const uint16_t want = inside ? anim->Colour[expected[t].frame + 1] : 0x1234;
        if (gScreenBuf[py * SCREEN_W + px] != want) {
          ADD_FAILURE() << "tick " << t << " at " << px << "," << py;
          // Ends both loops after the first mismatch.
          py = SCREEN_H;
          break;
        }
      }
  }
  AcfAnimFree(anim);
  // A name not in the archive, or a member that is not ACF, gives null.
  EXPECT_EQ(AcfAnimLoadFromPak("T.PAK", "NONE.ACF"), nullptr);
  EXPECT_EQ(AcfAnimLoadFromPak("T.PAK", "OTHER.TXT"), nullptr);
}

}  // namespace
