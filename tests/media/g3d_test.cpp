/*
 * Tests the fixed-point 3D renderer behind gG3d, where positions and matrices use 1024 for 1.0. It
 * covers matrix builders, camera and model state, the model file, projection and culling into the
 * polygon list, and the sort. It also covers the triangle rasterisers that write into
 * gAuxScreenBuf, shading, depth cue, blending, and the texture slot table. Models are written as
 * text through the data tool and read back by G3dLoadModel, so every scene also exercises the
 * loader. Each G3d test starts from a fresh default state aimed at a guarded canvas and restores
 * the defaults afterwards, so settings never reach the next test.
 */
#include "media/g3d.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "media/display.h"
#include "media/image.h"
#include "media/math.h"
#include "platform/files.h"
#include "platform/system.h"
#include "support/canvas.h"
#include "support/said.h"
#include "support/testing.h"
#include "tools/image.h"
#include "tools/vtm.h"

namespace {

// Lets Model free through G3dFreeModel when a test ends or an assertion returns early.
struct ModelFree {
  void operator()(G3dModel* m) const { G3dFreeModel(m); }
};
using Model = std::unique_ptr<G3dModel, ModelFree>;

// Writes a model in the text form with the data tool's writer and loads it.
Model Build(const std::string& text, const char* path = "m.vtm") {
  // Parse and write failures are reported but the load still runs, so a bad text gives a null
  // Model; each call without a path overwrites m.vtm.
  ToolVtm vtm;
  std::string error;
  EXPECT_TRUE(ToolVtmParse(text, &vtm, &error)) << error;
  EXPECT_TRUE(ToolVtmWrite(vtm, path));
  return Model(G3dLoadModel(path));
}

// Packs green into 5 bits at bit 6, leaving 565's lowest green bit clear; Rgb565(16, 16, 16) is
// 0x8410, and Split reverses it.
uint16_t Rgb565(int r5, int g5, int b5) { return static_cast<uint16_t>(r5 << 11 | g5 << 6 | b5); }
// Writes a colour in the 0xABCD form that the model text expects.
std::string Hex(uint16_t c) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%04X", c);
  return s;
}

// A square of side 2h facing a camera that looks along +z, at depth z, as two
// triangles of one colour (or textured from slot with texels 0-255 across).
std::string Square(int base, int cx, int cy, int z, int h, const char* mode, uint16_t colour, int slot = -1) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    // Corner i = 0 is (cx - h, cy + h), 1 is (cx + h, cy + h), 2 is (cx + h, cy - h) and 3 is (cx
    // - h, cy - h).
    const int x = cx + (i == 1 || i == 2 ? h : -h), y = cy + (i >= 2 ? -h : h);
    s += "vertex " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
  }
  // base is the model index of this square's first vertex, so a second square in the same model
  // passes 4.
  auto tri = [&](int a, int b, int c, const char* texels) {
    s += std::string("triangle ") + mode + " " + Hex(colour) + " " + std::to_string(base + a) + " " +
         std::to_string(base + b) + " " + std::to_string(base + c) +
         (slot < 0 ? std::string(" flat\n") : " slot " + std::to_string(slot) + " " + texels + "\n");
  };
  // Corners 0 top left, 1 top right, 2 bottom right, 3 bottom left (y up).
  tri(0, 1, 2, "0 0 255 0 255 255");
  tri(0, 2, 3, "0 0 255 255 0 255");
  return s;
}

// A default-constructed state made once for the run, which fixtures copy into gG3d to undo
// whatever earlier tests set.
const G3dState& Defaults() {
  static const auto* defaults = new G3dState();
  return *defaults;
}

class G3d : public ::testing::Test {
 protected:
  // Releases what the current state holds before overwriting it with the defaults, then aims the
  // renderer at this test's canvas.
  G3d() : canvas(640, 480, kBackground) {
    gIs565 = 1;
    G3dRelease();
    gG3d = Defaults();
    G3dInit();
    G3dSetTarget(canvas.px(), canvas.pitch(), canvas.height());
  }
  ~G3d() override {
    G3dRelease();
    gG3d = Defaults();  // the target, clip and cue this test set go with its canvas
    // Checks the canvas guards, so a test fails if anything drew outside the canvas pixels.
    EXPECT_TRUE(canvas.GuardsIntact());
  }
  // The camera at (0, 0, -1000) looking along +z (its x becomes 1).
  void LookAlongZ() {
    G3dSetCameraPos(0, 0, -1000);
    G3dSetCameraRot(0, 0, 0);
    G3dSetViewport(0, 0, 640, 480, 320, 240, 0);
    // Near and far levels are both 128, the full level, so colours are drawn unshaded.
    G3dSetDepthCue(1000, 2000, 128, 128);  // no darkening
  }
  void Render(const G3dModel* m) {
    G3dBeginScene();
    G3dAddModel(m, 0);
    G3dRenderScene();
  }
  uint16_t At(int x, int y) { return canvas.at(x, y); }

  static constexpr uint16_t kBackground = 0x4208;  // 565 red 8, green 8, blue 8
  TempDir dir;
  Canvas<uint16_t> canvas;
};

// 565 channels of a colour, green in 5 bits.
struct Channels {
  int r, g, b;
  bool operator==(const Channels&) const = default;
};
Channels Split(uint16_t c) { return {c >> 11, (c >> 6) & 31, c & 31}; }

// Every angle combination must match the closed-form rotation within 3 units of 1024; c reaches
// 190 so angles past 180 are included.
TEST_F(G3d, BuildMatrixIsTheClosedFormWithinRounding) {
  for (int a = -180; a <= 180; a += 30)
    for (int b = -180; b <= 180; b += 45)
      for (int c = -170; c <= 190; c += 40) {
        int32_t m[9];
        G3dBuildMatrix(m, a, b, c);
        const double r = std::numbers::pi / 180, sa = std::sin(a * r), ca = std::cos(a * r), sb = std::sin(b * r),
                     cb = std::cos(b * r), sc = std::sin(c * r), cc = std::cos(c * r);
        const double want[9] = {cb * cc,
                                -cb * sc,
                                sb,
                                ca * sc + sa * sb * cc,
                                ca * cc - sa * sb * sc,
                                -sa * cb,
                                sa * sc - ca * sb * cc,
                                sa * cc + ca * sb * sc,
                                ca * cb};
        for (int i = 0; i < 9; ++i) ASSERT_NEAR(m[i], 1024 * want[i], 3.0) << a << " " << b << " " << c << " m" << i;
      }
}

