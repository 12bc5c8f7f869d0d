// The item icons of the sample tree's window skin: one small picture for each
// icon number the item table gives (food, pill, herb, ... secret book).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/sample_ui.h"

namespace sample_ui {
namespace {

// Drawing inside one 16 x 16 cell.
struct Pen {
  Picture& p;
  int ox, oy;
  void Dot(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < 16 && y < 16) p.Set(ox + x, oy + y, c);
  }
  void Box(int x, int y, int w, int h, uint8_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Dot(i, j, c);
  }
  // A filled ellipse round (cx, cy).
  void Oval(double cx, double cy, double rx, double ry, uint8_t c) {
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1) Dot(i, j, c);
      }
  }
  void Ring(double cx, double cy, double r0, double r1, uint8_t c) {
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        const double d = std::hypot(i + 0.5 - cx, j + 0.5 - cy);
        if (d >= r0 && d <= r1) Dot(i, j, c);
      }
  }
  // A line t pixels thick from (x0, y0) to (x1, y1).
  void Line(int x0, int y0, int x1, int y1, uint8_t c, int t = 1) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int k = 0; k <= steps; ++k) {
      const int x = x0 + (steps ? (x1 - x0) * k / steps : 0), y = y0 + (steps ? (y1 - y0) * k / steps : 0);
      Box(x, y, t, t, c);
    }
  }
  // Rows y0..y1 of widths growing from w0 to w1, centred on cx.
  void Taper(int cx, int y0, int y1, int w0, int w1, uint8_t c) {
    for (int y = y0; y <= y1; ++y) {
      const int w = w0 + (w1 - w0) * (y - y0) / std::max(1, y1 - y0);
      Box(cx - w / 2, y, w, 1, c);
    }
  }
  // A cut gem: a crown over a point, with a glint.
  void Gem(uint8_t light, uint8_t body) {
    Taper(8, 3, 5, 6, 10, light);
    Taper(8, 6, 13, 10, 1, body);
    Dot(6, 4, WHITE);
  }
  // A blade from (x0, y0) to (x1, y1), two pixels thick, with a glinting edge.
  void Blade(int x0, int y0, int x1, int y1) {
    Line(x0, y0, x1, y1, LIGHT_GREY, 2);
    Line(x0, y0, x1, y1, WHITE);
  }
};

}  // namespace

