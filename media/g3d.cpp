// Models, textures, camera, matrices and the projection into the polygon list.
#include "media/g3d.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "media/g3d_fixed.h"
#include "media/image.h"
#include "media/math.h"
#include "platform/files.h"
#include "platform/system.h"

// The vertex and polygon structs are held to the file record sizes and field offsets, and the
// output row to 56 bytes, so a layout change fails to compile.
static_assert(sizeof(G3dVertex) == VTM_VERTEX_SIZE);
static_assert(sizeof(G3dPolygon) == VTM_POLYGON_SIZE && offsetof(G3dPolygon, Colour) == 2 &&
              offsetof(G3dPolygon, I0) == 4 && offsetof(G3dPolygon, U0) == 16 &&
              offsetof(G3dPolygon, TextureSlot) == 40);
static_assert(sizeof(G3dPolyRow) == 56 && offsetof(G3dPolyRow, X0) == 4 && offsetof(G3dPolyRow, U0) == 28 &&
              offsetof(G3dPolyRow, TextureSlot) == 52);

G3dState gG3d;

namespace {

// A fixed-point identity with 1024 as one, the same scale as kUnit.
constexpr int32_t kIdentity[9] = {1024, 0, 0, 0, 1024, 0, 0, 0, 1024};
constexpr int32_t kUnit = 1024;

// The bytes are read little-endian whatever the host order. The top byte is widened first so that
// shifting it by 24 stays within unsigned range.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// A loaded model is one block: the G3dModel, then its vertices, then its polygons. G3dFreeModel
// compares against these addresses to tell inline arrays from separately allocated ones.
G3dVertex* InlineVertices(G3dModel* m) { return reinterpret_cast<G3dVertex*>(m + 1); }
G3dPolygon* InlinePolygons(G3dModel* m) { return reinterpret_cast<G3dPolygon*>(InlineVertices(m) + m->VertexCount); }

bool ValidSlot(int slot) { return slot >= 0 && slot < G3D_TEXTURE_SLOTS; }

// The image as a slot holds it: 256 x 256, padded with index 0 or cut. The
// image given is consumed (returned as it is, or freed once copied).
GfxImage* SlotImage(GfxImage* image) {
  // A null image or one already 256 x 256 passes through as the same pointer.
  if (!image || (image->Width == G3D_TEXTURE_SIZE && image->Height == G3D_TEXTURE_SIZE)) return image;
  GfxImage* fit = GfxCreateImage(G3D_TEXTURE_SIZE, G3D_TEXTURE_SIZE, nullptr);
  if (fit) {
    std::memcpy(fit->Palette, image->Palette, sizeof fit->Palette);
    std::memcpy(fit->Colour, image->Colour, sizeof fit->Colour);
    // A 320 x 200 image keeps its first 256 columns of all 200 rows.
    const int w = std::min(image->Width, G3D_TEXTURE_SIZE), h = std::min(image->Height, G3D_TEXTURE_SIZE);
    for (int y = 0; y < h; ++y)
      std::memcpy(fit->Pixels + y * G3D_TEXTURE_SIZE, image->Pixels + static_cast<size_t>(y) * image->Width, w);
  }
  // The source is freed even when the new image could not be made, and null is then returned.
  GfxFreeImage(image);
  return fit;
}

// 0 on an axis stands for 1, so that no camera coordinate is ever 0.
int32_t NonZero(int32_t v, int32_t instead) { return v == 0 ? instead : v; }

void RebuildCamera() {
  // The camera matrix starts again from identity each time, so successive rotations do not
  // compound rounding.
  std::memcpy(gG3d.CamMatrix, kIdentity, sizeof kIdentity);
  G3dRotateMatrix(gG3d.CamMatrix, gG3d.CamRotX, gG3d.CamRotY, gG3d.CamRotZ);
}

// Rotates the column pair (p, q) of each row by -angle.
void RotatePair(int32_t m[9], int angle, int p, int q, bool toward) {
  const int32_t s = MathSin(-angle), c = MathCos(-angle);
  for (int row = 0; row < 9; row += 3) {
    // Both old entries are read before either is written, so each row's pair is rotated from its
    // original values.
    const int32_t a = m[row + p], b = m[row + q];
    if (toward) {  // X and Z: (a c - b s, b c + a s)
      m[row + p] = G3dSub(G3dMul(a, c), G3dMul(b, s)) >> 12;
      m[row + q] = G3dAdd(G3dMul(b, c), G3dMul(a, s)) >> 12;
    } else {  // Y: (a c + b s, b c - a s)
      m[row + p] = G3dAdd(G3dMul(a, c), G3dMul(b, s)) >> 12;
      m[row + q] = G3dSub(G3dMul(b, c), G3dMul(a, s)) >> 12;
    }
  }
}

}  // namespace

