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