// Quarter turns of the identity must come out exact, with no rounding.
TEST_F(G3d, RotationsByAQuarterTurnOnTheIdentity) {
  struct Case {
    void (*rotate)(int32_t*, int);
    int angle;
    int32_t want[9];
  } cases[] = {
      {G3dRotateMatrixX, 90, {1, 0, 0, 0, 0, -1, 0, 1, 0}}, {G3dRotateMatrixX, -90, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
      {G3dRotateMatrixY, 90, {0, 0, 1, 0, 1, 0, -1, 0, 0}}, {G3dRotateMatrixY, -90, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
      {G3dRotateMatrixZ, 90, {0, -1, 0, 1, 0, 0, 0, 0, 1}}, {G3dRotateMatrixZ, -90, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    int32_t m[9] = {1024, 0, 0, 0, 1024, 0, 0, 0, 1024};
    c.rotate(m, c.angle);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], 1024 * c.want[i]) << c.angle << " m" << i;
  }
}

// Each case turns by two angles, so its result shows which turn was applied first.
TEST_F(G3d, RotateMatrixTurnsAboutYThenXThenZ) {
  struct Case {
    int a, b, c;
    int32_t want[9];
  } cases[] = {
      {90, 90, 0, {0, 1, 0, 0, 0, -1, -1, 0, 0}},  // X after Y
      {0, 90, 90, {0, 0, 1, 1, 0, 0, 0, 1, 0}},    // Z after Y
      {90, 0, 90, {0, -1, 0, 0, 0, -1, 1, 0, 0}},  // Z after X
  };
  for (const Case& c : cases) {
    int32_t m[9] = {1024, 0, 0, 0, 1024, 0, 0, 0, 1024};
    G3dRotateMatrix(m, c.a, c.b, c.c);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], 1024 * c.want[i]) << c.a << " " << c.b << " " << c.c << " m" << i;
    // The camera's matrix is the same turn of the identity.
    G3dSetCameraRot(c.a, c.b, c.c);
    // The camera's matrix starts from the identity, so it equals m turned from the identity.
    EXPECT_EQ(std::memcmp(gG3d.CamMatrix, m, sizeof m), 0);
  }
}

