#include "platform/gfx/XRandRModes.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/os/Signals.h"

namespace platform::gfx::xrandr {

namespace {

// The mode and screen to come back to, kept in plain fields so that a signal that ends
// the program can put them back without allocating.
struct Saved {
  RRCrtc crtc = 0;
  RRMode mode = 0;
  int x = 0, y = 0;
  Rotation rotation = RR_Rotate_0;
  RROutput outputs[16] = {};
  int outputCount = 0;
  int screenWidth = 0, screenHeight = 0, screenMmWidth = 0, screenMmHeight = 0;
};

struct State {
  bool tried = false;
  ::Display* display = nullptr;
  Window root = 0;
  int screen = 0;
  int depth = 0;
  bool changed = false;  // a switch was made and not undone
  Saved saved;
  // The server's resources as last read: a CRTC change needs their configuration time,
  // also when a signal handler makes it.
  XRRScreenResources* resources = nullptr;
  bool currentKnown = false;
  DisplaySettings current{};
  RRMode currentMode = 0;
};

// Its destructor does nothing, so a signal during the program's exit still finds its
// fields.
State& S() {
  static State state;
  return state;
}

// Set while this unit talks to the server, so that a signal handler arriving meanwhile
// leaves the connection alone.
std::atomic<bool> Talking{false};

struct TalkingScope {
  bool before = Talking.exchange(true);
  ~TalkingScope() { Talking.store(before); }
};

// Errors on this connection are answers, not reasons to end the program: while this unit
// waits for the server they are counted here instead of reaching the process's handler.
int ErrorCount = 0;
int CountError(::Display*, XErrorEvent*) {
  ++ErrorCount;
  return 0;
}

struct ErrorScope {
  XErrorHandler previous;
  int before;
  ErrorScope() : previous(XSetErrorHandler(CountError)), before(ErrorCount) {}
  ~ErrorScope() { XSetErrorHandler(previous); }
  bool Failed(::Display* d) {
    XSync(d, False);
    return ErrorCount != before;
  }
};

int32_t BitsOfDepth(int depth) { return depth == 24 ? 32 : depth; }

int32_t RefreshOf(const XRRModeInfo& m) {
  double lines = m.vTotal;
  if (m.modeFlags & RR_DoubleScan) lines *= 2;
  if (m.modeFlags & RR_Interlace) lines /= 2;
  if (m.hTotal == 0 || lines <= 0) return 0;
  return static_cast<int32_t>(std::lround(static_cast<double>(m.dotClock) / (m.hTotal * lines)));
}

bool Turned(Rotation r) { return (r & (RR_Rotate_90 | RR_Rotate_270)) != 0; }

const XRRModeInfo* FindMode(const XRRScreenResources* res, RRMode id) {
  for (int i = 0; i < res->nmode; ++i)
    if (res->modes[i].id == id) return &res->modes[i];
  return nullptr;
}

void RereadResources(State& s) {
  if (s.resources) XRRFreeScreenResources(s.resources);
  s.resources = XRRGetScreenResourcesCurrent(s.display, s.root);
}

// The primary output, or the first connected one that has a CRTC.
RROutput PrimaryOutput(State& s, RRCrtc& crtc) {
  XRRScreenResources* res = s.resources;
  if (!res) return 0;
  RROutput primary = XRRGetOutputPrimary(s.display, s.root);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < res->noutput; ++i) {
      RROutput o = res->outputs[i];
      if (pass == 0 && o != primary) continue;
      XRROutputInfo* info = XRRGetOutputInfo(s.display, res, o);
      if (!info) continue;
      const bool usable = info->connection != RR_Disconnected && info->crtc != 0;
      crtc = info->crtc;
      XRRFreeOutputInfo(info);
      if (usable) return o;
    }
  }
  crtc = 0;
  return 0;
}

bool Connect(State& s) {
  if (s.tried) return s.display != nullptr;
  s.tried = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return false;
  TalkingScope talking;
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(d, &event_base, &error_base) || !XRRQueryVersion(d, &major, &minor) ||
      (major < 1 || (major == 1 && minor < 2))) {
    XCloseDisplay(d);
    return false;
  }
  ErrorScope errors;
  s.display = d;
  s.screen = DefaultScreen(d);
  s.root = RootWindow(d, s.screen);
  s.depth = DefaultDepth(d, s.screen);
  // A change made by anyone shows as an event, which makes the cached mode stale.
  XRRSelectInput(d, s.root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask);
  RereadResources(s);
  RRCrtc crtc = 0;
  if (!PrimaryOutput(s, crtc)) {
    if (s.resources) XRRFreeScreenResources(s.resources);
    s.resources = nullptr;
    XCloseDisplay(d);
    s.display = nullptr;
    return false;
  }
  return true;
}

