// The text form of VTM models, read by "vtm build" and the sample step.
//
// One statement a line; a line whose first word starts with "#" is a comment:
//   into <folder>                  where the sample step puts the model
//   position <x> <y> <z>           in world units (stored x 1024)
//   angles <x> <y> <z>             degrees; the matrix is built from them
//   vertex <x> <y> <z>             the next vertex, in model units
//   triangle <mode> <colour> <i0> <i1> <i2> flat
//   triangle <mode> <colour> <i0> <i1> <i2> slot <n> <u0> <v0> <u1> <v1> <u2> <v2>
//                                  mode: normal, half, add or a number 0-255;
//                                  colour: #RRGGBB (written as 565) or a
//                                  16-bit value 0xNNNN written as it stands;
//                                  indices and texels are any 32-bit values
//                                  and the slot 0-254, so that faulty models
//                                  can be written too.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "media/g3d.h"

struct ToolVtm {
  int x = 0, y = 0, z = 0;
  int angleX = 0, angleY = 0, angleZ = 0;
  std::vector<G3dVertex> vertices;
  std::vector<G3dPolygon> polygons;
  std::string into;
};

namespace tool_vtm {

inline bool Number(const std::string& word, long long low, long long high, long long* out, int base = 10) {
  char* end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, base);
  if (word.empty() || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

inline bool Int32(const std::string& word, int32_t* out) {
  long long v = 0;
  if (!Number(word, INT32_MIN, INT32_MAX, &v)) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

inline bool Mode(const std::string& word, uint8_t* out) {
  if (word == "normal") return *out = 0, true;
  if (word == "half") return *out = G3D_MODE_HALF, true;
  if (word == "add") return *out = G3D_MODE_ADD, true;
  long long v = 0;
  if (!Number(word, 0, 255, &v)) return false;
  *out = static_cast<uint8_t>(v);
  return true;
}

// #RRGGBB as 565 (green's lowest bit 0, as the game packs colours), or 0xNNNN.
inline bool Colour(const std::string& word, uint16_t* out) {
  long long v = 0;
  if (word.size() == 7 && word[0] == '#') {
    if (!Number(word.substr(1), 0, 0xFFFFFF, &v, 16)) return false;
    const int r = static_cast<int>(v >> 16) & 255, g = static_cast<int>(v >> 8) & 255, b = static_cast<int>(v) & 255;
    *out = static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3));
    return true;
  }
  if (word.size() < 3 || word.rfind("0x", 0) != 0 || !Number(word.substr(2), 0, 0xFFFF, &v, 16)) return false;
  *out = static_cast<uint16_t>(v);
  return true;
}

}  // namespace tool_vtm

// Reads the text form; on a fault, false with *error naming the line.
inline bool ToolVtmParse(const std::string& text, ToolVtm* out, std::string* error) {
  using namespace tool_vtm;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    int32_t v[3];
    auto three = [&] { return w.size() == 4 && Int32(w[1], &v[0]) && Int32(w[2], &v[1]) && Int32(w[3], &v[2]); };
    const std::string& op = w[0];
    if (op == "into") {
      if (w.size() != 2) return fail("into takes one game path");
      out->into = w[1];
    } else if (op == "position") {
      if (!three()) return fail("position takes x, y and z");
      out->x = v[0], out->y = v[1], out->z = v[2];
    } else if (op == "angles") {
      if (!three()) return fail("angles takes three angles in degrees");
      out->angleX = v[0], out->angleY = v[1], out->angleZ = v[2];
    } else if (op == "vertex") {
      if (!three()) return fail("vertex takes x, y and z");
      if (out->vertices.size() >= 65535) return fail("more than 65535 vertices");
      out->vertices.push_back({v[0], v[1], v[2]});
    } else if (op == "triangle") {
      G3dPolygon p{};
      const bool flat = w.size() == 7 && w[6] == "flat";
      const bool textured = w.size() == 14 && w[6] == "slot";
      long long slot = G3D_FLAT;
      if ((!flat && !textured) || !Mode(w[1], &p.Mode) || !Colour(w[2], &p.Colour) || !Int32(w[3], &p.I0) ||
          !Int32(w[4], &p.I1) || !Int32(w[5], &p.I2))
        return fail("triangle takes a mode, a colour, three indices and flat, or slot with a slot and six texels");
      if (textured) {
        int32_t* texels[6] = {&p.U0, &p.V0, &p.U1, &p.V1, &p.U2, &p.V2};
        if (!Number(w[7], 0, 254, &slot)) return fail("a slot is 0-254");
        for (int i = 0; i < 6; ++i)
          if (!Int32(w[8 + i], texels[i])) return fail("texels are 32-bit values");
      }
      p.TextureSlot = static_cast<uint8_t>(slot);
      if (out->polygons.size() >= 65535) return fail("more than 65535 triangles");
      out->polygons.push_back(p);
    } else {
      return fail("unknown statement " + op);
    }
  }
  return true;
}

// Writes the model through G3dSaveModel (a game path, or a host path in the
// tool); false on failure.
inline bool ToolVtmWrite(const ToolVtm& vtm, const char* path) {
  G3dModel model{};
  G3dSetModelPos(&model, vtm.x, vtm.y, vtm.z);
  G3dSetModelRot(&model, vtm.angleX, vtm.angleY, vtm.angleZ);
  model.VertexCount = static_cast<uint16_t>(vtm.vertices.size());
  model.PolygonCount = static_cast<uint16_t>(vtm.polygons.size());
  model.Vertices = const_cast<G3dVertex*>(vtm.vertices.data());
  model.Polygons = const_cast<G3dPolygon*>(vtm.polygons.data());
  return G3dSaveModel(&model, path) == 1;
}