// Float 4 x 4 matrices, row-major with the translation in elements 12 to 14; their 3 x 3 rows are
// the transposes of the fixed-point quarter turns above.
TEST_F(G3d, FloatBuildersGiveTheirRowsAndTranslations) {
  struct Case {
    int ax, ay, az;
    float rot[9];
  } cases[] = {
      {0, 0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {90, 0, 0, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
      {0, 90, 0, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
      {0, 0, 90, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    float trans[16], pos[16];
    MathMatrixRotTrans(trans, 1.0f, 2.0f, 3.0f, c.ax, c.ay, c.az);
    // RotPos keeps (1, 2, 3) as given, while RotTrans rotates it first, as checked below.
    MathMatrixRotPos(pos, 1, 2, 3, c.ax, c.ay, c.az);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        EXPECT_FLOAT_EQ(trans[4 * row + col], c.rot[3 * row + col]) << c.ax << c.ay << c.az;
        EXPECT_FLOAT_EQ(pos[4 * row + col], c.rot[3 * row + col]);
      }
      EXPECT_EQ(trans[4 * row + 3], 0.0f);
      // RotTrans: (1, 2, 3) as a row vector times the rotation.
      EXPECT_FLOAT_EQ(trans[12 + row], c.rot[row] + 2 * c.rot[3 + row] + 3 * c.rot[6 + row]);
      EXPECT_FLOAT_EQ(pos[12 + row], 1.0f + row);
    }
    EXPECT_EQ(trans[15], 1.0f);
    EXPECT_EQ(pos[15], 1.0f);
  }
  // Any three angles give a rotation: orthonormal rows.
  float m[16];
  MathBuildMatrixRotTrans(m, 0, 0, 0, 30, -50, 110);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The dot product of rows i and j must be 1 on the diagonal and 0 elsewhere.
      const float d = m[4 * i] * m[4 * j] + m[4 * i + 1] * m[4 * j + 1] + m[4 * i + 2] * m[4 * j + 2];
      EXPECT_NEAR(d, i == j ? 1.0f : 0.0f, 1e-5f);
    }
}

TEST_F(G3d, CameraAxesOfZeroBecomeOne) {
  // Positions are stored times 1024, and an axis of 0 is stored as 1: x and z give 1024 and y
  // gives 300 * 1024 = 307200.
  G3dSetCameraPos(0, 300, 0);
  EXPECT_EQ(gG3d.CamX, 1024);
  EXPECT_EQ(gG3d.CamY, 307200);
  EXPECT_EQ(gG3d.CamZ, 1024);
  G3dSetCameraPos(1, -2, 3);
  // From (1, -2, 3) the move gives (0, -2, 5): x 0 becomes 1024, y is -2048 and z is 5120.
  G3dMoveCamera(-1, 0, 2);  // x comes out 0
  EXPECT_EQ(gG3d.CamX, 1024);
  EXPECT_EQ(gG3d.CamY, -2048);
  EXPECT_EQ(gG3d.CamZ, 5120);
  // Two 45 degree turns sum to 90, and the matrix is rebuilt from the identity, so it equals a
  // single exact 90 degree turn.
  G3dRotateCamera(0, 45, 0);
  G3dRotateCamera(0, 45, 0);
  int32_t m[9] = {1024, 0, 0, 0, 1024, 0, 0, 0, 1024};
  G3dRotateMatrixY(m, 90);
  EXPECT_EQ(gG3d.CamRotY, 90);
  EXPECT_EQ(std::memcmp(gG3d.CamMatrix, m, sizeof m), 0) << "rebuilt from the identity";
  // Init clears the camera's position and angles back to 0.
  G3dInit();
  EXPECT_EQ(gG3d.CamX | gG3d.CamY | gG3d.CamZ | gG3d.CamRotY, 0);
}

TEST_F(G3d, ModelPositionAnglesScaleAndSlots) {
  Model m = Build("vertex 100 -200 3\n" + Square(1, 0, 0, 0, 10, "normal", 0x1234) +
                  "triangle normal 0x0001 0 1 2 slot 3 0 0 0 0 0 0\n");
  ASSERT_TRUE(m);
  // Setting and moving both return 1 and add: (2, -3, 4) plus (1, 1, 1) is (3, -2, 5), stored
  // times 1024.
  EXPECT_EQ(G3dSetModelPos(m.get(), 2, -3, 4), 1);
  EXPECT_EQ(G3dMoveModel(m.get(), 1, 1, 1), 1);
  EXPECT_EQ(m->PosX, 3 * 1024);
  EXPECT_EQ(m->PosY, -2 * 1024);
  EXPECT_EQ(m->PosZ, 5 * 1024);
  // Angles add, so 10, 20, 30 plus 5, 5, 5 builds the same matrix as 15, 25, 35.
  G3dSetModelRot(m.get(), 10, 20, 30);
  G3dRotateModel(m.get(), 5, 5, 5);
  int32_t want[9];
  G3dBuildMatrix(want, 15, 25, 35);
  EXPECT_EQ(std::memcmp(m->Matrix, want, sizeof want), 0);
  // Scale factors are over 1024 and change the vertices themselves: 100 * 512 / 1024 = 50, -200
  // stays, and 3 * 3 = 9.
  G3dScaleModel(m.get(), 512, 1024, 3072);
  EXPECT_EQ(m->Vertices[0].x, 50);
  EXPECT_EQ(m->Vertices[0].y, -200);
  EXPECT_EQ(m->Vertices[0].z, 9);
  // The offset adds to textured slots only, so 3 becomes 4 and flat polygons keep G3D_FLAT; index
  // 2 is the third triangle, after the square's two.
  G3dOffsetTextures(m.get(), 1);
  EXPECT_EQ(m->Polygons[0].TextureSlot, G3D_FLAT);
  EXPECT_EQ(m->Polygons[2].TextureSlot, 4);
  // Every model call given null returns 0.
  for (auto f : {G3dSetModelPos, G3dMoveModel, G3dSetModelRot, G3dRotateModel, G3dScaleModel})
    EXPECT_EQ(f(nullptr, 1, 1, 1), 0);
  EXPECT_EQ(G3dOffsetTextures(nullptr, 1), 0);
  EXPECT_EQ(G3dFreeModel(nullptr), 0);
}

TEST_F(G3d, SaveWritesTheFileLoadReadsAndPointerSlotsAreZero) {
  Model m = Build("position 1 2 3\nangles 0 90 0\n" + Square(0, 0, 0, 0, 10, "add", 0xBEEF, 7));
  ASSERT_TRUE(m);
  // Position 3 is stored as 3 * 1024, and a 90 degree y turn puts sin 90 * 1024 in element 2.
  EXPECT_EQ(m->PosZ, 3072);
  EXPECT_EQ(m->RotY, 90);
  EXPECT_EQ(m->Matrix[2], 1024);
  ASSERT_EQ(m->PolygonCount, 2);
  const G3dPolygon& p = m->Polygons[1];
  EXPECT_EQ(p.Mode, G3D_MODE_ADD);
  EXPECT_EQ(p.Colour, 0xBEEF);
  EXPECT_EQ(p.I0, 0);
  EXPECT_EQ(p.I2, 3);
  // Polygon 1 is the square's second triangle, 0 2 3, whose texels 0 0 255 255 0 255 give U1 255
  // and V2 255.
  EXPECT_EQ(p.U1, 255);
  EXPECT_EQ(p.V2, 255);
  EXPECT_EQ(p.TextureSlot, 7);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(PlatFileReadAll("m.vtm", &bytes));
  // The file is a 68-byte header, 12 bytes per vertex and 44 per polygon: 68 + 48 + 88 = 204.
  ASSERT_EQ(bytes.size(), 68u + 12 * 4 + 44 * 2);
  // Bytes 60 to 67 of the header are the pointer slots, written as zero.
  for (int i = 60; i < 68; ++i) EXPECT_EQ(bytes[i], 0) << i;

  // A model built in memory, its arrays blocks of their own, saves the same.
  auto* own = static_cast<G3dModel*>(PlatAlloc(sizeof(G3dModel), true));
  *own = *m;
  // Separately allocated arrays must save to the same bytes and free with a result of 1.
  own->Vertices = static_cast<G3dVertex*>(PlatAlloc(sizeof(G3dVertex) * 4, false));
  own->Polygons = static_cast<G3dPolygon*>(PlatAlloc(sizeof(G3dPolygon) * 2, false));
  std::memcpy(own->Vertices, m->Vertices, sizeof(G3dVertex) * 4);
  std::memcpy(own->Polygons, m->Polygons, sizeof(G3dPolygon) * 2);
  ASSERT_EQ(G3dSaveModel(own, "own.vtm"), 1);
  EXPECT_EQ(G3dFreeModel(own), 1);
  std::vector<uint8_t> again;
  ASSERT_TRUE(PlatFileReadAll("own.vtm", &again));
  EXPECT_EQ(again, bytes);
}

// A short or missing model gives null and is said once, with its path and why.
TEST_F(G3d, ShortFilesGiveNullAndAreSaidOnce) {
  // A valid model whose byte count gives the expected size in the messages below.
  ASSERT_TRUE(Build(Square(0, 0, 0, 0, 10, "normal", 1)));
  std::vector<uint8_t> whole;
  ASSERT_TRUE(PlatFileReadAll("m.vtm", &whole));
  const std::string need = std::to_string(whole.size());
  const struct {
    size_t size;
    std::string said;
  } cases[] = {
      {0, "truncated: it is empty"},
      {67, "truncated: it holds 67 bytes, less than a model's header of 68"},
      {68, "truncated: it holds 68 bytes, less than the " + need + " of its 4 vertices and 2 polygons"},
      {whole.size() - 1, "truncated: it holds " + std::to_string(whole.size() - 1) + " bytes, less than the " + need},
  };
  // Each length is loaded twice, yet only one line may be said for it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string name = "cut" + std::to_string(c.size) + ".vtm";  // each file is said once
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), c.size);
    ExpectOneLine(StderrOf([&] {
                    for (int n = 0; n < 2; ++n) EXPECT_EQ(G3dLoadModel(name.c_str()), nullptr);
                  }),
                  {"cannot load " + name + " (", "/" + name + "): " + c.said});
  }
  // One extra byte past the model still loads.
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  ASSERT_TRUE(ToolWriteBytes("long.vtm", longer));
  Model m(G3dLoadModel("long.vtm"));
  EXPECT_TRUE(m) << "trailing bytes are left unread";
  // A file that does not exist is said once, with the reason missing.
  ExpectOneLine(StderrOf([] { EXPECT_EQ(G3dLoadModel("missing.vtm"), nullptr); }),
                {"cannot load missing.vtm (", "): missing"});
}