int G3dInit() {
  // Only the textures and camera are reset; the target, viewport, clip depths and polygon list
  // keep their values.
  for (GfxImage*& t : gG3d.Textures) {
    GfxFreeImage(t);
    t = nullptr;
  }
  gG3d.CamX = gG3d.CamY = gG3d.CamZ = 0;
  gG3d.CamRotX = gG3d.CamRotY = gG3d.CamRotZ = 0;
  RebuildCamera();
  return 1;
}

int G3dRelease() {
  for (GfxImage*& t : gG3d.Textures) {
    GfxFreeImage(t);
    t = nullptr;
  }
  return 1;
}

G3dModel* G3dLoadModel(const char* path) {
  std::vector<uint8_t> file;
  if (!path) return nullptr;
  if (!PlatFileReadAll(path, &file)) {
    PlatLoadFailed(path, nullptr, PLAT_LOAD_UNUSABLE, nullptr);
    return nullptr;
  }
  if (file.size() < VTM_HEADER_SIZE) {
    const std::string why = "it holds " + std::to_string(file.size()) + " bytes, less than a model's header of " +
                            std::to_string(VTM_HEADER_SIZE);
    PlatLoadFailed(path, nullptr, PLAT_LOAD_TRUNCATED, why.c_str());
    return nullptr;
  }
  const uint8_t* b = file.data();
  // The counts are 16-bit, at most 65535 each, and need is summed in size_t so it cannot overflow.
  const uint16_t vertices = U16(b + 56), polygons = U16(b + 58);
  const size_t need = VTM_HEADER_SIZE + size_t{VTM_VERTEX_SIZE} * vertices + size_t{VTM_POLYGON_SIZE} * polygons;
  if (file.size() < need) {
    const std::string why = "it holds " + std::to_string(file.size()) + " bytes, less than the " +
                            std::to_string(need) + " of its " + std::to_string(vertices) + " vertices and " +
                            std::to_string(polygons) + " polygons";
    PlatLoadFailed(path, nullptr, PLAT_LOAD_TRUNCATED, why.c_str());
    return nullptr;
  }
  const size_t block = sizeof(G3dModel) + sizeof(G3dVertex) * vertices + sizeof(G3dPolygon) * polygons;
  // An allocation failure returns null without reporting through PlatLoadFailed.
  auto* m = static_cast<G3dModel*>(PlatAlloc(block, true));
  if (!m) return nullptr;
  m->PosX = S32(b), m->PosY = S32(b + 4), m->PosZ = S32(b + 8);
  // Rotations are stored as signed 16-bit angles.
  m->RotX = static_cast<int16_t>(U16(b + 12)), m->RotY = static_cast<int16_t>(U16(b + 14));
  m->RotZ = static_cast<int16_t>(U16(b + 16));
  for (int i = 0; i < 9; ++i) m->Matrix[i] = S32(b + 20 + 4 * i);
  m->VertexCount = vertices;
  m->PolygonCount = polygons;
  m->Vertices = InlineVertices(m);
  m->Polygons = InlinePolygons(m);
  const uint8_t* p = b + VTM_HEADER_SIZE;
  for (int i = 0; i < vertices; ++i, p += VTM_VERTEX_SIZE) m->Vertices[i] = {S32(p), S32(p + 4), S32(p + 8)};
  // The two bytes after Mode are skipped, as are the three after TextureSlot.
  for (int i = 0; i < polygons; ++i, p += VTM_POLYGON_SIZE) {
    G3dPolygon& g = m->Polygons[i];
    g.Mode = p[0];
    g.Colour = U16(p + 2);
    g.I0 = S32(p + 4), g.I1 = S32(p + 8), g.I2 = S32(p + 12);
    g.U0 = S32(p + 16), g.V0 = S32(p + 20), g.U1 = S32(p + 24);
    g.V1 = S32(p + 28), g.U2 = S32(p + 32), g.V2 = S32(p + 36);
    g.TextureSlot = p[40];
  }
  return m;
}

