// The software 3D renderer: VTM models of vertices and flat or textured
// triangles, one camera, a polygon list sorted far to near and drawn with
// depth cueing into a 16-bit target, each triangle rasterised into the
// scratch image gAuxScreenBuf (whose contents it does not keep) and blitted
// from there normally, half-transparent or additive.
//
// Fixed point throughout: positions and matrices 1024 = 1.0, sines 4096 = 1.0,
// edges 20.12. Products that leave 32 bits wrap (two's complement): the
// results of 32-bit arithmetic, without overflow. Main thread only.
#pragma once

#include <cstdint>

struct GfxImage;

inline constexpr int G3D_TEXTURE_SLOTS = 32;
inline constexpr int G3D_TEXTURE_SIZE = 256;   // a slot holds 256 x 256 texels
inline constexpr int G3D_MAX_VERTICES = 4096;  // vertices projected per model
inline constexpr int G3D_MAX_POLYS = 2048;     // rows of the polygon list
inline constexpr uint8_t G3D_FLAT = 0xFF;      // TextureSlot of a flat polygon
inline constexpr uint8_t G3D_MODE_HALF = 0x80;
inline constexpr uint8_t G3D_MODE_ADD = 0x81;
inline constexpr int G3D_SCRATCH_W = 640;
inline constexpr int G3D_SCRATCH_H = 480;

// The VTM file: a 68-byte header (position, angles, matrix, counts and two
// pointer slots at 60 and 64, written 0 and never read), then VertexCount
// vertices of 12 bytes and PolygonCount polygons of 44, little-endian.
inline constexpr int VTM_HEADER_SIZE = 68;
inline constexpr int VTM_VERTEX_SIZE = 12;
inline constexpr int VTM_POLYGON_SIZE = 44;

struct G3dVertex {
  int32_t x, y, z;  // model units
};

struct G3dPolygon {
  uint8_t Mode;                    // 0 normal, G3D_MODE_HALF, G3D_MODE_ADD
  uint16_t Colour;                 // the 16-bit colour of a flat polygon, drawn as stored
  int32_t I0, I1, I2;              // vertex indices
  int32_t U0, V0, U1, V1, U2, V2;  // texel coordinates of the three vertices
  uint8_t TextureSlot;             // 0-31, or G3D_FLAT
};

struct G3dModel {
  int32_t PosX, PosY, PosZ;  // world units x 1024
  int16_t RotX, RotY, RotZ;  // degrees
  int32_t Matrix[9];         // m0..m8, 1024 = 1.0
  uint16_t VertexCount;
  uint16_t PolygonCount;
  G3dVertex* Vertices;   // behind the record when loaded, else a block of its own
  G3dPolygon* Polygons;  // likewise
};

// One row of the polygon list.
struct G3dPolyRow {
  uint8_t Mode;
  uint16_t Colour;
  int32_t X0, Y0, X1, Y1, X2, Y2;  // screen points
  int32_t U0, V0, U1, V1, U2, V2;
  uint8_t TextureSlot;
};

struct G3dScreenVertex {
  int32_t sx, sy, z;
};

// The renderer's state, one static instance, with its defaults.
struct G3dState {
  GfxImage* Textures[G3D_TEXTURE_SLOTS] = {};
  uint16_t* Target = nullptr;
  int32_t TargetPitch = 0, TargetHeight = 0;
  int32_t ClipLeft = 0, ClipTop = 0, ClipRight = 0, ClipBottom = 0;
  int32_t CentreX = 160, CentreY = 120;
  int32_t Shift = 0;
  int32_t CamX = 0, CamY = 0, CamZ = 0;  // units x 1024
  int16_t CamRotX = 0, CamRotY = 0, CamRotZ = 0;
  int32_t CamMatrix[9] = {1024, 0, 0, 0, 1024, 0, 0, 0, 1024};
  int32_t NearZ = 100 * 1024, FarZ = 32000 * 1024;
  int32_t CueNear = 1000 * 1024, CueFar = 2000 * 1024;
  uint8_t CueNearLevel = 128, CueFarLevel = 0;  // 128 full colour, 0 black
  G3dScreenVertex Projected[G3D_MAX_VERTICES] = {};
  G3dPolyRow Polys[G3D_MAX_POLYS] = {};
  int32_t PolyKeys[G3D_MAX_POLYS] = {};
  uint16_t PolyOrder[G3D_MAX_POLYS] = {};
  int32_t PolyCount = 0;
  // The scratch rectangle the last triangle touched: columns BoxLeft to
  // BoxRight - 1, rows BoxTop to BoxBottom - 1.
  int32_t BoxLeft = 0, BoxTop = 0, BoxRight = 0, BoxBottom = 0;
};
extern G3dState gG3d;

// Start-up: empties the texture slots (freeing what they hold); camera at
// (0, 0, 0) with angles 0.
int G3dInit();
// Frees the textures of every slot.
int G3dRelease();

// A model from a VTM file in one block; null when the file cannot be read or
// is shorter than the header and the arrays it announces (said once on
// standard error, with why).
G3dModel* G3dLoadModel(const char* path);
// Writes the model as a VTM file. 1, or 0 for a null model or a failed write.
int G3dSaveModel(const G3dModel* model, const char* path);
// Frees each array that is a block of its own, then the model. 0 for null.
int G3dFreeModel(G3dModel* model);