TEST_F(G3d, ProjectionInFrontAtDepthZeroAndBehind) {
  struct Case {
    int x, y, z, shift;
    int32_t sx, sy;
  } cases[] = {
      {100, 50, 400, 0, 192, 105},  // (102400 + 1600) / 3200 + 160, (-51200 + 1600) / 3200 + 120
      {100, 50, 400, 1, 96, 52},
      {10, -3, -400, 0, 12000, 4792},  // D = 0 counts as 1
      {10, -3, -400, 1, 6000, 2396},
      {2, 1, -1000, 0, -8755040, -1382280},  // D = -2400 multiplies
      {2, 1, -1000, 1, -4377520, -691140},
      {1000000, 0, -1000000, 0, -1443966816, -2102472584},  // products past 32 bits wrap
      {1000000, 0, -1000000, 1, -721983408, -1051236292},
  };
  // Camera and model share one position, so each vertex reaches the projection as given and its
  // stored z is z * 1024.
  G3dSetCameraPos(4, 4, 4);
  for (const Case& c : cases) {
    Model m = Build("position 4 4 4\nvertex " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
                    std::to_string(c.z) + "\n");
    ASSERT_TRUE(m);
    // Shift 1 halves each screen coordinate, rounding down: 192 and 105 become 96 and 52.
    G3dSetViewport(0, 0, 640, 480, 160, 120, c.shift);
    G3dBeginScene();
    EXPECT_EQ(G3dAddModel(m.get(), 0), 1);
    EXPECT_EQ(gG3d.Projected[0].sx, c.sx) << c.z << " shift " << c.shift;
    EXPECT_EQ(gG3d.Projected[0].sy, c.sy) << c.z << " shift " << c.shift;
    EXPECT_EQ(gG3d.Projected[0].z, static_cast<int32_t>(c.z * 1024));
  }
}

// Only triangles running clockwise on screen are listed; a triangle and its mirror share vertices,
// so exactly one is kept from each side.
TEST_F(G3d, ClockwiseTrianglesAreListedCounterClockwiseOnesDropped) {
  LookAlongZ();
  // Triangle 0 runs clockwise on screen seen from -z, triangle 1 is its mirror.
  Model m = Build(
      "vertex 0 0 0\nvertex 100 0 0\nvertex 0 -100 0\n"
      "triangle normal 0x0001 0 1 2 flat\ntriangle normal 0x0002 0 2 1 flat\n");
  ASSERT_TRUE(m);
  // The camera looks along +z here, so only triangle 0 is listed.
  G3dBeginScene();
  G3dAddModel(m.get(), 0);
  ASSERT_EQ(gG3d.PolyCount, 1);
  EXPECT_EQ(gG3d.Polys[0].Colour, 1);
  // From the other side the mirror is the one facing the camera.
  G3dSetCameraPos(0, 0, 1000);
  // Turned 180 degrees from +z the winding on screen reverses, so only triangle 1 is kept.
  G3dSetCameraRot(0, 180, 0);
  G3dBeginScene();
  G3dAddModel(m.get(), 0);
  ASSERT_EQ(gG3d.PolyCount, 1);
  EXPECT_EQ(gG3d.Polys[0].Colour, 2);
}

TEST_F(G3d, PolygonsOutsideTheZLimitsOrTheClipAreNotListed) {
  LookAlongZ();
  // With the camera at z -1000, near 100 and far 5000 become depths 100 and 5000 from it, so z
  // -950 is at depth 50 and z 4500 at 5500.
  G3dSetClipZ(100, 5000);
  // A triangle is dropped only when all its corners lie outside the same edge; one corner back
  // inside, as in the second and fourth cases, keeps it.
  G3dSetViewport(100, 50, 600, 400, 320, 240, 0);
  struct Case {
    const char* what;
    int z0, z1, x, y;
    bool listed;
  } cases[] = {
      {"nearer than near", -950, -950, 0, 0, false},
      {"one corner past near", -950, -800, 0, 0, true},
      {"beyond far", 4500, 4500, 0, 0, false},
      {"one corner inside far", 3000, 4500, 0, 0, true},
      {"left of the clip", 0, 0, -2000, 0, false},
      {"right of the clip", 0, 0, 2000, 0, false},
      {"above the clip", 0, 0, 0, 1500, false},
      {"below the clip", 0, 0, 0, -1500, false},
      {"inside", 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    auto v = [&](int x, int y, int z) {
      return "vertex " + std::to_string(c.x + x) + " " + std::to_string(c.y + y) + " " + std::to_string(z) + "\n";
    };
    Model m = Build(v(0, 0, c.z0) + v(100, 0, c.z0) + v(0, -100, c.z1) + "triangle normal 0x0001 0 1 2 flat\n");
    G3dBeginScene();
    G3dAddModel(m.get(), 0);
    EXPECT_EQ(gG3d.PolyCount, c.listed ? 1 : 0) << c.what;
  }
}

TEST_F(G3d, TheWholeModelCullKeepsOneSideOfTheCamerasLine) {
  LookAlongZ();
  struct Case {
    int x, cull;
    bool listed;
  } cases[] = {{-100, 1, true}, {0, 1, false}, {100, 1, false}, {100, 0, true}, {0, 0, true}};
  // With cull on, the square at x -100 is kept and those at 0 and 100 are dropped; with cull off
  // all are kept, and the add returns 1 either way.
  for (const Case& c : cases) {
    Model m = Build("position " + std::to_string(c.x) + " 0 0\n" + Square(0, 0, 0, 0, 50, "normal", 1));
    G3dBeginScene();
    EXPECT_EQ(G3dAddModel(m.get(), c.cull), 1);
    EXPECT_EQ(gG3d.PolyCount, c.listed ? 2 : 0) << c.x << " cull " << c.cull;
  }
}

TEST_F(G3d, TheListHoldsAtMost2048Rows) {
  LookAlongZ();
  std::string text = "vertex 0 0 0\nvertex 100 0 0\nvertex 0 -100 0\n";
  for (int i = 0; i < 2100; ++i) text += "triangle normal 0x0001 0 1 2 flat\n";
  Model m = Build(text);
  G3dBeginScene();
  G3dAddModel(m.get(), 0);
  // The list stops at 2048 rows; the 52 triangles past that, and a second add, are dropped without
  // error.
  EXPECT_EQ(gG3d.PolyCount, 2048);
  G3dAddModel(m.get(), 0);
  EXPECT_EQ(gG3d.PolyCount, 2048);
  // Clearing empties the list so a new scene can be added.
  G3dClearPolys();
  EXPECT_EQ(gG3d.PolyCount, 0);
}

// Only the first 4096 vertices are projected, so an index below 0, at 4096 or above, or at the
// model's VertexCount drops its triangle while the others are listed.
TEST_F(G3d, IndicesOutsideTheProjectedVerticesAreNotListed) {
  LookAlongZ();
  std::string text;
  for (int i = 0; i < 4097; ++i)
    text += i % 3 == 0 ? "vertex 0 0 0\n" : i % 3 == 1 ? "vertex 100 0 0\n" : "vertex 0 -100 0\n";
  text +=
      "triangle normal 0x0001 0 1 2 flat\n"            // listed
      "triangle normal 0x0002 -1 1 2 flat\n"           // below 0
      "triangle normal 0x0003 4096 1 2 flat\n"         // past the 4096 projected
      "triangle normal 0x0004 4095 4093 4094 flat\n";  // the last projected: listed
  Model m = Build(text);
  ASSERT_EQ(m->VertexCount, 4097);
  G3dBeginScene();
  G3dAddModel(m.get(), 0);
  ASSERT_EQ(gG3d.PolyCount, 2);
  EXPECT_EQ(gG3d.Polys[0].Colour, 1);
  EXPECT_EQ(gG3d.Polys[1].Colour, 4);
  Model small = Build("vertex 0 0 0\nvertex 100 0 0\nvertex 0 -100 0\ntriangle normal 0x0001 0 1 3 flat\n");
  G3dBeginScene();
  G3dAddModel(small.get(), 0);
  EXPECT_EQ(gG3d.PolyCount, 0) << "an index at VertexCount";
}

// The scratch, filled so that what the rasteriser leaves alone shows.
class Raster : public G3d {
 protected:
  // The rasterisers write into gAuxScreenBuf, so any pixel still holding kMark was never touched.
  Raster() { std::fill(gAuxScreenBuf, gAuxScreenBuf + SCREEN_W * SCREEN_H, kMark); }
  uint16_t Scratch(int x, int y) { return gAuxScreenBuf[y * SCREEN_W + x]; }
  // Textured triangles write 8-bit indices, read here as bytes with a row stride of SCREEN_W.
  uint8_t Scratch8(int x, int y) { return reinterpret_cast<uint8_t*>(gAuxScreenBuf)[y * SCREEN_W + x]; }
  static constexpr uint16_t kMark = 0x5A5A;
};

// The triangle (0, 0), (10, 0), (0, 10) covers x < 10 - y on rows 0 to 9.
TEST_F(Raster, ARightTriangleFillsItsSpansInsideTheBox) {
  ASSERT_EQ(G3dFillTriangle(0, 0, 10, 0, 0, 10, 0x00FF), 1);
  EXPECT_EQ(gG3d.BoxLeft, 0);
  // The box's right edge 10 rounds up to the multiple of 4, 12; pixels inside the box but outside
  // the triangle are cleared to 0, and those beyond it keep kMark.
  EXPECT_EQ(gG3d.BoxRight, 12);
  EXPECT_EQ(gG3d.BoxTop, 0);
  EXPECT_EQ(gG3d.BoxBottom, 10);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint16_t want = y < 10 && x < 10 - y ? 0x00FF : y < 10 && x < 12 ? 0 : kMark;
      ASSERT_EQ(Scratch(x, y), want) << x << "," << y;
    }
}

