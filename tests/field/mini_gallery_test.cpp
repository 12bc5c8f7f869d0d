// The shooting gallery: shots through the camera, the targets' letters, lives
// and levels, the camera's steps, the interface and the closing doors.
#include <cstring>

#include "media/acf.h"
#include "mini_fixture.h"

namespace {

class GalleryTest : public MiniTest {
 protected:
  void Enter() {
    StartBytes({EVT_LABEL_BYTE, 0, 0xC4, 4, 0xB1, 160, 1, 0xFF});
    ASSERT_EQ(gSceneId, SCENE_MINIGAME);
    ASSERT_EQ(gMiniGame.State, 1);
  }
  // A walking target of a kind in slot n at (x, y).
  static GalleryTarget& Place(int n, int x, int y, int front = 1, int kind = 2) {
    GalleryTarget& t = gGallery.Slots[n];
    t.Pos = 1;
    t.Front = front;
    t.X = x;
    t.Y = y;
    t.Kind = kind;
    t.Countdown = 10;
    return t;
  }
  static void Camera(int x, int y, int w) {
    gGallery.CamX = gGallery.GoalX = x;
    gGallery.CamY = gGallery.GoalY = y;
    gGallery.CamW = gGallery.GoalW = w;
  }
  // Shoots every walking target in front, through the camera, as a player
  // aiming the pointer would.
  static void ShootAll() {
    const int w = gGallery.CamW, h = w / 4 * 3;
    for (const GalleryTarget& t : gGallery.Slots)
      if (t.Pos >= 0 && t.Pos < 256 && t.Front)
        MiniGalleryShoot((t.X - gGallery.CamX + w / 2) * 640 / w, (t.Y - gGallery.CamY + h / 2) * 640 / w);
  }
  static int Sequence(const GalleryTarget& t) {
    for (int n = 0; n < t.Anim->Data->SequenceCount; ++n)
      if (t.Anim->Commands == t.Anim->Data->Sequences[n].Commands) return n;
    return -1;
  }
};

TEST_F(GalleryTest, ClicksMapThroughTheCamera) {
  Enter();
  struct Case {
    int camX, camY, camW, mouseX, mouseY, sceneX, sceneY;
  } cases[] = {
      {200, 128, 240, 320, 240, 200, 128},
      {200, 128, 240, 0, 0, 80, 38},
      {320, 240, 640, 320, 240, 320, 240},
      {320, 240, 640, 17, 400, 17, 400},
  };
  for (const Case& c : cases) {
    Camera(c.camX, c.camY, c.camW);
    for (GalleryTarget& t : gGallery.Slots) t.Pos = -1;
    Place(0, c.sceneX, c.sceneY);
    Place(1, c.sceneX + 30, c.sceneY);
    EXPECT_EQ(MiniGalleryShoot(c.mouseX, c.mouseY), 1) << c.camW << " " << c.mouseX;
    EXPECT_EQ(gGallery.Slots[0].Pos, 256);
  }
}

TEST_F(GalleryTest, TheHitBoxIsOpenAt26And34) {
  Enter();
  Camera(320, 240, 640);
  struct Case {
    int dx, dy;
    bool hit;
  } cases[] = {{25, 0, true},  {26, 0, false}, {-25, 0, true},  {-26, 0, false}, {0, 33, true},
               {0, 34, false}, {0, -33, true}, {0, -34, false}, {25, 33, true}};
  for (const Case& c : cases) {
    for (GalleryTarget& t : gGallery.Slots) t.Pos = -1;
    GalleryTarget& t = Place(0, 300, 200);
    NoEffect();
    EXPECT_EQ(MiniGalleryShoot(300 + c.dx, 200 + c.dy), c.hit ? 1 : 0) << c.dx << "," << c.dy;
    EXPECT_EQ(t.Pos, c.hit ? 256 : 1);
    EXPECT_EQ(t.Countdown, c.hit ? 0 : 10);
    EXPECT_EQ(Effect(), c.hit ? 8 : -1);
  }
  // Behind the scenery nothing is hit; two targets in front under one shot
  // are both hit; one already hit is not hit again.
  Place(0, 300, 200, 0);
  EXPECT_EQ(MiniGalleryShoot(300, 200), 0);
  Place(0, 300, 200);
  Place(1, 310, 210);
  EXPECT_EQ(MiniGalleryShoot(305, 205), 2);
  EXPECT_EQ(MiniGalleryShoot(305, 205), 0);
  EXPECT_EQ(Sequence(gGallery.Slots[0]), 3);
}

TEST_F(GalleryTest, TargetsObeyTheirLetters) {
  Enter();
  // Kind 0 spawns at frame 0 in slot 0: "B1RRRRRRRRRRRRRFRRR...3CC...X".
  GalleryTarget& t = gGallery.Slots[0];
  Frame();
  EXPECT_EQ(t.Kind, 0);
  EXPECT_EQ(t.Front, 0);  // "B"
  EXPECT_EQ(t.Pos, 1);
  Frame();
  EXPECT_EQ(Sequence(t), 1);  // "1"
  Frame();
  EXPECT_EQ(t.X, 16 + 4);  // "R"
  Frames(13);
  EXPECT_EQ(t.X, 16 + 4 * 13);
  EXPECT_EQ(t.Front, 1);  // "F"
  const std::string moves = gGalleryKinds[0].Moves;
  while (t.Pos >= 0 && moves[t.Pos] != '3') Frame();
  Frame();
  EXPECT_EQ(Sequence(t), 4);  // "3": sequence 4
  const int x = t.X;
  Frame();
  EXPECT_EQ(t.X, x);  // "C"
}

TEST_F(GalleryTest, EachLetter) {
  Enter();
  struct Case {
    int kind, pos;  // the letter at pos of the kind's string
    int sequence, dx, dy, front, freed;
  } cases[] = {
      {4, 0, 0, 0, 0, 1, 0},    // "0"
      {1, 1, 2, 0, 0, 1, 0},    // "2"
      {1, 2, -1, -4, 0, 1, 0},  // "L"
      {0, 2, -1, 4, 0, 1, 0},   // "R"
      {5, 2, -1, 0, -4, 1, 0},  // "U"
      {4, 1, -1, 0, 4, 1, 0},   // "D"
      {0, 0, -1, 0, 0, 0, 0},   // "B"
      {0, 15, -1, 0, 0, 1, 0},  // "F" (from behind)
      {7, -1, -1, 0, 0, 1, 1},  // "X", the last letter
  };
  for (Case c : cases) {
    if (c.pos < 0) c.pos = static_cast<int>(std::strlen(gGalleryKinds[c.kind].Moves)) - 1;
    for (GalleryTarget& t : gGallery.Slots) t.Pos = -1;
    GalleryTarget& t = Place(0, 300, 200, c.pos == 15 ? 0 : 1, c.kind);
    t.Pos = c.pos;
    AcfAnimSetSequence(t.Anim, 3);
    gMiniGame.Timer = 5;  // no spawn
    Frame();
    const char letter = gGalleryKinds[c.kind].Moves[c.pos];
    if (c.freed) {
      EXPECT_EQ(t.Pos, -1) << letter;
      continue;
    }
    EXPECT_EQ(t.Pos, c.pos + 1) << letter;
    EXPECT_EQ(Sequence(t), c.sequence < 0 ? 3 : c.sequence) << letter;
    EXPECT_EQ(t.X, 300 + c.dx) << letter;
    EXPECT_EQ(t.Y, 200 + c.dy) << letter;
    EXPECT_EQ(t.Front, c.front) << letter;
  }
}

TEST_F(GalleryTest, AHitFreesItsSlotAfter286) {
  Enter();
  gMiniGame.Timer = 5;
  GalleryTarget& t = Place(2, 300, 200);
  ASSERT_EQ(MiniGalleryShoot(300, 200), 1);
  Frames(30);
  EXPECT_EQ(t.Pos, 286);
  Frame();
  EXPECT_EQ(t.Pos, -1);
}

TEST_F(GalleryTest, CountdownsCostLivesAndTheLastOneEndsTheGame) {
  gStoryFlags[STORY_GALLERY_LEVEL] = 1;
  Enter();
  for (GalleryTarget& t : gGallery.Slots) t.Countdown = 0;
  gMiniGame.Timer = 5;
  GalleryTarget& t = Place(0, 300, 200);
  t.Countdown = 2;
  t.Pos = -1;  // the countdown runs on its own
  Frame();
  EXPECT_EQ(gGallery.Lives, 5);
  NoEffect();
  Frame();
  EXPECT_EQ(gGallery.Lives, 4);
  EXPECT_EQ(gGallery.Flash, 1);
  EXPECT_EQ(Effect(), 35);
  MiniGalleryDraw(1);  // the hit: a red screen, the flash cleared
  EXPECT_EQ(gAuxScreenBuf[SCREEN_W * 10 + 600], GfxMakeColour(255, 0, 0));
  EXPECT_EQ(gGallery.Flash, 0);
  gGallery.Lives = 1;
  Place(1, 300, 200).Countdown = 1;
  gEvtReg[EVT_REG_RESULT] = 9;
  NoEffect();
  Frame();
  EXPECT_EQ(gMiniGame.State, 2);
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 0);
  EXPECT_EQ(Effect(), 40);
  EXPECT_EQ(gStoryFlags[STORY_GALLERY_LEVEL], 1);
}

