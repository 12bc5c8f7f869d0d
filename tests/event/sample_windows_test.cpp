// Every message window the sample tree's event scripts place lies inside the
// view (the event scene writes only the view to the screen), with the page
// marker that asks for a key inside it too; every yes/no menu as well. Each
// message speaks through a window its own entry point has placed, and each
// speaker shown with a portrait shows a face of her own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "event/script.h"
#include "game/gamestate.h"
#include "game/ui.h"
#include "media/acf.h"
#include "media/image.h"
#include "media/pak.h"
#include "platform/system.h"
#include "support/testing.h"

namespace {

constexpr int kViewLeft = 32, kViewTop = 32, kViewRight = 608, kViewBottom = 368;
constexpr int kWindowW = 436, kWindowH = 128;
constexpr int kYesNoW = 80, kYesNoH = 58;

struct Script {
  std::string name;
  std::vector<uint8_t> bytes;
};

// The loose scripts of DATA\EVENT\SCR and the members of DATA\EVENT\VSR.PAK,
// but for the opening and ending shows, which another interpreter runs.
std::vector<Script> SampleScripts() {
  std::vector<Script> scripts;
  for (const auto& entry : std::filesystem::directory_iterator("DATA/EVENT/SCR")) {
    const std::string name = entry.path().filename().string();
    if (name == "Opening.VSR" || name == "Ending.VSR") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    scripts.push_back({name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  int count = 0;
  PakEntry* dir = PakReadDirectory("DATA\\EVENT\\VSR.PAK", &count);
  for (int i = 0; dir && i < count; ++i) {
    uint8_t* bytes = PakReadFile("DATA\\EVENT\\VSR.PAK", dir[i].Name, nullptr);
    if (!bytes) continue;
    scripts.push_back({dir[i].Name, {bytes, bytes + PakGetLastSize()}});
    PlatFree(bytes);
  }
  PlatFree(dir);
  return scripts;
}

// Where the marker's frames reach, drawn at (0, 0): left, top, right, bottom.
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
};

Box MarkerBox() {
  Box b;
  AcfData* marker = AcfLoadFile("DATA\\EVENT\\MOUSE.ACF");
  if (!marker) return b;
  for (int s = 0; s < marker->SequenceCount; ++s)
    for (uint32_t c = 0; c < marker->Sequences[s].CommandCount; ++c) {
      const AcfCommand& k = marker->Sequences[s].Commands[c];
      if (k.Frame < 0 || k.Frame >= marker->FrameCount) continue;
      const AcfFrame& f = marker->Frames[k.Frame];
      b.left = std::min(b.left, -k.Dx - f.HotX);
      b.top = std::min(b.top, -k.Dy - f.HotY);
      b.right = std::max(b.right, -k.Dx - f.HotX + f.Width);
      b.bottom = std::max(b.bottom, -k.Dy - f.HotY + f.Height);
    }
  AcfFreeData(marker);
  return b;
}

bool InView(int left, int top, int right, int bottom) {
  return left >= kViewLeft && top >= kViewTop && right <= kViewRight && bottom <= kViewBottom;
}

class SampleWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
  }
  void TearDown() override { std::filesystem::current_path(old_); }
  std::filesystem::path old_;
  TestModeScope testMode_;
};

TEST_F(SampleWindows, EveryWindowAndMenuLiesInsideTheViewWithItsMarker) {
  const Box marker = MarkerBox();
  ASSERT_LT(marker.left, marker.right) << "the page marker DATA\\EVENT\\MOUSE.ACF";
  const std::vector<Script> scripts = SampleScripts();
  ASSERT_GE(scripts.size(), 6u);
  int windows = 0, messages = 0;
  for (const Script& s : scripts) {
    const uint8_t* p = s.bytes.data();
    const uint32_t size = static_cast<uint32_t>(s.bytes.size());
    bool placed[4] = {};
    int label = -1;
    for (uint32_t pos = 0; pos < size;) {
      const std::string where = s.name + " label " + std::to_string(label) + " at " + std::to_string(pos);
      if (p[pos] == EVT_LABEL_BYTE && pos + 1 < size) {
        label = p[pos + 1];
        std::fill(std::begin(placed), std::end(placed), false);
        pos += 2;
        continue;
      }
      const uint32_t length = EvtInstructionLength(p, size, pos);
      ASSERT_GT(length, 0u) << where << ": no instruction";
      const uint8_t* op = p + pos + 1;
      if (p[pos] == 0x11) {  // windowstyle w, style, x, y
        ++windows;
        const int w = op[0], style = op[1], x = EvtWord(op + 2), y = EvtWord(op + 4);
        EXPECT_LT(w, 4) << where;
        if (w < 4) placed[w] = true;
        EXPECT_TRUE(InView(x, y, x + kWindowW, y + kWindowH)) << where << ": window at " << x << ", " << y;
        // The marker stands under the text, half way across it; a speaker's
        // name moves the text 16 pixels right and narrows it by as much.
        const int u = style == 1 ? x + 104 : x, v = style == 1 || style == 2 ? 320 : kWindowW;
        for (int named = 0; named < 2; ++named) {
          const int mx = u + 16 * named + (v - 16 * named) / 2, my = y + kWindowH - 6;
          EXPECT_TRUE(InView(mx + marker.left, my + marker.top, mx + marker.right, my + marker.bottom))
              << where << ": the marker of the window at " << x << ", " << y << (named ? " with a name" : "");
        }
      } else if (p[pos] == 0x10) {  // message w, name, text
        ++messages;
        EXPECT_TRUE(op[0] < 4 && placed[op[0]]) << where << ": window " << int{op[0]} << " was not placed";
      } else if (p[pos] == 0xB2) {  // yesno x, y
        const int x = EvtWord(op), y = EvtWord(op + 2);
        EXPECT_TRUE(InView(x, y, x + kYesNoW, y + kYesNoH)) << where << ": yes/no menu at " << x << ", " << y;
      }
      pos += length;
    }
  }
  EXPECT_GT(windows, 10);
  EXPECT_GE(messages, windows);
}

// The pixels of portrait face of a sheet of DATA\FACE.PAK; empty when the
// sheet cannot be read or holds no such cell.
std::vector<uint8_t> Portrait(int sheet, int face) {
  const std::string name = std::string("FACE_") + (sheet < 10 ? "0" : "") + std::to_string(sheet) + ".CGR";
  GfxImage* image = CgrLoadFromPak("DATA\\FACE.PAK", name.c_str());
  std::vector<uint8_t> cell;
  const int x0 = 120 * (face % 4), y0 = 120 * (face / 4);
  if (image && x0 + 120 <= image->Width && y0 + 120 <= image->Height)
    for (int y = y0; y < y0 + 120; ++y)
      cell.insert(cell.end(), image->Pixels + y * image->Width + x0, image->Pixels + y * image->Width + x0 + 120);
  GfxFreeImage(image);
  return cell;
}

TEST_F(SampleWindows, EachSpeakerShowsAFaceOfHerOwn) {
  // Who speaks with which portrait (sheet, face): a window shows its face
  // with styles 1 and 2 only, and every event starts with none.
  std::map<std::string, std::set<std::pair<int, int>>> faces;
  for (const Script& s : SampleScripts()) {
    const uint8_t* p = s.bytes.data();
    const uint32_t size = static_cast<uint32_t>(s.bytes.size());
    int style[4] = {}, face[4][2] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
    for (uint32_t pos = 0; pos < size;) {
      if (p[pos] == EVT_LABEL_BYTE && pos + 1 < size) {
        for (int w = 0; w < 4; ++w) style[w] = 0, face[w][0] = -1;
        pos += 2;
        continue;
      }
      const uint32_t length = EvtInstructionLength(p, size, pos);
      ASSERT_GT(length, 0u) << s.name << " at " << pos;
      const uint8_t* op = p + pos + 1;
      if (p[pos] == 0x11 && op[0] < 4) style[op[0]] = op[1];  // windowstyle w, style, x, y
      if (p[pos] == 0x12 && op[0] < 4) {                      // windowface w, sheet, face
        face[op[0]][0] = op[1] == 255 ? -1 : op[1];
        face[op[0]][1] = op[2];
      }
      if (p[pos] == 0x10 && op[0] < 4 && op[1] && (style[op[0]] == 1 || style[op[0]] == 2) &&
          face[op[0]][0] >= 0)  // message w, name, text
        faces[reinterpret_cast<const char*>(op + 1)].insert({face[op[0]][0], face[op[0]][1]});
      pos += length;
    }
  }
  ASSERT_GE(faces.size(), 2u) << "the sample's speakers with portraits";
  // Character c's portrait is the first of sheet c.
  std::map<std::string, std::vector<uint8_t>> seen;
  for (int c = 0; c < CHAR_COUNT && c < FACE_SHEETS; ++c)
    if (gNewGameTemplate.Chars[c].Name[0]) seen[gNewGameTemplate.Chars[c].Name] = Portrait(c, 0);
  for (const auto& [speaker, shown] : faces)
    for (const auto& [sheet, face] : shown) {
      const std::vector<uint8_t> pixels = Portrait(sheet, face);
      ASSERT_FALSE(pixels.empty()) << "sheet " << sheet << " face " << face;
      for (const auto& [who, theirs] : seen)
        EXPECT_TRUE(who == speaker || pixels != theirs)
            << "sheet " << sheet << " face " << face << " shows someone else's portrait";
      seen[speaker] = pixels;
    }
}

}  // namespace