TEST_F(Raster, RowsAboveTheClipTopAndDegenerateTrianglesDrawNothing) {
  // All three corners on one row leave no area, so nothing is drawn and 0 is returned.
  EXPECT_EQ(G3dFillTriangle(0, 5, 10, 5, 20, 5, 7), 0) << "one row";
  G3dSetViewport(100, 0, 640, 480, 0, 0, 0);
  EXPECT_EQ(G3dFillTriangle(0, 0, 50, 0, 0, 50, 7), 0) << "left of the clip";
  EXPECT_EQ(Scratch(0, 0), kMark);
  EXPECT_EQ(Scratch(100, 0), kMark);
  // A triangle entirely above the clip top returns 0 and writes nothing.
  G3dSetViewport(0, 20, 640, 480, 0, 0, 0);
  EXPECT_EQ(G3dFillTriangle(0, 0, 30, 0, 0, 10, 7), 0) << "entirely above the clip";
  EXPECT_EQ(Scratch(0, 20), kMark);
  // Rows 0 to 19 are skipped, but the edge still steps through them, so row y ends at x = 29 - y
  // just as unclipped.
  ASSERT_EQ(G3dFillTriangle(0, 0, 30, 0, 0, 30, 7), 1);
  EXPECT_EQ(gG3d.BoxTop, 20);
  EXPECT_EQ(Scratch(0, 19), kMark);
  for (int y = 20; y < 30; ++y) {
    EXPECT_EQ(Scratch(30 - y - 1, y), 7) << "the edge advanced to row " << y;
    EXPECT_EQ(Scratch(30 - y, y), 0);
  }
}

// Box edges are set to multiples of 4, then held inside both the scratch and the target.
TEST_F(Raster, BoxEdgesLieOnMultiplesOfFourInsideTheScratchAndTarget) {
  struct Case {
    int x0, y0, x1, y1, x2, y2;
    int left, top, right, bottom;  // the clip
    int boxLeft, boxRight, boxTop, boxBottom;
  } cases[] = {
      {5, 3, 21, 3, 5, 19, 0, 0, 640, 480, 4, 24, 3, 19},
      {5, 3, 21, 3, 5, 19, 7, 0, 18, 480, 4, 20, 3, 19},                   // may pass the clip by 2
      {600, 470, 700, 470, 600, 520, 0, 0, 640, 480, 600, 640, 470, 480},  // right 640: not 644
      {-50, 470, 30, 470, -50, 520, -8, -4, 640, 480, 0, 32, 470, 480},    // left -8
      {10, -30, 40, -30, 10, 10, 0, -16, 640, 480, 8, 44, 0, 10},          // top -16
  };
  // For example, x 5 to 21 gives a box of 4 to 24; clip 7 to 18 gives 4 to 20, two past the clip;
  // a box reaching 700 stops at 640; clips starting at -8 or -16 still give a box from 0.
  for (const Case& c : cases) {
    G3dSetViewport(c.left, c.top, c.right, c.bottom, 0, 0, 0);
    ASSERT_EQ(G3dFillTriangle(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, 9), 1) << c.x0;
    EXPECT_EQ(gG3d.BoxLeft, c.boxLeft) << c.x0;
    EXPECT_EQ(gG3d.BoxRight, c.boxRight) << c.x0;
    EXPECT_EQ(gG3d.BoxTop, c.boxTop) << c.x0;
    EXPECT_EQ(gG3d.BoxBottom, c.boxBottom) << c.x0;
  }
  // A target smaller than the clip keeps the box inside it.
  Canvas<uint16_t> small(100, 60);
  G3dSetTarget(small.px(), small.pitch(), small.height());
  G3dSetViewport(0, 0, 640, 480, 0, 0, 0);
  ASSERT_EQ(G3dFillTriangle(50, 10, 300, 10, 50, 300, 9), 1);
  // The target's 100 x 60 caps the box below the 640 x 480 clip.
  EXPECT_EQ(gG3d.BoxRight, 100);
  EXPECT_EQ(gG3d.BoxBottom, 60);
}