int G3dSaveModel(const G3dModel* model, const char* path) {
  // A model whose counts are nonzero but whose arrays are null is refused before anything is
  // written.
  if (!model || !path || (model->VertexCount && !model->Vertices) || (model->PolygonCount && !model->Polygons))
    return 0;
  std::vector<uint8_t> out;
  out.reserve(VTM_HEADER_SIZE + size_t{VTM_VERTEX_SIZE} * model->VertexCount +
              size_t{VTM_POLYGON_SIZE} * model->PolygonCount);
  // This header puts positions at 0, rotations at 12 with two bytes of padding, the matrix at 20
  // and the counts at 56, followed by two zero slots. Each vertex record takes 12 bytes and each
  // polygon record 44.
  Put32(out, model->PosX), Put32(out, model->PosY), Put32(out, model->PosZ);
  Put16(out, static_cast<uint16_t>(model->RotX)), Put16(out, static_cast<uint16_t>(model->RotY));
  Put16(out, static_cast<uint16_t>(model->RotZ)), Put16(out, 0);
  for (int32_t v : model->Matrix) Put32(out, v);
  Put16(out, model->VertexCount), Put16(out, model->PolygonCount);
  Put32(out, 0), Put32(out, 0);  // the pointer slots
  for (int i = 0; i < model->VertexCount; ++i) {
    const G3dVertex& v = model->Vertices[i];
    Put32(out, v.x), Put32(out, v.y), Put32(out, v.z);
  }
  for (int i = 0; i < model->PolygonCount; ++i) {
    const G3dPolygon& g = model->Polygons[i];
    out.push_back(g.Mode), out.push_back(0);
    Put16(out, g.Colour);
    for (int32_t v : {g.I0, g.I1, g.I2, g.U0, g.V0, g.U1, g.V1, g.U2, g.V2}) Put32(out, v);
    out.push_back(g.TextureSlot), out.push_back(0), out.push_back(0), out.push_back(0);
  }
  PlatFile* f = PlatFileCreate(path);
  if (!f) return 0;
  const bool written = PlatFileWrite(f, out.data(), out.size()) == out.size();
  // The file is closed even after a short write; 1 needs both a full write and a successful close.
  return PlatFileClose(f) && written ? 1 : 0;
}

int G3dFreeModel(G3dModel* model) {
  if (!model) return 0;
  // Arrays swapped for separate allocations are freed on their own; inline ones go with the block.
  if (model->Vertices != InlineVertices(model)) PlatFree(model->Vertices);
  if (model->Polygons != InlinePolygons(model)) PlatFree(model->Polygons);
  PlatFree(model);
  return 1;
}

int G3dSetModelPos(G3dModel* model, int x, int y, int z) {
  if (!model) return 0;
  // Whole units are scaled to 1024 per unit, matching the camera coordinates they are compared
  // with.
  model->PosX = G3dMul(x, kUnit), model->PosY = G3dMul(y, kUnit), model->PosZ = G3dMul(z, kUnit);
  return 1;
}

int G3dMoveModel(G3dModel* model, int x, int y, int z) {
  if (!model) return 0;
  model->PosX = G3dAdd(model->PosX, G3dMul(x, kUnit));
  model->PosY = G3dAdd(model->PosY, G3dMul(y, kUnit));
  model->PosZ = G3dAdd(model->PosZ, G3dMul(z, kUnit));
  return 1;
}

int G3dSetModelRot(G3dModel* model, int x, int y, int z) {
  if (!model) return 0;
  model->RotX = static_cast<int16_t>(x), model->RotY = static_cast<int16_t>(y), model->RotZ = static_cast<int16_t>(z);
  // The matrix is rebuilt from the absolute angles, so stored angles and matrix always agree.
  G3dBuildMatrix(model->Matrix, model->RotX, model->RotY, model->RotZ);
  return 1;
}

int G3dRotateModel(G3dModel* model, int x, int y, int z) {
  if (!model) return 0;
  return G3dSetModelRot(model, G3dAdd(model->RotX, x), G3dAdd(model->RotY, y), G3dAdd(model->RotZ, z));
}

