/*
 * MediaInit stores the instance and window, then starts display, input and text in that order.
 * Only the display's result decides success. Debug text is passed on only while gDebugLog is
 * nonzero.
 */
#include "media/media.h"

#include "media/display.h"
#include "media/input.h"
#include "media/text.h"
#include "platform/system.h"

void* gMediaInstance = nullptr;
PlatWindow* gMediaWnd = nullptr;
int gDebugLog = 0;

int MediaInit(void* instance, PlatWindow* window, int width, int height, int bpp, int fullScreen) {
  MediaDebugPrint("*** Vortan Intialize start ***\n");
  gMediaInstance = instance;
  gMediaWnd = window;
  const int display = GfxInitDirectDraw(width, height, bpp, fullScreen);
  InpInit(instance, window);
  TxtInit();
  if (display) {
    MediaDebugPrint("*** Vortan Intialize complete!! ***\n");
    return 1;
  }
  // Input and text were started even though the display failed, so all three are released before
  // returning 0.
  MediaRelease();
  MediaDebugPrint("*** Vortan Intialize failed!! ***\n");
  return 0;
}

int MediaRelease() {
  MediaDebugPrint("*** Vortan Release ***\n");
  InpRelease();
  TxtRelease();
  GfxReleaseDirectDraw();
  MediaDebugPrint("*** Vortan Release complete!! ***\n");
  return 1;
}

void MediaSetDebugLog(int on) { gDebugLog = on; }

void MediaDebugPrint(const char* text) {
  if (gDebugLog) PlatDebugOutput(text);
}