// A 256 x 256 texture whose texel (u, v) is (u + 3 v) & 255, each index its
// own colour.
GfxImage* Gradient() {
  GfxImage* t = GfxCreateImage(256, 256, nullptr);
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) t->Pixels[v * 256 + u] = static_cast<uint8_t>(u + 3 * v);
  for (int i = 0; i < 256; ++i) {
    // Colour entries carry 0x8000 plus the index and the red palette entry equals the index, so
    // each index's colour can be told apart.
    t->Colour[i] = static_cast<uint16_t>(0x8000 | i);
    t->Palette[i][0] = static_cast<uint8_t>(i);
  }
  return t;
}
struct ImageFree {
  void operator()(GfxImage* i) const { GfxFreeImage(i); }
};

TEST_F(Raster, TexelsAtTheCornersOfAQuad) {
  std::unique_ptr<GfxImage, ImageFree> t(Gradient());
  // Two halves of a 256 x 256 quad with texels equal to screen coordinates, so each pixel should
  // hold the texel at its own position, x + 3y.
  ASSERT_EQ(G3dTextureTriangle(0, 0, 256, 0, 256, 256, 0, 0, 256, 0, 256, 256, t.get()), 1);
  // The Alt form draws the other half, split along the same diagonal.
  ASSERT_EQ(G3dTextureTriangleAlt(0, 0, 256, 256, 0, 256, 0, 0, 256, 256, 0, 256, t.get()), 1);
  for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}, {17, 200}, {200, 17}})
    EXPECT_EQ(Scratch8(x, y), static_cast<uint8_t>(x + 3 * y)) << x << "," << y;
}

TEST_F(Raster, ASpanClippedOnTheLeftKeepsItsTexels) {
  std::unique_ptr<GfxImage, ImageFree> t(Gradient());
  auto draw = [&] { G3dTextureTriangle(3, 0, 103, 10, 3, 90, 7, 20, 240, 40, 30, 200, t.get()); };
  draw();
  std::vector<uint8_t> whole(100 * 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) whole[y * 100 + x] = Scratch8(x, y);
  // With the clip starting at x 40, every pixel drawn from there on must equal the unclipped
  // drawing, so texels keep stepping across the skipped pixels.
  G3dSetViewport(40, 0, 640, 480, 0, 0, 0);
  draw();
  for (int y = 0; y < 90; ++y)
    for (int x = 40; x < 100; ++x) ASSERT_EQ(Scratch8(x, y), whole[y * 100 + x]) << x << "," << y;
}

TEST_F(Raster, TexelCoordinatesWrapOnBothAxes) {
  std::unique_ptr<GfxImage, ImageFree> t(Gradient());
  struct Case {
    int u, v, wantU, wantV;
  } cases[] = {{300, 10, 44, 10}, {-5, -5, 251, 251}, {10, 300, 10, 44}, {-300, 600, 212, 88}};
  // Texel coordinates wrap modulo 256: 300 reads 44, -5 reads 251, -300 reads 212 and 600 reads
  // 88.
  for (const Case& c : cases) {
    ASSERT_EQ(G3dTextureTriangle(0, 0, 8, 0, 0, 8, c.u, c.v, c.u, c.v, c.u, c.v, t.get()), 1);
    EXPECT_EQ(Scratch8(1, 1), static_cast<uint8_t>(c.wantU + 3 * c.wantV)) << c.u << "," << c.v;
  }
  // A texture that is not 256 x 256 is refused with 0.
  GfxImage* narrow = GfxCreateImage(100, 50, nullptr);
  EXPECT_EQ(G3dTextureTriangle(0, 0, 8, 0, 0, 8, 0, 0, 0, 0, 0, 0, narrow), 0) << "only 256 x 256 textures";
  GfxFreeImage(narrow);
}

TEST_F(G3d, ShadeColourScalesEachChannelWithoutSubstitution) {
  struct Case {
    uint16_t is565, colour;
    int level;
    uint16_t want;
  } cases[] = {
      {1, 0x0800, 64, 0x0000},  // red 1 at half: 0, which stays 0
      {1, 0xF800, 64, 0x7800}, {1, 0xFFFF, 128, 0xFFFF},   {1, 0xFFFF, 255, 0xFFFF},
      {1, 0x07E0, 64, 0x03E0}, {1, 0x1234, 0x180, 0x1234},  // only the low byte of the level
      {0, 0x7C00, 64, 0x3C00}, {0, 0x03E0, 32, 0x00E0},    {0, 0x7FFF, 0, 0x0000},
  };
  // Level 128 leaves a colour unchanged and lower levels scale each channel: 565 red 31 at 64
  // gives 15, and 555 green 31 at 32 gives 7; a level of 0x180 acts as its low byte 0x80.
  for (const Case& c : cases) {
    gIs565 = c.is565;
    EXPECT_EQ(G3dShadeColour(c.colour, c.level), c.want) << std::hex << c.colour << " at " << std::dec << c.level;
  }
  gIs565 = 1;
}

TEST_F(G3d, TheNearQuadCoversTheFarOne) {
  LookAlongZ();
  // The near quad comes first in the model, so only the sort puts it on top.
  // Screen half-sizes are about 256 x size / (z + 1400) pixels.
  Model m = Build(Square(0, 0, 0, 0, 1000, "normal", Rgb565(31, 0, 0)) +
                  Square(4, 600, 0, 400, 1000, "normal", Rgb565(0, 0, 31)));
  // Both squares are drawn in full each frame, so only the far-to-near order leaves the near red
  // square on top at the centre.
  Render(m.get());
  EXPECT_EQ(At(320, 240), Rgb565(31, 0, 0));
  EXPECT_EQ(At(530, 240), Rgb565(0, 0, 31)) << "the far quad beside it";
  EXPECT_EQ(At(5, 5), kBackground);
}

