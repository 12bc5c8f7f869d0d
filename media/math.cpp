#include "media/math.h"

#include <cmath>
#include <numbers>

namespace {

// Entry i is sin(i degrees): 4096 x sin truncated toward zero, and the float
// rounded to 6 decimal places. Computed in double precision, so entry 30 of
// the integer table is 2047 and entry 90 is 4096.
struct SinTables {
  int fixed[91];
  float real[91];
  SinTables() {
    for (int i = 0; i <= 90; ++i) {
      const double s = std::sin(i * std::numbers::pi / 180.0);
      fixed[i] = static_cast<int>(4096.0 * s);
      real[i] = static_cast<float>(std::round(s * 1e6) / 1e6);
    }
  }
};

const SinTables& Tables() {
  static const SinTables tables;
  return tables;
}

// Any angle's sine from the quarter table: the angle taken to [0, 360), its
// mirror in [0, 90], and the sign of its half-turn.
template <typename T>
T Fold(const T (&table)[91], int a) {
  a %= 360;
  if (a < 0) a += 360;
  int i = a % 180;
  if (i > 90) i = 180 - i;
  return a <= 180 ? table[i] : -table[i];
}

}  // namespace

int MathSin(int degrees) { return Fold(Tables().fixed, degrees); }
int MathCos(int degrees) { return Fold(Tables().fixed, degrees % 360 + 90); }
float MathSinF(int degrees) { return Fold(Tables().real, degrees); }
float MathCosF(int degrees) { return Fold(Tables().real, degrees % 360 + 90); }

namespace {

// The rotation rows of the float builders, translation zero.
void BuildRotation(float m[16], int ax, int ay, int az) {
  const float sX = MathSinF(ax), cX = MathCosF(ax), sY = MathSinF(ay), cY = MathCosF(ay);
  const float sZ = MathSinF(az), cZ = MathCosF(az);
  auto row = [m](int r, float a, float b, float c, float d) {
    m[4 * r] = a, m[4 * r + 1] = b, m[4 * r + 2] = c, m[4 * r + 3] = d;
  };
  row(0, sZ * sY * sX + cZ * cY, sZ * cX, sX * sZ * cY - sY * cZ, 0);
  row(1, sX * sY * cZ - sZ * cY, cZ * cX, sZ * sY + sX * cZ * cY, 0);
  row(2, sY * cX, -sX, cY * cX, 0);
  row(3, 0, 0, 0, 1);
}

}  // namespace

void MathBuildMatrixRotTrans(float out[16], float x, float y, float z, int ax, int ay, int az) {
  BuildRotation(out, ax, ay, az);
  for (int c = 0; c < 3; ++c) out[12 + c] = x * out[c] + y * out[4 + c] + z * out[8 + c];
}

void MathMatrixRotTrans(float out[16], float x, float y, float z, int ax, int ay, int az) {
  MathBuildMatrixRotTrans(out, x, y, z, ax, ay, az);
}

void MathBuildMatrixRotPos(float out[16], int x, int y, int z, int ax, int ay, int az) {
  BuildRotation(out, ax, ay, az);
  out[12] = static_cast<float>(x);
  out[13] = static_cast<float>(y);
  out[14] = static_cast<float>(z);
}

void MathMatrixRotPos(float out[16], int x, int y, int z, int ax, int ay, int az) {
  MathBuildMatrixRotPos(out, x, y, z, ax, ay, az);
}