int G3dScaleModel(G3dModel* model, int sx, int sy, int sz) {
  if (!model || (model->VertexCount && !model->Vertices)) return 0;
  for (int i = 0; i < model->VertexCount; ++i) {
    G3dVertex& v = model->Vertices[i];
    // The factors use 1024 as one: 2048 doubles and 512 halves. The vertices are changed in place
    // and for good.
    v.x = G3dMul(v.x, sx) / kUnit, v.y = G3dMul(v.y, sy) / kUnit, v.z = G3dMul(v.z, sz) / kUnit;
  }
  return 1;
}

int G3dOffsetTextures(G3dModel* model, int delta) {
  if (!model || (model->PolygonCount && !model->Polygons)) return 0;
  for (int i = 0; i < model->PolygonCount; ++i) {
    uint8_t& slot = model->Polygons[i].TextureSlot;
    // Flat polygons keep G3D_FLAT. Others shift and wrap within a byte, so slot 3 with delta 10
    // becomes 13.
    if (slot != G3D_FLAT) slot = static_cast<uint8_t>(slot + delta);
  }
  return 1;
}

int G3dLoadTexture(int slot, const char* bmpPath) {
  if (!ValidSlot(slot)) return 0;
  // The old texture is freed first, so a failed load or a null path leaves the slot empty and
  // returns 0.
  GfxFreeImage(gG3d.Textures[slot]);
  gG3d.Textures[slot] = SlotImage(bmpPath ? GfxLoadBmpImage(bmpPath) : nullptr);
  return gG3d.Textures[slot] ? 1 : 0;
}

int G3dSetTexture(int slot, GfxImage* image) {
  if (!ValidSlot(slot)) return 0;
  // Passing the image a slot already holds does nothing, so it is never freed and then stored.
  // Otherwise the slot owns the image, which may be swapped for a fitted copy.
  if (gG3d.Textures[slot] != image) {
    GfxFreeImage(gG3d.Textures[slot]);
    gG3d.Textures[slot] = SlotImage(image);
  }
  return 1;
}

int G3dFreeTexture(int slot) {
  if (!ValidSlot(slot)) return 0;
  GfxFreeImage(gG3d.Textures[slot]);
  gG3d.Textures[slot] = nullptr;
  return 1;
}

int G3dSetTarget(uint16_t* pixels, int pitch, int height) {
  gG3d.Target = pixels;
  gG3d.TargetPitch = pitch, gG3d.TargetHeight = height;
  // Setting the target resets the clip to the whole target, so G3dSetViewport must come after it.
  gG3d.ClipLeft = 0, gG3d.ClipTop = 0, gG3d.ClipRight = pitch, gG3d.ClipBottom = height;
  return 1;
}

int G3dSetViewport(int left, int top, int right, int bottom, int cx, int cy, int shift) {
  gG3d.ClipLeft = left, gG3d.ClipTop = top, gG3d.ClipRight = right, gG3d.ClipBottom = bottom;
  gG3d.CentreX = cx, gG3d.CentreY = cy;
  // Clamped to 0..31 so the right shifts in G3dAddModel stay defined for int32_t.
  gG3d.Shift = std::clamp(shift, 0, 31);
  return 1;
}

int G3dSetClipZ(int nearZ, int farZ) {
  gG3d.NearZ = G3dMul(nearZ, kUnit), gG3d.FarZ = G3dMul(farZ, kUnit);
  return 1;
}

int G3dSetDepthCue(int nearZ, int farZ, int nearLevel, int farLevel) {
  gG3d.CueNear = G3dMul(nearZ, kUnit), gG3d.CueFar = G3dMul(farZ, kUnit);
  gG3d.CueNearLevel = static_cast<uint8_t>(nearLevel), gG3d.CueFarLevel = static_cast<uint8_t>(farLevel);
  return 1;
}

int G3dSetCameraPos(int x, int y, int z) {
  // A zero coordinate becomes 1 unit, that is 1024.
  gG3d.CamX = G3dMul(NonZero(x, 1), kUnit);
  gG3d.CamY = G3dMul(NonZero(y, 1), kUnit);
  gG3d.CamZ = G3dMul(NonZero(z, 1), kUnit);
  return 1;
}

int G3dMoveCamera(int dx, int dy, int dz) {
  // A move that lands a coordinate on 0 sets it to 1024 instead.
  gG3d.CamX = NonZero(G3dAdd(gG3d.CamX, G3dMul(dx, kUnit)), kUnit);
  gG3d.CamY = NonZero(G3dAdd(gG3d.CamY, G3dMul(dy, kUnit)), kUnit);
  gG3d.CamZ = NonZero(G3dAdd(gG3d.CamZ, G3dMul(dz, kUnit)), kUnit);
  return 1;
}