TEST_F(G3d, TheSortDrawsFarToNearAndKeepsItsOrderOfEqualKeys) {
  struct Case {
    std::vector<int32_t> keys;
    std::vector<uint16_t> order;
  } cases[] = {
      {{5, 5}, {0, 1}},
      {{5, 5, 9}, {2, 1, 0}},  // a pass that moves the far row turns the equal ones round
      {{1, 7, 3, 7, 2}, {3, 1, 2, 4, 0}},
      {{}, {}},
  };
  // A null target sorts the list without drawing anything.
  G3dSetTarget(nullptr, 0, 0);  // sorted, not drawn
  for (const Case& c : cases) {
    // Keys are written straight into the list; PolyOrder comes out largest key first, for example
    // keys 1 7 3 7 2 give rows 3 1 2 4 0.
    gG3d.PolyCount = static_cast<int32_t>(c.keys.size());
    for (size_t i = 0; i < c.keys.size(); ++i) gG3d.PolyKeys[i] = c.keys[i];
    G3dRenderScene();
    EXPECT_EQ(std::vector<uint16_t>(gG3d.PolyOrder, gG3d.PolyOrder + c.keys.size()), c.order) << c.keys.size();
  }
}

// Over a background of (8, 8, 8), a colour of (16, 16, 16) comes out as (12, 12, 12) for half,
// (24, 24, 24) for add and (16, 16, 16) for normal, whether flat or from the texture.
TEST_F(G3d, HalfAndAddBlendOverTheBackgroundFlatAndTextured) {
  LookAlongZ();
  GfxImage* t = GfxCreateImage(256, 256, nullptr);
  std::fill(t->Pixels, t->Pixels + 256 * 256, 3);
  // Every texel is index 3, so the textured square draws this colour in every case.
  t->Colour[3] = Rgb565(16, 16, 16);
  ASSERT_EQ(G3dSetTexture(2, t), 1);
  struct Case {
    const char* mode;
    int slot;
    Channels want;
  } cases[] = {
      {"half", -1, {12, 12, 12}}, {"add", -1, {24, 24, 24}}, {"normal", -1, {16, 16, 16}},
      {"half", 2, {12, 12, 12}},  {"add", 2, {24, 24, 24}},  {"normal", 2, {16, 16, 16}},
  };
  for (const Case& c : cases) {
    std::fill(canvas.px(), canvas.px() + 640 * 480, kBackground);
    Model m = Build(Square(0, 0, 0, 0, 1000, c.mode, Rgb565(16, 16, 16), c.slot));
    Render(m.get());
    EXPECT_EQ(Split(At(320, 240)), c.want) << c.mode << " slot " << c.slot;
    EXPECT_EQ(At(5, 5), kBackground);
  }
}

TEST_F(G3d, IndexZeroAndColourZeroAreTransparent) {
  LookAlongZ();
  GfxImage* t = GfxCreateImage(256, 256, nullptr);  // left half index 0, right half 5
  for (int v = 0; v < 256; ++v)
    for (int u = 128; u < 256; ++u) t->Pixels[v * 256 + u] = 5;
  t->Colour[0] = Rgb565(31, 31, 31);
  t->Colour[5] = Rgb565(0, 31, 0);
  G3dSetTexture(0, t);
  // The second square is nearer, at z -100, and has colour 0, so the texture behind it shows at
  // the centre.
  Model m = Build(Square(0, 0, 0, 0, 1000, "normal", 0, 0) + Square(4, 0, 0, -100, 40, "normal", 0));
  Render(m.get());
  EXPECT_EQ(At(320 - 100, 240), kBackground) << "index 0";
  EXPECT_EQ(At(320 + 100, 240), Rgb565(0, 31, 0));
  EXPECT_EQ(At(320 + 5, 240), Rgb565(0, 31, 0)) << "colour 0 leaves the texture behind it";
}

// At full level textures are drawn through their Colour entries and the palette is ignored; below
// full each palette entry is shaded, and a result of 0 comes out as 1, not the transparent 0.
TEST_F(G3d, TexturesAreDrawnThroughTheirColoursAtFullLevelElseThroughTheShadedPalette) {
  LookAlongZ();
  GfxImage* t = GfxCreateImage(256, 256, nullptr);
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) t->Pixels[v * 256 + u] = u < 128 ? 5 : 7;
  t->Palette[5][0] = 255;  // red; its ready colour says otherwise
  t->Colour[5] = 0x1234;
  t->Colour[7] = 0x4321;  // palette entry 7 is black
  G3dSetTexture(0, t);
  Model m = Build(Square(0, 0, 0, 0, 1000, "normal", 0xFFFF, 0));
  struct Case {
    int level;
    uint16_t left, right;
  } cases[] = {{128, 0x1234, 0x4321}, {64, Rgb565(15, 0, 0), 1}, {0, 1, 1}};
  // At level 64 the red palette entry gives Rgb565(15, 0, 0) and the black one gives 1; at level 0
  // both sides give 1.
  for (const Case& c : cases) {
    G3dSetDepthCue(1000, 2000, c.level, c.level);  // equal levels: the near one everywhere
    Render(m.get());
    EXPECT_EQ(At(320 - 100, 240), c.left) << c.level;
    EXPECT_EQ(At(320 + 100, 240), c.right) << c.level << (c.level == 0 ? ": flat colour 1" : ": black becomes 1");
  }
}

// Depth is measured from the camera at z -1000, so square z 0 is 1000 units away and z 500 is
// 1500, halfway from near to far: white 0xFFFF drops to 0x7BEF at level 64.
TEST_F(G3d, DepthCueDarkensWithDistance) {
  LookAlongZ();
  struct Case {
    int z;
    int slot;
    uint16_t colour, want;
  } cases[] = {
      {0, -1, 0xFFFF, 0xFFFF},         // 1000 units: the near level
      {500, -1, 0xFFFF, 0x7BEF},       // 1500: level 64
      {500, -1, 0x0800, kBackground},  // 565 red 1 at level 64 is 0: transparent
      {1000, -1, 0xFFFF, 1},           // 2000: level 0 draws colour 1
      {1500, -1, 0xFFFF, 1},           // beyond
      {1500, 0, 0xFFFF, 1},            // textured too
  };
  GfxImage* t = GfxCreateImage(256, 256, nullptr);
  std::fill(t->Pixels, t->Pixels + 256 * 256, 9);
  t->Colour[9] = 0x00FF;
  G3dSetTexture(0, t);
  // The level falls from 128 at 1000 units to 0 at 2000 and stays 0 beyond, where flat and
  // textured faces alike draw colour 1; red 1 at 64 shades to 0 and so leaves the background.
  G3dSetDepthCue(1000, 2000, 128, 0);  // the defaults
  for (const Case& c : cases) {
    std::fill(canvas.px(), canvas.px() + 640 * 480, kBackground);
    Model m = Build(Square(0, 0, 0, c.z, 1000, "normal", c.colour, c.slot));
    Render(m.get());
    ASSERT_EQ(gG3d.PolyCount, 2);
    EXPECT_EQ(At(320, 240), c.want) << c.z << " " << Hex(c.colour);
  }
  // Near and far at one distance, or reversed, keep the near level.
  for (auto [nearZ, farZ] : {std::pair{1500, 1500}, {2000, 1000}}) {
    // Near and far at the same distance, or far nearer than near, leave faces at the near level.
    G3dSetDepthCue(nearZ, farZ, 128, 0);
    Model m = Build(Square(0, 0, 0, 500, 1000, "normal", 0xFFFF));
    Render(m.get());
    EXPECT_EQ(At(320, 240), 0xFFFF) << nearZ << "-" << farZ;
  }
}

