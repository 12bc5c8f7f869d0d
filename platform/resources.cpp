/*
 * Finds text resources in the kPlatResourceFiles table, which ends at an entry with a null name,
 * and parses icons, dialogs and menus from them. A resource's first line that is neither blank nor
 * a comment is its head, "<kind> <id> ...". FindResource returns the lines from that head on, and
 * each loader reads more numbers from the head and statements from the lines after it, split by
 * Words. ResourceIconSurface turns a loaded icon into an SDL surface.
 */
#include "platform/resources.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

struct PlatResourceFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};
extern const PlatResourceFile kPlatResourceFiles[];

namespace plat {
namespace {

// Splits a line into words; a word in double quotes may hold spaces.
std::vector<std::string> Words(const std::string& line) {
  // Spaces, tabs and carriage returns separate words. A quoted word runs to the next quote or the
  // end of the line, and the closing quote is skipped: caption "Save game" gives two words,
  // caption and Save game.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) w.push_back(line[i]);
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w.push_back(line[i++]);
    }
    out.push_back(w);
  }
  return out;
}

// A missing word reads as 0, and so does a word atoi cannot read.
int Num(const std::vector<std::string>& w, size_t i) { return i < w.size() ? std::atoi(w[i].c_str()) : 0; }

// Every resource file whose first statement is "<kind> <id> ...": its lines.
bool FindResource(const char* kind, int id, std::vector<std::string>* lines) {
  // Files are searched in table order, and the first whose head matches wins.
  for (const PlatResourceFile* f = kPlatResourceFiles; f->name; ++f) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(f->data), f->size));
    std::string line;
    std::vector<std::string> all;
    bool match = false, seenHead = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!seenHead) {
        std::vector<std::string> w = Words(line);
        // Words starting with # mark comment lines; before the head they are skipped.
        if (w.empty() || w[0][0] == '#') continue;
        seenHead = true;
        match = w[0] == kind && Num(w, 1) == id;
        // A file whose head names another resource is left after its first statement.
        if (!match) break;
      }
      all.push_back(line);
    }
    if (match) {
      *lines = std::move(all);
      return true;
    }
  }
  return false;
}

}  // namespace

bool LoadIconResource(int id, IconResource* out) {
  std::vector<std::string> lines;
  if (!FindResource("icon", id, &lines)) return false;
  // The head is "icon <id> <width> <height>", and each side must be 1 to 256.
  std::vector<std::string> head = Words(lines[0]);
  out->width = Num(head, 2);
  out->height = Num(head, 3);
  if (out->width <= 0 || out->height <= 0 || out->width > 256 || out->height > 256) return false;
  out->argb.assign(static_cast<size_t>(out->width) * out->height, 0);
  std::map<char, uint32_t> colours;
  int row = 0;
  for (size_t i = 1; i < lines.size() && row < out->height; ++i) {
    std::vector<std::string> w = Words(lines[i]);
    if (w.empty() || w[0][0] == '#') continue;
    // A colour statement binds one character to a hex RRGGBB value, made fully opaque. It applies
    // to the rows after it, and a later one for the same character replaces it.
    if (w[0] == "colour" && w.size() >= 3 && w[1].size() == 1) {
      colours[w[1][0]] = 0xFF000000u | static_cast<uint32_t>(std::strtoul(w[2].c_str(), nullptr, 16));
      continue;
    }
    // Pixel rows are read from the raw line, so spaces are pixel characters too. Characters
    // without a colour, and columns past the line's end, stay 0 (transparent). Rows past the
    // height are ignored, and missing rows stay 0.
    const std::string& pixels = lines[i];
    for (int x = 0; x < out->width && x < static_cast<int>(pixels.size()); ++x) {
      auto c = colours.find(pixels[x]);
      out->argb[static_cast<size_t>(row) * out->width + x] = c == colours.end() ? 0 : c->second;
    }
    ++row;
  }
  return true;
}

bool LoadDialogResource(int id, DialogResource* out) {
  std::vector<std::string> lines;
  if (!FindResource("dialog", id, &lines)) return false;
  std::vector<std::string> head = Words(lines[0]);
  *out = DialogResource{};
  out->id = id;
  out->width = Num(head, 2);
  out->height = Num(head, 3);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> w = Words(lines[i]);
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "caption" && w.size() > 1) {
      out->caption = w[1];
    } else if (w[0] == "font" && w.size() > 1) {
      out->font = w[1];
      if (w.size() > 2) out->fontSize = Num(w, 2);
    } else if (w[0] == "icon") {
      // icon takes three numbers; text takes two numbers and its fourth word as its text; button
      // takes five numbers, a text, and "default" as its eighth word. Unknown statements are
      // ignored.
      out->controls.push_back({DialogControl::Icon, Num(w, 1), Num(w, 2), Num(w, 3), 0, 0, "", false});
    } else if (w[0] == "text") {
      out->controls.push_back({DialogControl::Text, 0, Num(w, 1), Num(w, 2), 0, 0, w.size() > 3 ? w[3] : "", false});
    } else if (w[0] == "button") {
      DialogControl c{DialogControl::Button,
                      Num(w, 1),
                      Num(w, 2),
                      Num(w, 3),
                      Num(w, 4),
                      Num(w, 5),
                      w.size() > 6 ? w[6] : "",
                      w.size() > 7 && w[7] == "default"};
      out->controls.push_back(c);
    } else if (w[0] == "edit" || w[0] == "list") {
      DialogControl c{w[0] == "edit" ? DialogControl::Edit : DialogControl::List,
                      Num(w, 1),
                      Num(w, 2),
                      Num(w, 3),
                      Num(w, 4),
                      Num(w, 5),
                      "",
                      false};
      out->controls.push_back(c);
    }
  }
  // A dialog without a positive size fails, even though its controls were read.
  return out->width > 0 && out->height > 0;
}

bool LoadMenuResource(int id, std::vector<MenuEntry>* out) {
  std::vector<std::string> lines;
  if (!FindResource("menu", id, &lines)) return false;
  out->clear();
  // The popups still open, innermost last; "end" closes one.
  std::vector<std::vector<MenuEntry>*> open{out};
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> w = Words(lines[i]);
    if (w.empty() || w[0][0] == '#') continue;
    // Each statement goes into the innermost popup still open.
    std::vector<MenuEntry>& into = *open.back();
    if (w[0] == "popup" && w.size() > 1) {
      into.push_back({MenuEntry::Popup, 0, w[1], {}});
      open.push_back(&into.back().children);
    } else if (w[0] == "item" && w.size() > 2) {
      into.push_back({MenuEntry::Item, Num(w, 1), w[2], {}});
    } else if (w[0] == "separator") {
      into.push_back({MenuEntry::Separator, 0, "", {}});
    } else if (w[0] == "end" && open.size() > 1) {
      open.pop_back();
    }
  }
  // A menu with no entries counts as not found.
  return !out->empty();
}

SDL_Surface* ResourceIconSurface(int id) {
  IconResource icon;
  if (!LoadIconResource(id, &icon)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < icon.height; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &icon.argb[static_cast<size_t>(y) * icon.width],
                icon.width * 4);
  return s;
}

}  // namespace plat