void DropStaleCache(State& s) {
  bool seen = false;
  while (XPending(s.display) > 0) {
    XEvent e;
    XNextEvent(s.display, &e);
    // Keeps Xlib's figures of the screen (DisplayWidth and the rest) up to date.
    XRRUpdateConfiguration(&e);
    seen = true;
  }
  if (seen) s.currentKnown = false;
}

bool ReadCurrent(State& s) {
  DropStaleCache(s);
  if (s.currentKnown) return true;
  RereadResources(s);
  RRCrtc crtc = 0;
  if (!PrimaryOutput(s, crtc)) return false;
  XRRCrtcInfo* c = XRRGetCrtcInfo(s.display, s.resources, crtc);
  if (!c) return false;
  const XRRModeInfo* m = FindMode(s.resources, c->mode);
  s.current = {static_cast<int32_t>(c->width), static_cast<int32_t>(c->height), m ? RefreshOf(*m) : 0,
               BitsOfDepth(s.depth)};
  s.currentMode = c->mode;
  XRRFreeCrtcInfo(c);
  s.currentKnown = s.current.width > 0;
  return s.currentKnown;
}

// The screen size for the CRTC showing `mode` where it stands, the others as they are.
void ScreenFor(State& s, RRCrtc target, unsigned width, unsigned height, int& sw, int& sh) {
  sw = sh = 0;
  for (int i = 0; i < s.resources->ncrtc; ++i) {
    RRCrtc crtc = s.resources->crtcs[i];
    XRRCrtcInfo* c = XRRGetCrtcInfo(s.display, s.resources, crtc);
    if (!c) continue;
    if (crtc == target) {
      sw = std::max(sw, c->x + static_cast<int>(width));
      sh = std::max(sh, c->y + static_cast<int>(height));
    } else if (c->mode != 0) {
      sw = std::max(sw, c->x + static_cast<int>(c->width));
      sh = std::max(sh, c->y + static_cast<int>(c->height));
    }
    XRRFreeCrtcInfo(c);
  }
}

// The screen's size in millimetres for a size in pixels, keeping its pixel density.
int Millimetres(int pixels, int basePixels, int baseMm) {
  if (basePixels <= 0 || baseMm <= 0) return std::max(1, pixels * 254 / 960);  // 96 dpi
  return std::max(1, static_cast<int>(static_cast<int64_t>(pixels) * baseMm / basePixels));
}

// The core of a switch, free of allocation so that a signal handler can use it with a
// saved record: the screen grows first where the new picture needs it, the CRTC is set,
// and then the screen takes the size asked for.
bool SwitchCrtc(::Display* d, Window root, XRRScreenResources* res, const Saved& to, int width, int height,
                int mmWidth, int mmHeight, int currentWidth, int currentHeight) {
  const int growW = std::max(width, currentWidth), growH = std::max(height, currentHeight);
  if (growW != currentWidth || growH != currentHeight)
    XRRSetScreenSize(d, root, growW, growH, mmWidth, mmHeight);
  RROutput outputs[16];
  std::memcpy(outputs, to.outputs, sizeof outputs);
  const Status status =
      XRRSetCrtcConfig(d, res, to.crtc, CurrentTime, to.x, to.y, to.mode, to.rotation, outputs, to.outputCount);
  if (status != RRSetConfigSuccess) {
    if (growW != currentWidth || growH != currentHeight)
      XRRSetScreenSize(d, root, currentWidth, currentHeight, mmWidth, mmHeight);
    return false;
  }
  if (width != growW || height != growH) XRRSetScreenSize(d, root, width, height, mmWidth, mmHeight);
  return true;
}

// The screen's present size, as the notifications read so far have told it.
void ScreenNow(const State& s, int& w, int& h) {
  w = DisplayWidth(s.display, s.screen);
  h = DisplayHeight(s.display, s.screen);
}

void RestoreOnSignal() {
  State& s = S();
  if (!s.changed || !s.display || !s.resources || Talking.exchange(true)) return;
  XSetErrorHandler(CountError);
  int nowW = 0, nowH = 0;
  ScreenNow(s, nowW, nowH);
  SwitchCrtc(s.display, s.root, s.resources, s.saved, s.saved.screenWidth, s.saved.screenHeight,
             s.saved.screenMmWidth, s.saved.screenMmHeight, nowW, nowH);
  XFlush(s.display);
}

// Where a CRTC stands, what it shows and on which outputs; false when it cannot be read.
bool ReadCrtc(State& s, RRCrtc crtc, Saved& into, bool& turned) {
  XRRCrtcInfo* c = XRRGetCrtcInfo(s.display, s.resources, crtc);
  if (!c) return false;
  into.crtc = crtc;
  into.mode = c->mode;
  into.x = c->x;
  into.y = c->y;
  into.rotation = c->rotation;
  into.outputCount = std::min(c->noutput, 16);
  std::copy(c->outputs, c->outputs + into.outputCount, into.outputs);
  turned = Turned(c->rotation);
  XRRFreeCrtcInfo(c);
  return true;
}

