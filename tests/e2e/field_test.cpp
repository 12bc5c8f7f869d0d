// A new game, started from the title, in the running program on the sample
// tree: the prologue with the whole party in its panel, the arrival on
// section 27 with its fade-in, a walk along the road that scrolls the view,
// and a step down onto 左近's stone beside it: his voiced greeting with him
// standing there, and his question answered both ways. The frames are kept
// under the build folder (frames/e2e-field-*.bmp).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

constexpr int kViewX = 32, kViewY = 32, kViewW = 576, kViewH = 336;

// Pixels of the view rectangle that differ between two frames.
int ViewDiff(const Shot& a, const Shot& b) {
  int n = 0;
  for (int y = kViewY; y < kViewY + kViewH; ++y)
    for (int x = kViewX; x < kViewX + kViewW; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

// Pixels of the party panel (the status window below the view) that differ.
int PanelDiff(const Shot& a, const Shot& b) {
  int n = 0;
  for (int y = 378; y < kH; ++y)
    for (int x = 0; x < kW; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

// Of a band of view rows (above the player), the horizontal shift s in 0-160
// at which later(x) best matches earlier(x + s); -1 when even the best leaves
// more than 1% of the band unlike. Colours match within a small distance: the
// day's tint moves on while the player walks.
int BandShift(const Shot& earlier, const Shot& later, int y0, int y1) {
  auto near = [](uint32_t a, uint32_t b) {
    for (int c = 0; c < 24; c += 8) {
      const int d = static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255);
      if (d > 12 || d < -12) return false;
    }
    return true;
  };
  int best = -1;
  double bestMiss = 1;
  for (int s = 0; s <= 160; ++s) {
    int miss = 0, count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = kViewX; x + s < kViewX + kViewW; ++x, ++count) miss += !near(later.at(x, y), earlier.at(x + s, y));
    const double fraction = static_cast<double>(miss) / count;
    if (best < 0 || fraction < bestMiss) best = s, bestMiss = fraction;
  }
  return bestMiss <= 0.01 ? best : -1;
}

struct FieldRun {
  ProgramRun run;
  std::string folder;
  Shot Get(const std::string& name) const { return ReadShot(folder + "/e2e-field-" + name + ".bmp"); }
};

// Pixels of 左近's green coat in the view's right half below his window
// (screen rows 168 on), where he stands by his stone; the day's tint moves
// the colour a little.
int SakonsCoat(const Shot& s) {
  int n = 0;
  for (int y = 168; y < kViewY + kViewH; ++y)
    for (int x = kW / 2; x < kViewX + kViewW; ++x) {
      const uint32_t c = s.at(x, y);
      const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
      n += std::abs(r - 66) <= 10 && std::abs(g - 121) <= 10 && std::abs(b - 74) <= 10;
    }
  return n;
}

// The new game with 左近's question answered yes or no. Walking down onto his
// stone leaves the down press for the question, whose cursor is on 否 then.
FieldRun PlayNewGame(bool yes) {
  FieldRun r;
  r.folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(r.folder);
  const std::string tag = yes ? "yes-" : "no-";
  // Times from the field's first frame: the game starts from the title.
  auto at = [](int ms) { return std::to_string(kNewGameMs + ms); };
  auto shot = [&](int ms, const std::string& name) {
    return at(ms) + " shot " + r.folder + "/e2e-field-" + (name == "question" || name == "answer" ? tag : "") + name +
           ".bmp\n";
  };
  std::string script = std::string(kTitleNewGame) + shot(1500, "prologue") + at(2000) +
                       " tap Return 40\n" +  // the prologue's page
                       shot(2700, "fading") + shot(4000, "arrived") + at(4500) + " down Right\n" +
                       shot(4830, "walk-short") + shot(5400, "walk-long") + at(5830) + " up Right\n" + at(6000) +
                       " down Down\n" + at(6500) + " up Down\n" +             // onto his stone
                       shot(6800, "voice") + at(7900) + " tap Return 40\n" +  // the page after the voice: the question
                       shot(8400, "question");
  if (yes) script += at(8700) + " tap Up 40\n";
  script += at(9000) + " tap Return 40\n" + shot(9600, "answer") + at(9900) + " tap Return 40\n" + shot(10600, "back") +
            at(10900) + " close\n" + at(11100) + " tap Return 40\n";  // "Yes", quit
  r.run = RunProgram(script);
  return r;
}

TEST(FieldNewGame, PrologueArrivalWalkAndTheStepOnQuestion) {
  const FieldRun yes = PlayNewGame(true);
  ASSERT_EQ(yes.run.exitCode, 0);
  const Shot prologue = yes.Get("prologue"), fading = yes.Get("fading"), arrived = yes.Get("arrived");
  const Shot walkShort = yes.Get("walk-short"), walkLong = yes.Get("walk-long"), voice = yes.Get("voice");
  const Shot question = yes.Get("yes-question"), answerYes = yes.Get("yes-answer"), back = yes.Get("back");
  for (const Shot* s : {&prologue, &fading, &arrived, &walkShort, &walkLong, &voice, &question, &answerYes, &back})
    ASSERT_TRUE(s->ok());

  // The prologue shows its page over a black view, with the four it names
  // already in the party panel; then the map fades in.
  EXPECT_GT(ViewDiff(prologue, arrived), kViewW * kViewH / 2);
  EXPECT_EQ(PanelDiff(prologue, arrived), 0) << "the party panel of the prologue's page";
  EXPECT_GT(ViewDiff(fading, arrived), 0) << "the fade-in was under way";

  // Walking right: first the player moves in a still view, then the view
  // scrolls and the tiles above her shift left by the pixels walked.
  const int rows[2] = {kViewY + 8, kViewY + 120};
  EXPECT_EQ(BandShift(arrived, walkShort, rows[0], rows[1]), 0);
  EXPECT_GT(ViewDiff(arrived, walkShort), 0) << "the player moved";
  const int shift = BandShift(arrived, walkLong, rows[0], rows[1]);
  EXPECT_GT(shift, 0);
  EXPECT_EQ(shift % 4, 0) << "walking pixels";

  // His stone opened his voiced window, with him standing below the road
  // where he speaks, then the question; the answer differs by what was
  // chosen; the event ends back on the field.
  EXPECT_GT(ViewDiff(walkLong, voice), 0);
  EXPECT_GT(SakonsCoat(voice), 100) << "左近 by his stone";
  EXPECT_GT(ViewDiff(voice, question), 0);
  const FieldRun no = PlayNewGame(false);
  ASSERT_EQ(no.run.exitCode, 0);
  const Shot questionNo = no.Get("no-question"), answerNo = no.Get("no-answer");
  ASSERT_TRUE(questionNo.ok() && answerNo.ok());
  EXPECT_EQ(ViewDiff(question, questionNo), 0) << "the same game up to the answer";
  EXPECT_GT(ViewDiff(answerYes, answerNo), 0) << "each answer has its own reply";
  // His stone is beside the road: the answer is left on it (row 18).
  const std::vector<std::string> endsYes = yes.run.Starting("event ended: map 27 at "),
                                 endsNo = no.run.Starting("event ended: map 27 at ");
  ASSERT_FALSE(endsYes.empty() || endsNo.empty());
  EXPECT_NE(endsYes.back().find(" 104=1"), std::string::npos) << endsYes.back();
  EXPECT_NE(endsNo.back().find(" 104=2"), std::string::npos) << endsNo.back();
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(endsYes.back().c_str(), "event ended: map 27 at %d %d,", &x, &y), 2);
  EXPECT_EQ(x / 16, 52);
  EXPECT_EQ(y / 16, 18);
  EXPECT_GT(ViewDiff(answerYes, back), 0);
}

}  // namespace
