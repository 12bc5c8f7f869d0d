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
  enum Kind { Text, Icon, Button, Edit, List } kind;
  int id = 0;  // button, edit or list id; icon resource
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

// One entry of a menu: a command item, a separator, or a popup of entries.
struct MenuEntry {
  enum Kind { Item, Separator, Popup } kind = Item;
  int id = 0;                       // command id of an item
  std::string text;                 // UTF-8
  std::vector<MenuEntry> children;  // a popup's entries
};

bool LoadIconResource(int id, IconResource* out);
// The menu bar's popups; false when the menu does not exist or is empty.
bool LoadMenuResource(int id, std::vector<MenuEntry>* out);
bool LoadDialogResource(int id, DialogResource* out);
// The icon as an SDL surface (the caller frees it); null when it does not exist.
SDL_Surface* ResourceIconSurface(int id);

}  // namespace plat