TEST_F(G3d, TextureSlotsOutsideTheTableAreEmptyAndRefused) {
  LookAlongZ();
  const std::vector<uint8_t> palette(1024, 255);
  const std::vector<uint8_t> pixels(256 * 256, 1);
  ASSERT_TRUE(ToolWriteBytes("t.bmp", ToolBmp8Bytes(256, 256, pixels.data(), palette.data())));
  // Slots run from 0 to 31, so loading, setting and freeing outside that range all return 0.
  for (int slot : {-1, 32, 40, 255}) {
    EXPECT_EQ(G3dLoadTexture(slot, "t.bmp"), 0) << slot;
    EXPECT_EQ(G3dSetTexture(slot, nullptr), 0) << slot;
    EXPECT_EQ(G3dFreeTexture(slot), 0) << slot;
  }
  // A failed load of slot 30 leaves it empty.
  EXPECT_EQ(G3dLoadTexture(31, "t.bmp"), 1);
  EXPECT_EQ(G3dLoadTexture(30, "missing.bmp"), 0);
  EXPECT_EQ(gG3d.Textures[30], nullptr);
  // Slot 40 from the file, and 31 + 9 by an offset: both drawn flat.
  Model m = Build(Square(0, 0, 0, 0, 1000, "normal", Rgb565(0, 31, 0), 40) +
                  Square(4, 0, 0, -100, 50, "normal", Rgb565(0, 0, 31), 31));
  Render(m.get());
  EXPECT_EQ(At(320 + 100, 240), Rgb565(0, 31, 0));
  EXPECT_EQ(At(320, 240), 0xFFDF) << "slot 31 holds a white texture";
  // Slots 31 + 9 = 40 and 40 + 9 = 49 both lie outside the table, so both squares are drawn flat
  // and the near blue one now covers the centre.
  G3dOffsetTextures(m.get(), 9);
  Render(m.get());
  EXPECT_EQ(At(320, 240), Rgb565(0, 0, 31));
}

TEST_F(G3d, SmallAndLargeTexturesArePaddedOrCutTo256Square) {
  LookAlongZ();
  std::vector<uint8_t> pixels(100 * 50);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(1 + i % 100 % 7);
  std::vector<uint8_t> palette(1024, 200);
  ASSERT_TRUE(ToolWriteBytes("small.bmp", ToolBmp8Bytes(100, 50, pixels.data(), palette.data())));
  ASSERT_EQ(G3dLoadTexture(0, "small.bmp"), 1);
  const GfxImage* t = gG3d.Textures[0];
  ASSERT_EQ(t->Width, 256);
  ASSERT_EQ(t->Height, 256);
  EXPECT_EQ(t->Pixels[49 * 256 + 99], pixels[49 * 100 + 99]);
  // The 100 x 50 picture sits at the top left of 256 x 256, and every texel right of column 99 or
  // below row 49 is index 0.
  EXPECT_EQ(t->Pixels[49 * 256 + 100], 0);
  EXPECT_EQ(t->Pixels[50 * 256], 0);
  EXPECT_EQ(t->Palette[1][0], 200) << "the palette comes along";
  EXPECT_NE(t->Colour[1], 0);
  // Texels past the picture are index 0: the background shows.
  Model m = Build(Square(0, 0, 0, 0, 1000, "normal", 1, 0));  // texels 0-255 over (138, 58)-(502, 422)
  Render(m.get());
  EXPECT_NE(At(150, 70), kBackground);
  EXPECT_EQ(At(420, 340), kBackground);

  // A 300 x 280 image is cut to its top-left 256 x 256 and rows are repacked to 256 texels each,
  // so (255, 255) keeps index 4 while the pixel in row 256 is dropped.
  GfxImage* big = GfxCreateImage(300, 280, nullptr);
  big->Pixels[255 * 300 + 255] = 4;
  big->Pixels[256 * 300 + 10] = 4;
  ASSERT_EQ(G3dSetTexture(1, big), 1);
  ASSERT_EQ(gG3d.Textures[1]->Width, 256);
  ASSERT_EQ(gG3d.Textures[1]->Height, 256);
  EXPECT_EQ(gG3d.Textures[1]->Pixels[255 * 256 + 255], 4);
  // Handing a slot the image it already holds keeps its texels.
  EXPECT_EQ(G3dSetTexture(1, gG3d.Textures[1]), 1) << "the image a slot holds, handed to it again";
  EXPECT_EQ(gG3d.Textures[1]->Pixels[255 * 256 + 255], 4);
}

TEST_F(G3d, AViewportWiderThanTheScratchWritesNothingOutside) {
  // The shooting gallery's viewport, then one reaching left and above.
  G3dSetCameraPos(0, 0, -1000);
  GfxImage* t = GfxCreateImage(256, 256, nullptr);
  std::fill(t->Pixels, t->Pixels + 256 * 256, 2);
  G3dSetTexture(0, t);
  Model m = Build(Square(0, 0, 0, 0, 3000, "normal", 0xFFFF) + Square(4, 0, 0, 0, 3000, "half", 0xFFFF, 0));
  for (auto [left, top] : {std::pair{0, 0}, {-8, -6}}) {
    // Each viewport must leave the box inside 0 to 640 while the huge squares still reach both
    // corners of the canvas.
    G3dSetViewport(left, top, 640, 480, 320, 240, 0);
    Render(m.get());
    EXPECT_EQ(gG3d.PolyCount, 4);
    EXPECT_LE(gG3d.BoxRight, 640);
    EXPECT_GE(gG3d.BoxLeft, 0);
    EXPECT_NE(At(639, 479), kBackground);
    EXPECT_NE(At(0, 0), kBackground);
  }
  // With no target the scene is refused and nothing is drawn.
  G3dSetTarget(nullptr, 0, 0);
  EXPECT_EQ(G3dRenderScene(), 0) << "no target";
}

}  // namespace