TEST_F(GalleryTest, CameraStepsOf16SnapAndStayInsideTheScene) {
  Enter();
  struct Case {
    int x, y, w, goalX, goalY, goalW;
    int toX, toY, toW;
  } cases[] = {
      {320, 240, 640, 200, 128, 240, 312, 234, 624},  // clamped while still wide
      {210, 130, 250, 200, 128, 240, 200, 128, 240},  // snapped
      {200, 128, 240, 500, 128, 240, 216, 128, 240}, {130, 100, 240, 0, 0, 240, 120, 90, 240},  // left and top edges
      {510, 380, 240, 640, 480, 240, 520, 390, 240},  // right and bottom edges
      {320, 240, 256, 320, 240, 640, 320, 240, 272},
  };
  for (const Case& c : cases) {
    gGallery.CamX = c.x;
    gGallery.CamY = c.y;
    gGallery.CamW = c.w;
    gGallery.GoalX = c.goalX;
    gGallery.GoalY = c.goalY;
    gGallery.GoalW = c.goalW;
    gMiniGame.Timer = 5;
    MiniGalleryCameraStep();
    EXPECT_EQ(gGallery.CamX, c.toX) << c.x;
    EXPECT_EQ(gGallery.CamY, c.toY) << c.y;
    EXPECT_EQ(gGallery.CamW, c.toW) << c.w;
  }
}

