/*
 * Builds VTM models from their text form through the tool and loads them back with G3dLoadModel to
 * check each field. It then feeds malformed lines and expects exit status 1 with a message naming
 * the line. A missing input file and a bare vtm command must fail too, the latter printing its
 * usage.
 */
#include <fstream>
#include <string>

#include "media/g3d.h"
#include "support/testing.h"
#include "support/tool.h"

namespace {

TEST(VtmTool, BuildsAModelFromItsTextForm) {
  TempDir dir;
  std::ofstream("m.txt") << "# a test\n"
                            "position 1 -2 3\n"
                            "angles 0 0 90\n"
                            "vertex 0 0 0\n"
                            "vertex 10 0 0\n"
                            "vertex 0 -10 -7\n"
                            "triangle half #ff0000 0 1 2 flat\n"
                            "triangle add 0x0800 2 1 0 slot 3 300 -5 0 255 17 18\n"
                            "triangle 7 #00ff00 0 -1 4096 flat\n";
  ASSERT_EQ(ToolProgram("vtm build m.txt m.vtm"), 0);
  G3dModel* m = G3dLoadModel("m.vtm");
  ASSERT_NE(m, nullptr);
  // The position is scaled by 1024, so y -2 becomes -2048.
  EXPECT_EQ(m->PosY, -2048);
  EXPECT_EQ(m->RotZ, 90);
  EXPECT_EQ(m->Matrix[1], -1024);
  ASSERT_EQ(m->VertexCount, 3);
  EXPECT_EQ(m->Vertices[2].z, -7);
  ASSERT_EQ(m->PolygonCount, 3);
  EXPECT_EQ(m->Polygons[0].Mode, G3D_MODE_HALF);
  // #ff0000 gives 31 << 11 = 0xF800.
  EXPECT_EQ(m->Polygons[0].Colour, 0xF800) << "written as 565";
  EXPECT_EQ(m->Polygons[0].TextureSlot, G3D_FLAT);
  EXPECT_EQ(m->Polygons[1].Colour, 0x0800);
  EXPECT_EQ(m->Polygons[1].TextureSlot, 3);
  // Texel values follow the slot as U0 V0 U1 V1 U2 V2, so 300 is U0, -5 is V0 and 18 is V2.
  EXPECT_EQ(m->Polygons[1].U0, 300);
  EXPECT_EQ(m->Polygons[1].V0, -5);
  EXPECT_EQ(m->Polygons[1].V2, 18);
  EXPECT_EQ(m->Polygons[2].Mode, 7);
  EXPECT_EQ(m->Polygons[2].Colour, 0x07C0);
  // Indices are kept as written: -1 and 4096 load back even though the model has only three
  // vertices.
  EXPECT_EQ(m->Polygons[2].I1, -1);
  EXPECT_EQ(m->Polygons[2].I2, 4096);
  G3dFreeModel(m);
}

TEST(VtmTool, FaultsNameTheirLine) {
  TempDir dir;
  // 4294967296 is 2^32, one past the 32-bit range, so it is refused with the vertex message rather
  // than wrapped.
  const struct {
    const char* text;
    const char* said;
  } cases[] = {
      {"vertex 1 2\n", "line 1: vertex takes x, y and z"},
      {"vertex 0 0 0\ntriangle normal #ff0000 0 0 0\n", "line 2: triangle takes"},
      {"triangle normal red 0 0 0 flat\n", "line 1: triangle takes"},
      {"triangle normal #ff0000 0 0 0 slot 255 0 0 0 0 0 0\n", "line 1: a slot is 0-254"},
      {"triangle normal #ff0000 0 0 0 slot 1 0 0 0 0 0 x\n", "line 1: texels are 32-bit values"},
      {"vertex 0 0 4294967296\n", "line 1: vertex takes x, y and z"},
      {"\nspin 1\n", "line 2: unknown statement spin"},
  };
  for (const auto& c : cases) {
    std::ofstream("bad.txt") << c.text;
    std::string out;
    EXPECT_EQ(Tool("vtm build bad.txt bad.vtm", &out), 1) << c.text;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
  }
  std::string out;
  EXPECT_EQ(Tool("vtm build missing.txt x.vtm", &out), 1);
  EXPECT_EQ(Tool("vtm", &out), 1);
  EXPECT_NE(out.find("usage: vtm build"), std::string::npos) << out;
}

}  // namespace
