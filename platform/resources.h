// The window resources compiled into the program (resources/*.rc.txt).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct IconResource {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // top-down, alpha 0 where transparent
};

struct DialogControl {
  enum Kind { Text, Icon, Button } kind;
  int id = 0;  // button id, icon resource
  int x = 0, y = 0, w = 0, h = 0;
  std::string text;  // UTF-8
  bool isDefault = false;
};

struct DialogResource {
  int id = 0;
  int width = 0, height = 0;  // client area in picture pixels
  std::string caption;
  std::string font;
  int fontSize = 13;
  std::vector<DialogControl> controls;
};

bool LoadIconResource(int id, IconResource* out);
bool LoadDialogResource(int id, DialogResource* out);
// The icon as an SDL surface (the caller frees it); null when it does not exist.
SDL_Surface* ResourceIconSurface(int id);

}  // namespace plat
