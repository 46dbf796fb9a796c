#include "platform/app/App.h"

#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/app/DisplayLoss.h"
#include "platform/app/Form.h"
#include "platform/app/Input.h"
#include "platform/app/Keyboard.h"
#include "platform/gfx/Display.h"
#include "platform/clock/Clock.h"

namespace platform {

Application& App() {
  static Application app;
  return app;
}

// ---------------------------------------------------------------------------------------

Timer::Timer(uint32_t interval_ms, bool enabled, std::function<void()> handler)
    : interval_(interval_ms), enabled_(false), handler_(std::move(handler)) {
  App().timers_.push_back(this);
  SetEnabled(enabled);
}

Timer::~Timer() {
  auto& timers = App().timers_;
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void Timer::SetEnabled(bool enabled) {
  if (enabled && !enabled_) due_us_ = MicroCounter() + static_cast<int64_t>(interval_) * 1000;
  enabled_ = enabled;
}

void Timer::SetInterval(uint32_t interval_ms) {
  interval_ = interval_ms;
  due_us_ = MicroCounter() + static_cast<int64_t>(interval_) * 1000;
}

// ---------------------------------------------------------------------------------------

bool Application::Initialize() {
  if (initialized_) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool no_display = (!x11 || !*x11) && (!wayland || !*wayland);
  // Only the displays named are tried: SDL would otherwise fall back on a driver that
  // shows nothing, and the libraries of one not named complain on standard error.
  const bool has_x11 = x11 && *x11, has_wayland = wayland && *wayland;
  if (!driver || !*driver)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, no_display                ? "offscreen"
                                      : has_x11 && has_wayland ? "x11,wayland"
                                      : has_x11                ? "x11"
                                                               : "wayland");
  // Closing a window is the runner's decision (its close handler), never SDL's quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A busy X server now and then refuses a connection for a moment: a named display is
  // tried a few times over a second before the program gives up on it.
  bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0;
  for (int attempt = 0; !started && !no_display && attempt < 5; ++attempt) {
    SDL_Delay(200);
    started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0;
  }
  if (!started) {
    // A display that is named but cannot be opened is no reason to run unseen: the
    // program says so and stops. Headless is asked for, or there is no display at all.
    problem_ = std::string("cannot open the display");
    if (has_x11) problem_ += std::string(" ") + x11;
    else if (has_wayland) problem_ += std::string(" ") + wayland;
    problem_ += std::string(" (") + SDL_GetError() + ")";
    return false;
  }
  const char* current = SDL_GetCurrentVideoDriver();
  headless_ = !current || std::strcmp(current, "offscreen") == 0 || std::strcmp(current, "dummy") == 0;
  if (current && std::strcmp(current, "x11") == 0) EndProgramWhenDisplayIsLost();
  initialized_ = true;
  terminated_ = false;
  return true;
}

void Application::Shutdown() {
  if (!initialized_) return;
  SDL_Quit();
  initialized_ = false;
}

void Application::FireDueTimers() {
  const int64_t now = MicroCounter();
  // Handlers may add, remove or disable timers: walk a copy and re-check each.
  std::vector<Timer*> due;
  for (Timer* t : timers_)
    if (t->enabled_ && !t->running_ && now >= t->due_us_) due.push_back(t);
  for (Timer* t : due) {
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
    if (!t->enabled_ || t->running_) continue;
    t->due_us_ = now + static_cast<int64_t>(t->interval_) * 1000;
    t->running_ = true;
    auto handler = t->handler_;  // the timer may be destroyed by its own handler
    handler();
    if (std::find(timers_.begin(), timers_.end(), t) != timers_.end()) t->running_ = false;
  }
}

void Application::AddEventSink(EventSink* sink) { sinks_.push_back(sink); }

void Application::RemoveEventSink(EventSink* sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Application::Dispatch(const SDL_Event& event) {
  NoteKeyEvent(event);
  for (size_t i = 0; i < sinks_.size(); ++i) {
    if (sinks_[i]->TakeEvent(event)) return;
  }
  if (message_handler_) {
    InputMessage message;
    if (TranslateInputEvent(event, message) || TranslateWindowEvent(event, message)) message_handler_(message);
  }
  if (event.type == SDL_WINDOWEVENT) {
    SDL_Window* w = SDL_GetWindowFromID(event.window.windowID);
    for (Form* f : forms_)
      if (f->window_ && f->window_ == w) {
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) f->Repaint();
        f->HandleEvent(event);
        break;
      }
  }
}

void Application::ProcessMessages() {
  if (initialized_) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) terminated_ = true;
      Dispatch(event);
    }
  }
  FireDueTimers();
}

void Application::Run() {
  while (!terminated_) {
    ProcessMessages();
    if (terminated_) break;
    // Sleep until the next timer is due or an event arrives.
    int64_t wait_us = 50000;
    const int64_t now = MicroCounter();
    for (Timer* t : timers_)
      if (t->enabled_ && !t->running_) wait_us = std::min(wait_us, std::max<int64_t>(0, t->due_us_ - now));
    if (wait_us <= 0) continue;
    if (initialized_) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>((wait_us + 999) / 1000))) {
        if (event.type == SDL_QUIT) terminated_ = true;
        Dispatch(event);
      }
    } else {
      WaitMicroseconds(wait_us);
    }
  }
}

// The display's current mode, which follows mode changes (SDL's own figures keep the mode
// it saw at start-up).
int Application::ScreenWidth() const {
  gfx::DisplaySettings s{};
  if (initialized_ && gfx::GetDisplaySettings(s) && s.width > 0) return s.width;
  return 640;
}

int Application::ScreenHeight() const {
  gfx::DisplaySettings s{};
  if (initialized_ && gfx::GetDisplaySettings(s) && s.height > 0) return s.height;
  return 480;
}

void Application::SetScreenSaverBlocked(bool blocked) {
  if (!initialized_) return;
  if (blocked) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

void Application::ApplyPriority(Priority priority) {
  // Nice values stand in for the priority classes: the thread a step above normal, the
  // process high with its thread highest. Without the right to raise them the call is
  // refused by the system and nothing changes.
  const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  switch (priority) {
    case Priority::Normal:
      break;
    case Priority::ThreadAboveNormal:
      setpriority(PRIO_PROCESS, static_cast<id_t>(tid), -5);
      break;
    case Priority::ProcessHigh:
      setpriority(PRIO_PROCESS, 0, -10);
      setpriority(PRIO_PROCESS, static_cast<id_t>(tid), -15);
      break;
  }
}

int ProgramNiceValue(ProcessClass process_class, int thread_priority) {
  if (thread_priority <= -15) return 19;
  if (thread_priority >= 15) return -20;
  int base = 0;
  switch (process_class) {
    case ProcessClass::Idle: base = 19; break;
    case ProcessClass::Normal: base = 0; break;
    case ProcessClass::High: base = -10; break;
    case ProcessClass::RealTime: base = -20; break;
  }
  return std::clamp(base - 2 * thread_priority, -20, 19);
}

void Application::SetProgramPriority(ProcessClass process_class, int thread_priority) {
  // Nice values are per thread on this system: the process's value goes to its main
  // thread's id, the thread's own to the calling thread.
  const int process_nice = ProgramNiceValue(process_class, 0);
  setpriority(PRIO_PROCESS, static_cast<id_t>(getpid()), process_nice);
  const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, static_cast<id_t>(tid), ProgramNiceValue(process_class, thread_priority));
}

bool Application::FrameWaitDisabled() {
  const char* v = std::getenv("QV_NO_FRAME_WAIT");
  return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace platform