// Set, or add to, the position in units (stored x 1024); 0 for a null model.
int G3dSetModelPos(G3dModel* model, int x, int y, int z);
int G3dMoveModel(G3dModel* model, int x, int y, int z);
// Set, or add to, the angles and rebuild the matrix with G3dBuildMatrix.
int G3dSetModelRot(G3dModel* model, int x, int y, int z);
int G3dRotateModel(G3dModel* model, int x, int y, int z);
// Every vertex coordinate := coordinate x factor / 1024.
int G3dScaleModel(G3dModel* model, int sx, int sy, int sz);
// Adds delta to the slot of every textured polygon (8-bit, wrapping).
int G3dOffsetTextures(G3dModel* model, int delta);

// Texture slots 0-31; any other slot is refused with 0. A slot's image is
// always 256 x 256: a smaller one is copied into one padded with index 0, a
// larger one cut (the copy replaces the image given, which is freed).
// LoadTexture reads an 8-bit BMP (GfxLoadBmpImage) into the slot, freeing what
// it held; 0 when it cannot be read (the slot is then empty). SetTexture puts
// an image the caller hands over into the slot.
int G3dLoadTexture(int slot, const char* bmpPath);
int G3dSetTexture(int slot, GfxImage* image);
int G3dFreeTexture(int slot);

// The target image; the clip rectangle becomes (0, 0, pitch, height).
int G3dSetTarget(uint16_t* pixels, int pitch, int height);
// Clip rectangle (right and bottom excluded), projection centre and the final
// arithmetic shift of screen points (0-31).
int G3dSetViewport(int left, int top, int right, int bottom, int cx, int cy, int shift);
// Z limits in units (stored x 1024).
int G3dSetClipZ(int nearZ, int farZ);
// Depth cue: distances in units (stored x 1024) and the levels there (8-bit).
int G3dSetDepthCue(int nearZ, int farZ, int nearLevel, int farLevel);
// Camera position in units; an axis given as 0 becomes 1 (stored x 1024).
int G3dSetCameraPos(int x, int y, int z);
// Adds to the position (x 1024); an axis that comes out 0 becomes 1024.
int G3dMoveCamera(int dx, int dy, int dz);
// Camera matrix := identity rotated by G3dRotateMatrix with the angles.
int G3dSetCameraRot(int x, int y, int z);
int G3dRotateCamera(int dx, int dy, int dz);

// Empties the polygon list (twins).
int G3dBeginScene();
int G3dClearPolys();
// Transforms and projects the model and lists its visible polygons (at most
// G3D_MAX_POLYS rows in all). With cull, a model on the far side of the
// camera's line through the origin is skipped whole. 0 for a null model.
int G3dAddModel(const G3dModel* model, int cull);
// Sorts the list far to near and draws it onto the target.
int G3dRenderScene();

// The colour with each channel scaled by (level & 0xFF) / 128, capped.
uint16_t G3dShadeColour(uint16_t colour, int level);
// The image's palette scaled by level / 128 into count screen colours.
int G3dShadePalette(uint16_t* out, const GfxImage* image, int count, int level);

// Rasterise a triangle into the scratch inside the clip rectangle (clamped to
// the scratch and the target) and set gG3d's box; 0 when nothing is drawn.
// Fill: 16-bit pixels. Texture: 8-bit indices at a pitch of 640 bytes from a
// 256 x 256 texture (other sizes draw nothing); Alt leaves the box uncleared.
int G3dFillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, uint16_t colour);
int G3dTextureTriangle(int x0, int y0, int x1, int y1, int x2, int y2, int u0, int v0, int u1, int v1, int u2, int v2,
                       const GfxImage* texture);
int G3dTextureTriangleAlt(int x0, int y0, int x1, int y1, int x2, int y2, int u0, int v0, int u1, int v1, int u2,
                          int v2, const GfxImage* texture);

// Fixed-point 3 x 3 matrices, m0..m8 with 1024 = 1.0.
// The model matrix of angles a, b, c (degrees): rows (cb cc, -cb sc, sb),
// (ca sc + sa sb cc, ca cc - sa sb sc, -sa cb), (sa sc - ca sb cc,
// sa cc + ca sb sc, ca cb), from sums of table values.
void G3dBuildMatrix(int32_t m[9], int a, int b, int c);
// Rotate the three rows' column pairs by -angle: X (1, 2), Y (0, 2), Z (0, 1).
void G3dRotateMatrixX(int32_t m[9], int angle);
void G3dRotateMatrixY(int32_t m[9], int angle);
void G3dRotateMatrixZ(int32_t m[9], int angle);
// Y with b, then X with a, then Z with c.
void G3dRotateMatrix(int32_t m[9], int a, int b, int c);
// out := (m0 x + m3 y + m6 z, m1 x + m4 y + m7 z, m2 x + m5 y + m8 z), with
// no shift (the result carries the factor 1024); out may be v (twins).
void G3dTransform(int32_t out[3], const int32_t v[3], const int32_t m[9]);
void G3dTransform2(int32_t out[3], const int32_t v[3], const int32_t m[9]);