int G3dSetCameraRot(int x, int y, int z) {
  gG3d.CamRotX = static_cast<int16_t>(x), gG3d.CamRotY = static_cast<int16_t>(y);
  gG3d.CamRotZ = static_cast<int16_t>(z);
  RebuildCamera();
  return 1;
}

int G3dRotateCamera(int dx, int dy, int dz) {
  return G3dSetCameraRot(G3dAdd(gG3d.CamRotX, dx), G3dAdd(gG3d.CamRotY, dy), G3dAdd(gG3d.CamRotZ, dz));
}

int G3dBeginScene() {
  // G3dAddModel appends to this list until G3D_MAX_POLYS, so each frame must start here.
  gG3d.PolyCount = 0;
  return 1;
}

int G3dClearPolys() { return G3dBeginScene(); }

int G3dAddModel(const G3dModel* model, int cull) {
  if (!model || (model->VertexCount && !model->Vertices) || (model->PolygonCount && !model->Polygons)) return 0;
  G3dState& s = gG3d;
  // The model's offset from the camera, in the same 1024-per-unit scale.
  const int32_t ox = G3dSub(model->PosX, s.CamX), oy = G3dSub(model->PosY, s.CamY), oz = G3dSub(model->PosZ, s.CamZ);
  // The whole model lies on the far side of the camera's line through the origin.
  if (cull && G3dSub(G3dMul(s.CamX >> 8, oz >> 8), G3dMul(s.CamZ >> 8, ox >> 8)) >= 0) return 1;

  // Vertices past G3D_MAX_VERTICES are not projected, and the check at 952 skips polygons that use
  // them.
  const int vertices = std::min<int>(model->VertexCount, G3D_MAX_VERTICES);
  for (int i = 0; i < vertices; ++i) {
    const G3dVertex& src = model->Vertices[i];
    int32_t v[3] = {src.x, src.y, src.z};
    // The vertex is rotated by the model matrix and the offset is added. Ten fractional bits are
    // then dropped and y negated so screen y grows downwards, before the camera rotation is
    // applied.
    G3dTransform(v, v, model->Matrix);
    v[0] = G3dAdd(v[0], ox) >> 10;
    v[1] = G3dNeg(G3dAdd(v[1], oy) >> 10);
    v[2] = G3dAdd(v[2], oz) >> 10;
    G3dTransform(v, v, s.CamMatrix);
    G3dScreenVertex& out = s.Projected[i];
    out.z = v[2];
    int32_t d = (v[2] >> 8) + 1600;
    const int32_t x = G3dAdd(v[0], 1600), y = G3dAdd(v[1], 1600);
    if (d > 0) {
      out.sx = G3dAdd(G3dDiv(x, d), s.CentreX);
      out.sy = G3dAdd(G3dDiv(y, d), s.CentreY);
    } else {  // behind the camera
      // A d of 0 is taken as 1, so such a vertex keeps its x and y instead of collapsing to the
      // centre.
      if (d == 0) d = 1;
      out.sx = G3dAdd(G3dMul(x, d), s.CentreX);
      out.sy = G3dAdd(G3dMul(y, d), s.CentreY);
    }
    // The shift comes after the centre is added, so the centre is given in unshifted units; a
    // Shift of 1 halves both coordinates.
    out.sx >>= s.Shift;
    out.sy >>= s.Shift;
  }

  // Once the list is full, the remaining polygons of this and any later model are dropped.
  for (int i = 0; i < model->PolygonCount && s.PolyCount < G3D_MAX_POLYS; ++i) {
    const G3dPolygon& g = model->Polygons[i];
    if (g.I0 < 0 || g.I0 >= vertices || g.I1 < 0 || g.I1 >= vertices || g.I2 < 0 || g.I2 >= vertices) continue;
    const G3dScreenVertex &a = s.Projected[g.I0], &b = s.Projected[g.I1], &c = s.Projected[g.I2];
    // Front-facing: clockwise on screen, y growing downwards.
    const int32_t facing =
        G3dSub(G3dMul(G3dSub(c.sy, b.sy), G3dSub(b.sx, a.sx)), G3dMul(G3dSub(b.sy, a.sy), G3dSub(c.sx, b.sx)));
    if (facing <= 0) continue;
    // Only triangles wholly nearer than NearZ or wholly beyond FarZ are rejected; ones that cross
    // a limit are kept unclipped.
    if (std::max({a.z, b.z, c.z}) < s.NearZ || std::min({a.z, b.z, c.z}) > s.FarZ) continue;
    if (std::max({a.sx, b.sx, c.sx}) < s.ClipLeft || std::min({a.sx, b.sx, c.sx}) > s.ClipRight) continue;
    if (std::max({a.sy, b.sy, c.sy}) < s.ClipTop || std::min({a.sy, b.sy, c.sy}) > s.ClipBottom) continue;
    G3dPolyRow& row = s.Polys[s.PolyCount];
    // The row is zeroed first, so flat polygons carry zero texture coordinates.
    row = {};
    row.Mode = g.Mode;
    row.Colour = g.Colour;
    row.X0 = a.sx, row.Y0 = a.sy, row.X1 = b.sx, row.Y1 = b.sy, row.X2 = c.sx, row.Y2 = c.sy;
    row.TextureSlot = g.TextureSlot;
    if (g.TextureSlot != G3D_FLAT) {
      row.U0 = g.U0, row.V0 = g.V0, row.U1 = g.U1, row.V1 = g.V1, row.U2 = g.U2, row.V2 = g.V2;
    }
    // The farthest vertex's z is stored as the sort key; no sorting happens here.
    s.PolyKeys[s.PolyCount] = std::max({a.z, b.z, c.z});
    ++s.PolyCount;
  }
  return 1;
}