bool DrawItemIcon(Picture& p, int x, int y, int n) {
  Pen d{p, x, y};
  switch (n) {
    case 0:  // food: a rice ball in its seaweed
      d.Taper(8, 3, 12, 2, 12, WHITE);
      d.Box(5, 10, 6, 3, DARK_GREEN);
      break;
    case 1:  // pill: three round pills
      for (auto [cx, cy] : {std::pair{5.5, 10.5}, {10.5, 10.5}, {8.0, 6.0}}) {
        d.Oval(cx, cy, 2.6, 2.6, GOLD_DARK);
        d.Dot(static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, SAND);
      }
      break;
    case 2:  // herb: a sprig of leaves
      d.Line(8, 14, 8, 3, DARK_GREEN);
      d.Oval(5, 6, 3, 1.8, GREEN);
      d.Oval(11, 5, 3, 1.8, GREEN);
      d.Oval(5, 10, 3, 1.8, GREEN);
      d.Oval(11, 9.5, 3, 1.8, GREEN);
      break;
    case 3:  // medicine: a folded paper packet
      d.Taper(8, 2, 7, 1, 11, WHITE);
      d.Taper(8, 8, 13, 11, 1, LIGHT_GREY);
      d.Box(7, 7, 2, 2, RED);
      break;
    case 4:  // incense: a smoking stick
      d.Line(3, 14, 10, 6, BROWN);
      d.Dot(11, 5, ORANGE);
      for (auto [sx, sy] : {std::pair{12, 4}, {12, 3}, {11, 2}, {11, 1}, {12, 0}}) d.Dot(sx, sy, LIGHT_GREY);
      break;
    case 5:  // shuriken: a four-pointed star
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
          const double dx = std::abs(i + 0.5 - 8), dy = std::abs(j + 0.5 - 8);
          if (dx + 3 * dy <= 7.5 || 3 * dx + dy <= 7.5) d.Dot(i, j, dx + dy < 3 ? GREY : LIGHT_GREY);
        }
      d.Dot(7, 7, INK);
      break;
    case 6:  // bomb: a black ball with a burning fuse
      d.Oval(7, 10, 5, 5, DARK_GREY);
      d.Dot(5, 8, GREY);
      d.Line(10, 5, 12, 2, BROWN);
      d.Dot(13, 1, YELLOW);
      d.Dot(12, 1, ORANGE);
      break;
    case 7:  // powder: a tied pouch
      d.Oval(8, 10.5, 5.5, 4.5, SAND);
      d.Box(6, 3, 4, 4, SAND);
      d.Box(5, 6, 6, 1, RED);
      break;
    case 8:  // talisman: a paper charm with red writing
      d.Box(5, 1, 6, 14, WHITE);
      d.Box(7, 3, 2, 1, RED);
      d.Box(6, 5, 4, 1, RED);
      d.Box(7, 7, 2, 4, RED);
      d.Box(6, 12, 4, 1, RED);
      break;
    case 9:  // bead: a pink orb
      d.Oval(8, 8.5, 5.5, 5.5, PINK);
      d.Box(5, 5, 2, 2, WHITE);
      break;
    case 10:  // scroll: a handscroll with its rollers
      d.Box(3, 5, 10, 7, SAND);
      d.Box(2, 4, 2, 9, BROWN);
      d.Box(12, 4, 2, 9, BROWN);
      d.Box(5, 7, 6, 1, BROWN);
      d.Box(5, 9, 5, 1, BROWN);
      break;
    case 11:  // lantern: a red paper lantern
      d.Oval(8, 8, 5.5, 5.5, RED);
      d.Box(3, 6, 10, 1, DARK_RED);
      d.Box(3, 10, 10, 1, DARK_RED);
      d.Box(5, 2, 6, 2, INK);
      d.Box(5, 13, 6, 2, INK);
      break;
    case 12:  // dice: a white die with its pips
      d.Box(3, 3, 10, 10, WHITE);
      d.Box(5, 5, 2, 2, INK);
      d.Box(7, 7, 2, 2, RED);
      d.Box(9, 9, 2, 2, INK);
      break;
    case 13:  // ticket: a yellow ticket with a tear-off end
      d.Box(1, 5, 14, 7, YELLOW);
      for (int j = 5; j < 12; j += 2) d.Dot(10, j, GOLD_DARK);
      d.Box(3, 7, 5, 1, RED);
      d.Box(3, 9, 4, 1, RED);
      break;
    case 14:  // ninja sword: a short straight blade with a square guard
      d.Blade(6, 9, 13, 2);
      d.Box(4, 8, 4, 4, DARK_GREY);
      d.Line(1, 14, 4, 11, NAVY, 2);
      break;
    case 15:  // sword: a curved blade
      for (int k = 0; k < 11; ++k) d.Box(4 + k, 11 - k + (k * (10 - k)) / 30, 2, 2, LIGHT_GREY);
      d.Box(3, 10, 3, 3, GOLD);
      d.Line(1, 14, 3, 12, PURPLE, 2);
      break;
    case 16:  // claw: three hooked blades spreading from a grip
      for (auto [tx, ty] : {std::pair{2, 3}, {8, 1}, {14, 3}}) {
        d.Line(8, 11, tx, ty, LIGHT_GREY);
        d.Dot(tx + (tx < 8 ? 1 : tx > 8 ? -1 : 1), ty, WHITE);
      }
      d.Box(5, 11, 6, 4, BROWN);
      break;
    case 17:  // fan: a folding fan, open
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
          const double dx = i + 0.5 - 8, dy = j + 0.5 - 13, r = std::hypot(dx, dy);
          if (dy < 0 && r <= 7.5 && r >= 2)
            d.Dot(i, j, static_cast<int>(std::atan2(-dy, dx) * 7 / M_PI) % 2 ? RED : WHITE);
        }
      d.Box(7, 12, 2, 3, BROWN);
      break;
    case 18:  // bow: the arc and its string
      d.Ring(14, 8, 8.2, 9.6, BROWN);
      d.Line(8, 1, 8, 14, LIGHT_GREY);
      break;
    case 19:  // musket: a wooden stock and a long barrel
      d.Line(5, 9, 15, 3, DARK_GREY);
      d.Line(1, 12, 6, 9, BROWN, 2);
      d.Dot(6, 9, GOLD);
      break;
    case 20:  // long sword: a long straight blade
      d.Blade(4, 11, 14, 1);
      d.Box(2, 10, 4, 3, GOLD);
      d.Line(0, 15, 2, 13, BROWN, 2);
      break;
    case 21:  // spear: a long shaft with its point
      d.Line(1, 15, 11, 5, BROWN);
      d.Box(11, 3, 3, 3, LIGHT_GREY);
      d.Dot(14, 1, WHITE);
      d.Dot(13, 2, LIGHT_GREY);
      break;
    case 22:  // ninja suit: a dark jacket with a red sash
      d.Box(5, 4, 6, 10, NAVY);
      d.Box(2, 4, 3, 5, NAVY);
      d.Box(11, 4, 3, 5, NAVY);
      d.Line(6, 4, 8, 7, LIGHT_BLUE);
      d.Line(10, 4, 8, 7, LIGHT_BLUE);
      d.Box(5, 9, 6, 1, RED);
      break;
    case 23:  // armour: laced plates
      d.Box(4, 3, 8, 11, DARK_RED);
      d.Box(2, 3, 3, 4, DARK_RED);
      d.Box(11, 3, 3, 4, DARK_RED);
      for (int j = 6; j < 14; j += 3) d.Box(4, j, 8, 1, GOLD);
      break;
    case 24:  // body guard: a leather vest
      d.Box(4, 3, 8, 11, BROWN);
      d.Box(7, 3, 2, 11, SAND);
      d.Box(4, 3, 2, 2, CLEAR);
      d.Box(10, 3, 2, 2, CLEAR);
      break;
    case 25:  // robe: a long robe with its belt
      d.Box(4, 2, 8, 13, PURPLE);
      d.Box(1, 3, 3, 7, PURPLE);
      d.Box(12, 3, 3, 7, PURPLE);
      d.Line(6, 2, 8, 6, WHITE);
      d.Line(10, 2, 8, 6, WHITE);
      d.Box(4, 8, 8, 2, GOLD);
      break;
    case 26:  // bracers: a pair of arm guards
      for (int x0 : {3, 9}) {
        d.Box(x0, 3, 4, 10, BROWN);
        d.Box(x0, 5, 4, 1, GOLD);
        d.Box(x0, 10, 4, 1, GOLD);
      }
      break;
    case 27:  // armlet: a gold band with a stone
      d.Ring(8, 8.5, 3, 5.5, GOLD);
      d.Box(7, 2, 2, 2, RED);
      break;
    case 28:  // leggings: a pair of shin guards
      for (int x0 : {3, 9}) {
        d.Box(x0, 2, 4, 10, DARK_GREY);
        d.Box(x0 - 1, 12, 5, 2, DARK_GREY);
        d.Box(x0, 4, 4, 1, GREY);
        d.Box(x0, 8, 4, 1, GREY);
      }
      break;
    case 29:  // headband: a white band with its knot
      d.Box(1, 6, 13, 3, WHITE);
      d.Box(6, 6, 3, 3, RED);
      d.Line(12, 8, 14, 12, WHITE);
      d.Line(13, 8, 15, 11, WHITE);
      break;
    case 30:  // charm: a red amulet bag on a cord
      d.Box(4, 4, 8, 10, RED);
      d.Box(5, 3, 6, 1, RED);
      d.Line(8, 0, 8, 2, GOLD);
      d.Box(6, 7, 4, 4, GOLD_LIGHT);
      break;
    case 31:  // gem: a blue cut stone
      d.Gem(LIGHT_BLUE, CYAN);
      break;
    case 32:  // statue: a small stone figure with a red bib
      d.Oval(8, 4, 2.6, 2.6, STONE);
      d.Oval(8, 10.5, 4, 4.5, STONE);
      d.Box(6, 7, 4, 2, RED);
      d.Box(3, 14, 10, 1, STONE_DARK);
      break;
    case 33:  // feather: vanes along a quill
      for (int t = 0; t < 9; ++t) d.Oval(4.5 + t, 12.5 - t * 1.15, 2.2, 2.2, LIGHT_BLUE);
      d.Line(2, 15, 12, 2, WHITE);
      break;
    case 34:  // rosary: a ring of beads with a tassel
      for (int k = 0; k < 10; ++k) {
        const double a = k * M_PI / 5;
        d.Oval(8 + 5 * std::cos(a), 7 + 5 * std::sin(a), 1.5, 1.5, BROWN);
      }
      d.Box(7, 12, 2, 4, PURPLE);
      break;
    case 35:  // magatama: a comma-shaped jewel
      d.Oval(6.5, 6, 4, 4, GREEN);
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
          if (std::hypot(i + 0.5 - 8, j + 0.5 - 8) <= 5.5 && std::hypot(i + 0.5 - 11, j + 0.5 - 6) > 3.5 && j >= 6)
            d.Dot(i, j, GREEN);
      d.Box(5, 5, 2, 2, DARK_GREEN);
      break;
    case 36:  // doll: a wooden doll with a painted robe
      d.Oval(8, 5, 3.2, 3.2, SKIN);
      d.Box(5, 2, 6, 2, INK);
      d.Oval(8, 11.5, 3.5, 3.8, RED);
      d.Box(7, 11, 2, 2, YELLOW);
      break;
    case 37:  // clover: four leaves on a stem
      for (auto [cx, cy] : {std::pair{5.5, 5.5}, {10.5, 5.5}, {5.5, 10.0}, {10.5, 10.0}})
        d.Oval(cx, cy, 2.8, 2.8, GREEN);
      d.Line(8, 9, 12, 15, DARK_GREEN);
      break;
    case 38:  // necklace: a chain with a pendant
      for (int k = 0; k <= 12; ++k) {
        const double a = k * M_PI / 12;
        d.Dot(8 + static_cast<int>(std::lround(6 * std::cos(a))), 3 + static_cast<int>(std::lround(6 * std::sin(a))),
              GOLD);
      }
      d.Oval(8, 11.5, 2.2, 2.5, RED);
      break;
    case 39:  // bell: a gold bell with its clapper
      d.Taper(8, 3, 11, 4, 11, GOLD);
      d.Box(2, 12, 12, 1, GOLD_DARK);
      d.Box(7, 13, 2, 2, GOLD_DARK);
      d.Box(7, 1, 2, 2, GOLD_DARK);
      d.Dot(6, 5, GOLD_LIGHT);
      break;
    case 40:  // egg: a speckled egg
      d.Oval(8, 9, 4.5, 5.5, WHITE);
      d.Dot(7, 8, LIGHT_GREY);
      d.Dot(10, 11, LIGHT_GREY);
      break;
    case 41:  // stone: a grey rock
      d.Oval(8, 10, 6.5, 4.5, GREY);
      d.Box(4, 8, 4, 1, LIGHT_GREY);
      d.Box(4, 12, 9, 1, DARK_GREY);
      break;
    case 42:  // art: a framed painting of a mountain and the sun
      d.Box(2, 2, 12, 12, GOLD_DARK);
      d.Box(3, 3, 10, 10, SAND);
      d.Taper(7, 6, 12, 1, 8, GREEN);
      d.Box(10, 4, 2, 2, RED);
      break;
    case 43:  // pottery: a round vase
      d.Oval(8, 10, 5, 4.5, BROWN);
      d.Box(6, 3, 4, 4, BROWN);
      d.Box(5, 2, 6, 1, BROWN);
      d.Box(3, 9, 10, 1, GOLD);
      break;
    case 44:  // cards: two playing cards
      d.Box(2, 4, 8, 10, LIGHT_GREY);
      d.Box(6, 2, 8, 10, WHITE);
      d.Box(9, 5, 2, 4, RED);
      break;
    case 45:  // book: a bound book with a label
      d.Box(3, 2, 10, 12, BLUE);
      d.Box(3, 2, 2, 12, NAVY);
      d.Box(7, 4, 4, 6, WHITE);
      break;
    case 46:  // comb: a wooden comb
      d.Box(2, 4, 12, 4, BROWN);
      for (int i = 0; i < 6; ++i) d.Box(2 + 2 * i, 8, 1, 5, BROWN);
      break;
    case 47:  // clock: a round face with its hands
      d.Oval(8, 8, 6, 6, WHITE);
      d.Line(8, 8, 8, 4, INK);
      d.Line(8, 8, 11, 8, INK);
      d.Dot(8, 8, RED);
      break;
    case 48:  // pipe: a long pipe with a brass bowl
      d.Line(2, 12, 12, 6, BROWN);
      d.Box(12, 4, 3, 3, GOLD);
      d.Box(1, 12, 2, 2, GOLD);
      break;
    case 49:  // mirror: a round bronze mirror
      d.Oval(8, 6.5, 5.5, 5.5, GOLD);
      d.Oval(8, 6.5, 4, 4, LIGHT_BLUE);
      d.Dot(6, 4, WHITE);
      d.Box(7, 12, 2, 3, BROWN);
      break;
    case 50:  // jewel: a red cut stone
      d.Gem(PINK, RED);
      break;
    case 51:  // cross: a gold cross
      d.Box(7, 2, 2, 12, GOLD);
      d.Box(4, 5, 8, 2, GOLD);
      d.Dot(7, 2, GOLD_LIGHT);
      break;
    case 52:  // flute: a bamboo flute with its holes
      d.Line(1, 13, 14, 2, SAND, 2);
      for (int k = 0; k < 4; ++k) d.Dot(6 + 2 * k, 8 - 2 * k + k / 2, INK);
      break;
    case 53:  // coin: a gold coin with a square hole
      d.Oval(8, 8, 6, 6, GOLD);
      d.Ring(8, 8, 4.6, 6, GOLD_DARK);
      d.Box(7, 7, 2, 2, CLEAR);
      break;
    case 54:  // mask: a white mask with painted eyes
      d.Oval(8, 8, 5, 6, WHITE);
      d.Box(5, 7, 2, 1, INK);
      d.Box(9, 7, 2, 1, INK);
      d.Box(7, 11, 2, 1, RED);
      d.Dot(5, 9, PINK);
      d.Dot(10, 9, PINK);
      break;
    case 55:  // drum: a barrel drum with its heads
      d.Box(3, 4, 10, 9, DARK_RED);
      d.Box(2, 3, 12, 2, SAND);
      d.Box(2, 12, 12, 2, SAND);
      for (int i = 3; i < 13; i += 3) d.Dot(i, 5, GOLD), d.Dot(i, 11, GOLD);
      break;
    case 56:  // secret book: a dark book with a gold seal
      d.Box(3, 2, 10, 12, PURPLE);
      d.Box(3, 2, 2, 12, DARK_RED);
      d.Oval(9, 8, 2.5, 2.5, GOLD);
      d.Dot(12, 2, GOLD);
      d.Dot(12, 13, GOLD);
      break;
    default: return false;
  }
  return true;
}

}  // namespace sample_ui
