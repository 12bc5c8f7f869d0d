// The palette and the canvas of the sample tree's interface pictures (the
// window skin, the status window, chips, faces, the screen frame and the
// title), shared by the steps that draw them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sample_ui {

// Palette indices shared by every picture here.
enum : uint8_t {
  CLEAR = 0,  // black: transparent wherever the game draws transparent
  INK,
  WHITE,
  LIGHT_GREY,
  GREY,
  DARK_GREY,
  GOLD_LIGHT,
  GOLD,
  GOLD_DARK,
  NAVY,
  BLUE,
  LIGHT_BLUE,
  RED,
  DARK_RED,
  ORANGE,
  YELLOW,
  GREEN,
  DARK_GREEN,
  PURPLE,
  SKIN,
  SKIN_SHADE,
  BROWN,
  TEAL,
  PINK,
  GRASS,
  GRASS_DARK,
  STONE,
  STONE_DARK,
  PANEL,
  PANEL_DARK,
  CYAN,
  SAND,
  COLOURS
};

inline constexpr uint8_t kRgb[COLOURS][3] = {
    {0, 0, 0},      {8, 8, 16},     {248, 248, 248}, {192, 192, 200}, {128, 128, 140}, {64, 64, 72},    {248, 216, 120},
    {208, 160, 56}, {128, 88, 24},  {24, 32, 80},    {48, 72, 160},   {120, 160, 232}, {224, 48, 40},   {120, 16, 16},
    {248, 136, 32}, {248, 232, 64}, {64, 192, 72},   {24, 96, 32},    {160, 80, 200},  {240, 200, 160}, {200, 150, 110},
    {120, 72, 32},  {40, 160, 160}, {240, 128, 176}, {56, 128, 56},   {40, 96, 40},    {88, 80, 96},    {56, 52, 64},
    {32, 40, 88},   {16, 20, 48},   {96, 216, 232},  {200, 176, 120},
};

// An 8-bit picture being drawn.
struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  Picture(int width, int height, uint8_t fill = CLEAR)
      : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  uint8_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  void Fill(int x, int y, int fw, int fh, uint8_t c) {
    for (int j = y; j < y + fh; ++j)
      for (int i = x; i < x + fw; ++i) Set(i, j, c);
  }
  void Frame(int x, int y, int fw, int fh, uint8_t c) {
    Fill(x, y, fw, 1, c);
    Fill(x, y + fh - 1, fw, 1, c);
    Fill(x, y, 1, fh, c);
    Fill(x + fw - 1, y, 1, fh, c);
  }
  // A filled disc with an outline.
  void Disc(int cx, int cy, int r, uint8_t c, uint8_t outline) {
    for (int j = -r - 1; j <= r + 1; ++j)
      for (int i = -r - 1; i <= r + 1; ++i) {
        const int d = i * i + j * j;
        if (d <= r * r)
          Set(cx + i, cy + j, c);
        else if (d <= (r + 1) * (r + 1))
          Set(cx + i, cy + j, outline);
      }
  }
  // Outlines every drawn pixel that touches a clear one inside the rectangle.
  void Outline(int x, int y, int fw, int fh, uint8_t c) {
    std::vector<uint8_t> copy = px;
    for (int j = y; j < y + fh; ++j)
      for (int i = x; i < x + fw; ++i) {
        if (copy[static_cast<size_t>(j) * w + i] != CLEAR) continue;
        for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int ni = i + di, nj = j + dj;
          if (ni >= x && nj >= y && ni < x + fw && nj < y + fh && copy[static_cast<size_t>(nj) * w + ni] != CLEAR &&
              copy[static_cast<size_t>(nj) * w + ni] != c) {
            Set(i, j, c);
            break;
          }
        }
      }
  }
};

// Draws item icon n (0-56, as the item table names them: food, pill, herb,
// ...) into the 16 x 16 cell at (x, y), without its outline. False for a
// number that names no item picture.
bool DrawItemIcon(Picture& p, int x, int y, int n);

}  // namespace sample_ui