TEST_F(GalleryTest, TheGaugeAndTheCaption) {
  Enter();
  struct Case {
    int counter, length, bar;
  } cases[] = {{0, 900, 0}, {450, 900, 184}, {899, 900, 367}, {900, 1800, 184}};
  for (const Case& c : cases) {
    gMiniGame.Timer = c.counter;
    gGallery.Length = c.length;
    MiniGalleryDraw(1);
    for (int y = 440; y >= 64; --y) {
      const bool filled = y >= 448 - c.bar;
      EXPECT_EQ(gAuxScreenBuf[y * SCREEN_W + 23] == 31, filled) << c.counter << " row " << y;
      if ((gAuxScreenBuf[y * SCREEN_W + 23] == 31) != filled) break;
    }
  }
  struct Grey {
    int counter, grey;
  } greys[] = {{30, 0}, {75, 255}, {119, 8}};
  for (const Grey& g : greys) EXPECT_EQ(MiniGalleryCaptionGrey(g.counter), g.grey) << g.counter;
}

TEST_F(GalleryTest, TheSpawnTable) {
  EXPECT_EQ(gGallerySpawns[0].Frame, 0);
  EXPECT_EQ(gGallerySpawns[9].Frame, 380);
  EXPECT_EQ(gGallerySpawns[9].Kind, 2);
  EXPECT_EQ(gGallerySpawns[78].Frame, 2650);
  EXPECT_EQ(gGallerySpawns[79].Frame, 2700);
  EXPECT_EQ(gGallerySpawns[79].Kind, -1);
  for (int i = 1; i < GALLERY_SPAWN_ROWS; ++i) EXPECT_GT(gGallerySpawns[i].Frame, gGallerySpawns[i - 1].Frame) << i;
  for (int i = 0; i + 1 < GALLERY_SPAWN_ROWS; ++i)
    EXPECT_TRUE(gGallerySpawns[i].Kind >= 0 && gGallerySpawns[i].Kind < 8);
}