void G3dBuildMatrix(int32_t m[9], int a, int b, int c) {
  auto sn = [](int d) { return MathSin(d); };
  auto cs = [](int d) { return MathCos(d); };
  // Each cosine-cosine or sine-cosine product is formed by the product-to-sum rule as half of two
  // angle-sum terms. This puts it on the same scale as sb, and each product of two such terms is
  // shifted down 10 bits.
  const int32_t p = (cs(a + c) + cs(a - c)) >> 3, q = (sn(a + c) - sn(a - c)) >> 3;
  const int32_t r = (sn(a + c) + sn(a - c)) >> 3, t = (cs(a - c) - cs(a + c)) >> 3, sb = sn(b) >> 2;
  m[0] = (cs(b - c) + cs(b + c)) >> 3;
  m[1] = -((sn(c - b) + sn(b + c)) >> 3);
  m[2] = sb;
  m[3] = q + ((sb * r) >> 10);
  m[4] = ((-sb * t) >> 10) + p;
  m[5] = -((sn(a + b) + sn(a - b)) >> 3);
  m[6] = ((p * -sb) >> 10) + t;
  m[7] = r + ((sb * q) >> 10);
  m[8] = (cs(a + b) + cs(a - b)) >> 3;
}

void G3dRotateMatrixX(int32_t m[9], int angle) { RotatePair(m, angle, 1, 2, true); }
void G3dRotateMatrixY(int32_t m[9], int angle) { RotatePair(m, angle, 0, 2, false); }
void G3dRotateMatrixZ(int32_t m[9], int angle) { RotatePair(m, angle, 0, 1, true); }

void G3dRotateMatrix(int32_t m[9], int a, int b, int c) {
  // The order Y, X, Z matters: a different order gives a different matrix for the same angles.
  G3dRotateMatrixY(m, b);
  G3dRotateMatrixX(m, a);
  G3dRotateMatrixZ(m, c);
}

void G3dTransform(int32_t out[3], const int32_t v[3], const int32_t m[9]) {
  // The inputs are copied first, so out may be v, as G3dAddModel uses it. Each out[i] sums m[i],
  // m[3 + i] and m[6 + i] times x, y and z.
  const int32_t x = v[0], y = v[1], z = v[2];
  out[0] = G3dAdd(G3dAdd(G3dMul(m[0], x), G3dMul(m[3], y)), G3dMul(m[6], z));
  out[1] = G3dAdd(G3dAdd(G3dMul(m[1], x), G3dMul(m[4], y)), G3dMul(m[7], z));
  out[2] = G3dAdd(G3dAdd(G3dMul(m[2], x), G3dMul(m[5], y)), G3dMul(m[8], z));
}

// Gives exactly the result of G3dTransform.
void G3dTransform2(int32_t out[3], const int32_t v[3], const int32_t m[9]) { G3dTransform(out, v, m); }