bool Remember(State& s, RRCrtc crtc) {
  bool turned = false;
  if (!ReadCrtc(s, crtc, s.saved, turned)) return false;
  ScreenNow(s, s.saved.screenWidth, s.saved.screenHeight);
  s.saved.screenMmWidth = DisplayWidthMM(s.display, s.screen);
  s.saved.screenMmHeight = DisplayHeightMM(s.display, s.screen);
  return true;
}

}  // namespace

bool Available() {
  State& s = S();
  return Connect(s);
}

bool Current(DisplaySettings& settings, uint64_t* id) {
  State& s = S();
  if (!Connect(s)) return false;
  TalkingScope talking;
  ErrorScope errors;
  if (!ReadCurrent(s)) return false;
  settings = s.current;
  if (id) *id = s.currentMode;
  return true;
}

std::vector<OfferedMode> Offered() {
  std::vector<OfferedMode> modes;
  State& s = S();
  if (!Connect(s)) return modes;
  TalkingScope talking;
  ErrorScope errors;
  RereadResources(s);
  RRCrtc crtc = 0;
  RROutput output = PrimaryOutput(s, crtc);
  if (!output) return modes;
  XRRCrtcInfo* c = XRRGetCrtcInfo(s.display, s.resources, crtc);
  const bool turned = c && Turned(c->rotation);
  if (c) XRRFreeCrtcInfo(c);
  // A mode larger than the screen can become cannot be shown.
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  if (!XRRGetScreenSizeRange(s.display, s.root, &minW, &minH, &maxW, &maxH)) return modes;
  XRROutputInfo* info = XRRGetOutputInfo(s.display, s.resources, output);
  if (!info) return modes;
  for (int i = 0; i < info->nmode; ++i) {
    const XRRModeInfo* m = FindMode(s.resources, info->modes[i]);
    if (!m) continue;
    int32_t w = static_cast<int32_t>(m->width), h = static_cast<int32_t>(m->height);
    if (turned) std::swap(w, h);
    if (w > maxW || h > maxH) continue;
    modes.push_back({{w, h, RefreshOf(*m), BitsOfDepth(s.depth)}, m->id});
  }
  XRRFreeOutputInfo(info);
  return modes;
}

bool Apply(uint64_t id) {
  State& s = S();
  if (!Connect(s)) return false;
  TalkingScope talking;
  ErrorScope errors;
  DropStaleCache(s);
  RereadResources(s);
  RRCrtc crtc = 0;
  if (!PrimaryOutput(s, crtc)) return false;
  const XRRModeInfo* m = FindMode(s.resources, static_cast<RRMode>(id));
  Saved to;
  bool turned = false;
  if (!m || !ReadCrtc(s, crtc, to, turned)) return false;
  to.mode = m->id;
  const unsigned w = turned ? m->height : m->width, h = turned ? m->width : m->height;
  int sw = 0, sh = 0;
  ScreenFor(s, crtc, w, h, sw, sh);
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  if (!XRRGetScreenSizeRange(s.display, s.root, &minW, &minH, &maxW, &maxH) || sw < minW || sh < minH ||
      sw > maxW || sh > maxH)
    return false;
  if (!s.changed) {
    if (!Remember(s, crtc)) return false;
  }
  int nowW = 0, nowH = 0;
  ScreenNow(s, nowW, nowH);
  const bool ok = SwitchCrtc(s.display, s.root, s.resources, to, sw, sh,
                             Millimetres(sw, s.saved.screenWidth, s.saved.screenMmWidth),
                             Millimetres(sh, s.saved.screenHeight, s.saved.screenMmHeight), nowW, nowH);
  const bool failed = errors.Failed(s.display) || !ok;
  DropStaleCache(s);
  s.currentKnown = false;
  RereadResources(s);
  if (failed) return false;
  if (!s.changed) {
    s.changed = true;
    platform::SetEndingHook(RestoreOnSignal);
  }
  return true;
}

bool Restore() {
  State& s = S();
  if (!s.changed || !s.display) return true;
  TalkingScope talking;
  ErrorScope errors;
  DropStaleCache(s);
  RereadResources(s);
  int nowW = 0, nowH = 0;
  ScreenNow(s, nowW, nowH);
  const bool ok = SwitchCrtc(s.display, s.root, s.resources, s.saved, s.saved.screenWidth, s.saved.screenHeight,
                             s.saved.screenMmWidth, s.saved.screenMmHeight, nowW, nowH);
  const bool failed = errors.Failed(s.display) || !ok;
  DropStaleCache(s);
  s.currentKnown = false;
  RereadResources(s);
  if (failed) return false;
  s.changed = false;
  platform::SetEndingHook(nullptr);
  return true;
}

}  // namespace platform::gfx::xrandr