// Level 3 lasts 3600 frames, past both tables: nothing spawns after the
// closing row and the camera holds its last goal.
TEST_F(GalleryTest, Level3RunsPastTheTables) {
  gStoryFlags[STORY_GALLERY_LEVEL] = 3;
  Enter();
  int frames = 0;
  while (gMiniGame.State == 1 && frames < 4000) {
    ShootAll();
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 3600);
  EXPECT_EQ(gGallery.SpawnIndex, GALLERY_SPAWN_ROWS - 1);
  EXPECT_EQ(gGallery.CameraIndex, GALLERY_CAMERA_ROWS - 1);
  EXPECT_EQ(gGallery.CamW, 640);
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 4);
  EXPECT_EQ(gStoryFlags[STORY_GALLERY_LEVEL], 4);
}

// The sample town's cell 3 at level 0: its rule told first, then the player
// shoots what shows, a life comes at frame 900 and the level is won; the
// doors close and the script goes on with register 5 = 1.
TEST_F(GalleryTest, TheTownCellRunsALevel0GameToItsResult) {
  StartTownCell(3);
  ASSERT_EQ(gSceneId, SCENE_EVENT) << "the rule's window";
  Frame();
  Frame({INP_KEY_CONFIRM});
  ASSERT_EQ(gSceneId, SCENE_MINIGAME);
  int frames = 0, livesBefore = 0;
  while (gMiniGame.State == 1 && frames < 1000) {
    FrameMouse m{.x = 600, .y = 300};
    for (const GalleryTarget& t : gGallery.Slots)
      if (t.Pos >= 30 && t.Pos < 256 && t.Front) m = {.x = t.X, .y = t.Y, .leftPressed = true};
    livesBefore = gGallery.Lives;
    Frame({}, m, frames % 2 == 1);
    ++frames;
    if (frames == 85) SaveFrame("mini-gallery-targets.bmp");
    if (frames == 317) SaveFrame("mini-gallery-shot.bmp");
  }
  EXPECT_EQ(frames, 900);
  EXPECT_EQ(gGallery.Lives, livesBefore + 1);
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 1);
  EXPECT_EQ(gStoryFlags[STORY_GALLERY_LEVEL], 1);
  EXPECT_EQ(PlatShowCursor(true), 0);  // hidden during the game
  PlatShowCursor(false);
  int end = 0;
  while (gSceneId == SCENE_MINIGAME && end < 200) {
    Frame();
    ++end;
    if (end == 1) {
      EXPECT_EQ(PlatShowCursor(false), -1);  // shown again as the doors close
      PlatShowCursor(true);
    }
    if (end == 5) SaveFrame("mini-gallery-doors.bmp");
    if (end == 75) SaveFrame("mini-gallery-caption.bmp");
  }
  EXPECT_EQ(end, 122);
  EXPECT_EQ(gSceneId, SCENE_EVENT);
  EXPECT_EQ(gEvtState, EVT_STATE_WAIT);
}

}  // namespace
