// The application object: SDL start-up, the message loop, "process pending messages",
// timers, the screen size, process priority and the automation switches of headless
// runs. One per program (App()).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace platform {

class Form;
struct InputMessage;

// A timer of the message loop: fires its handler every interval milliseconds while
// enabled, from inside Run or ProcessMessages. A handler that is still running (it
// pumps messages itself) is not entered again.
class Timer {
 public:
  Timer(uint32_t interval_ms, bool enabled, std::function<void()> handler);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetEnabled(bool enabled);  // enabling restarts the interval
  bool Enabled() const { return enabled_; }
  void SetInterval(uint32_t interval_ms);
  uint32_t Interval() const { return interval_; }

 private:
  friend class Application;
  uint32_t interval_;
  bool enabled_;
  bool running_ = false;
  int64_t due_us_ = 0;
  std::function<void()> handler_;
};

// A window that takes its own events before the runner's handlers see them (the runner's
// tool windows beside the game): TakeEvent answers true for an event it consumed.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual bool TakeEvent(const SDL_Event& event) = 0;
};

enum class Priority { Normal, ThreadAboveNormal, ProcessHigh };

// The priority classes of a process; a thread's priority within its class goes from
// -15 (idle) through -2..2 (lowest..highest) to 15 (time critical).
enum class ProcessClass { Idle, Normal, High, RealTime };

// The nice value that stands in for a class and a thread priority: the class gives the
// base (idle 19, normal 0, high -10, real time -20), each thread step two nice steps,
// idle and time critical the ends of the range.
int ProgramNiceValue(ProcessClass process_class, int thread_priority);

class Application {
 public:
  // SDL's video and events. Without a display (or with SDL_VIDEODRIVER=offscreen) the
  // program runs headless: windows exist but show nothing, modal boxes go through the
  // automation seam (Dialog.h).
  // A display that is named (DISPLAY, WAYLAND_DISPLAY) but cannot be opened fails the
  // start: false, and InitializeProblem says why.
  bool Initialize();
  const std::string& InitializeProblem() const { return problem_; }
  void Shutdown();
  bool Initialized() const { return initialized_; }
  bool Headless() const { return headless_; }

  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& Title() const { return title_; }

  // Runs the message loop until Terminate.
  void Run();
  // Handles every pending event and fires the due timers, then returns.
  void ProcessMessages();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // Every event the loop takes that is input or a window's own message goes here first,
  // as the platform's message (the runner installs its handlers); window events are
  // also given to the form that owns the window.
  void SetMessageHandler(std::function<void(const InputMessage&)> handler) { message_handler_ = std::move(handler); }
  // Sinks are asked first, in the order they were added.
  void AddEventSink(EventSink* sink);
  void RemoveEventSink(EventSink* sink);

  // Size of the primary screen in pixels (640x480 when SDL cannot tell).
  int ScreenWidth() const;
  int ScreenHeight() const;

  // Keeps the screen saver and monitor power-off from starting while set.
  void SetScreenSaverBlocked(bool blocked);

  // Raises the thread's or the process's scheduling priority as far as the system lets
  // an ordinary user (a refusal is not an error).
  void ApplyPriority(Priority priority);
  // Sets the process's priority class and the calling thread's priority by their nice
  // values (ProgramNiceValue); what the system refuses stays as it was.
  void SetProgramPriority(ProcessClass process_class, int thread_priority);

  // Tests set QV_NO_FRAME_WAIT=1 so that the main loop does not wait between steps.
  static bool FrameWaitDisabled();

 private:
  friend class Timer;
  friend class Form;
  void FireDueTimers();
  void Dispatch(const SDL_Event& event);
  bool initialized_ = false;
  bool headless_ = true;
  bool terminated_ = false;
  std::string title_;
  std::string problem_;  // why Initialize failed
  std::vector<Timer*> timers_;
  std::vector<Form*> forms_;
  std::vector<EventSink*> sinks_;
  std::function<void(const InputMessage&)> message_handler_;
};

Application& App();

}  // namespace platform
