// A 16-bit or 8-bit destination image with guard bands before and after it,
// for checking that drawing stays inside.
#pragma once

#include <cstdint>
#include <vector>

template <typename T>
class Canvas {
 public:
  static constexpr int kGuard = 4096;
  static constexpr T kGuardValue = static_cast<T>(0xA5A5);
  Canvas(int pitch, int height, T fill = 0)
      : pitch_(pitch), height_(height), data_(static_cast<size_t>(pitch) * height + 2 * kGuard, kGuardValue) {
    std::fill(px(), px() + pitch * height, fill);
  }
  T* px() { return data_.data() + kGuard; }
  T& at(int x, int y) { return px()[static_cast<size_t>(y) * pitch_ + x]; }
  int pitch() const { return pitch_; }
  int height() const { return height_; }
  bool GuardsIntact() const {
    for (int i = 0; i < kGuard; ++i)
      if (data_[i] != kGuardValue || data_[data_.size() - 1 - i] != kGuardValue) return false;
    return true;
  }

 private:
  int pitch_, height_;
  std::vector<T> data_;
};
