// Script values: a value (a real or a text), the arguments of the running call
// (argument0 .. argument15) with the frames that install them, and the designators of
// instances and variable targets. What the built-ins and variables need of the language;
// the compiled tree is in Code_Main.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "runner/support/Option_Main.h"

namespace qv {

enum : int32_t { VALUE_REAL = 0, VALUE_STRING = 1 };

// A script value. Both fields always exist; only the one named by kind has meaning,
// but a real may carry a stale text (and the stream form keeps it).
struct RValue {
  int32_t kind = VALUE_REAL;
  double real = 0.0;
  std::string str;  // 8-bit text, may hold NUL

  RValue() = default;
  RValue(const RValue& other) : kind(other.kind), real(other.real), str(other.str) {}
  RValue(RValue&& other) noexcept = default;
  // Copying is on the interpreter's hot path: most values are reals with an empty text,
  // which must not cost a string assignment.
  RValue& operator=(const RValue& other) {
    kind = other.kind;
    real = other.real;
    if (other.str.empty()) str.clear(); else AssignText(other.str);
    return *this;
  }
  RValue& operator=(RValue&& other) noexcept = default;

  static RValue Real(double v) { RValue r; r.real = v; return r; }
  static RValue String(std::string s) { RValue r; r.kind = VALUE_STRING; r.str = std::move(s); return r; }

  bool IsReal() const { return kind == VALUE_REAL; }
  bool IsString() const { return kind == VALUE_STRING; }
  // Makes this a real, leaving the text as it was.
  void SetReal(double v) { kind = VALUE_REAL; real = v; }
  // Makes this a string, leaving the number as it was.
  void SetString(std::string s) { kind = VALUE_STRING; str = std::move(s); }

  // Gives this value a copy of text, its kind and number left as they were. Out of line,
  // so that the copies of plain reals around the interpreter stay small. A text shorter
  // than a string's own room (every text a game keys its maps and lists with, mostly) is
  // copied as one block of that room's size, which every string's buffer holds, without
  // the library's copy and its call of memcpy.
  __attribute__((noinline)) void AssignText(const std::string& text) {
    if (text.size() >= SHORT_TEXT || &text == &str) [[unlikely]] return AssignLongText(text);
    AssignShortText(text);
  }
  // The texts that AssignText copies as one block: shorter than this.
  static constexpr size_t SHORT_TEXT = 16;
  // AssignText's copy of a text shorter than SHORT_TEXT, inline, for the copies on the
  // interpreter's hot paths. The block is moved, as text may be this value's own.
  __attribute__((always_inline)) void AssignShortText(const std::string& text) {
    const size_t length = text.size();
    // Overwritten within its capacity (never below SHORT_TEXT - 1), so that it never grows;
    // every string's buffer, and so text's, holds SHORT_TEXT bytes.
    str.resize_and_overwrite(str.capacity(), [&text, length](char* to, size_t) {
      __builtin_memmove(to, text.data(), SHORT_TEXT);
      return length;
    });
  }

 private:
  // Apart, so that the short copy saves no registers for it.
  __attribute__((noinline)) void AssignLongText(const std::string& text) { str = text; }
};

// The game settings the script language reads (UnsetVariablesAsZero, DisplayErrors,
// WriteErrorLog, AbortOnAllErrors) are those of the running game.
inline RGameSettings& ScriptSettings() { return GameSettings; }

// The arguments of the running script, extension function or executed string
// (argument0 .. argument15), read and written as ArgumentValues[i]. Whoever fills them
// for a call uses a CArgumentFrame, which installs a fresh set and gives the caller's
// back afterwards.
constexpr int32_t ARGUMENT_COUNT = 16;

class CArgumentFrame;
class CPlainArguments;

// The current set of arguments, reached through a pointer, so that a call swaps sets
// instead of saving and restoring values. Each set also knows how many of its leading
// entries may have been touched: every entry from there on is real 0 with an empty
// text, which lets a call skip the untouched ones.
class CArgumentValues {
 public:
  CArgumentValues() = default;
  CArgumentValues(const CArgumentValues&) = delete;
  CArgumentValues& operator=(const CArgumentValues&) = delete;

  RValue& operator[](size_t i) {
    if (i >= current_->touched) current_->touched = i + 1;
    return current_->values[i];
  }
  const RValue& operator[](size_t i) const { return current_->values[i]; }
  // Iterating hands out every entry, so all count as touched.
  RValue* begin() {
    current_->touched = ARGUMENT_COUNT;
    return current_->values.data();
  }
  RValue* end() { return current_->values.data() + ARGUMENT_COUNT; }
  const RValue* begin() const { return current_->values.data(); }
  // The entry bytes bytes past the first (a multiple of sizeof(RValue) below 16 entries'),
  // for readers that keep an entry's place in bytes.
  const RValue& At(size_t bytes) const {
    return *reinterpret_cast<const RValue*>(reinterpret_cast<const char*>(current_->values.data()) + bytes);
  }
  const RValue* end() const { return current_->values.data() + ARGUMENT_COUNT; }
  static constexpr size_t size() { return ARGUMENT_COUNT; }

 private:
  friend class CArgumentFrame;
  friend class CPlainArguments;
  // One set of a nesting level, kept for reuse. The sets form a chain from the base set
  // down, one per nesting level that calls ever reached.
  struct RSet {
    std::array<RValue, ARGUMENT_COUNT> values;
    size_t touched = 0;  // entries from here on are real 0 with an empty text
    RSet* shallower = nullptr;
    std::unique_ptr<RSet> deeper;
    // The set that was current when this one was taken: the current one again when its
    // frame ends, installed or not (meaningful only while a frame holds this set).
    RSet* caller = nullptr;
  };

  RSet base_;  // the set of code that no call installed
  RSet* current_ = &base_;
  RSet* taken_ = &base_;  // the deepest set a frame holds (the base set when none)
  // The set one level below taken_, made the first time calls nest that deep.
  RSet* AddSet();
};
// Hidden: no other module reads it, so code built position-independent reaches it
// directly rather than through the table of exported symbols (every call uses it).
extern CArgumentValues ArgumentValues __attribute__((visibility("hidden")));

// Installs the arguments of one call in ArgumentValues for as long as it lives and gives
// the caller's 16 values back afterwards, whatever the call did to them. Entries from
// count on become real 0 (their text is the caller's, as it was). At most 16 are taken.
// The caller's values are neither copied nor moved: the call gets a set of its own.
// Frames end in the reverse order of their start, so the set a frame holds is the
// deepest one taken when it ends; the frame gives back the sets that set names rather
// than those the globals name then, which a chain of nested calls would otherwise wait
// on from one call to the next.
class CArgumentFrame {
 public:
  // Installs the first count values of args.
  CArgumentFrame(int32_t count, const RValue* args);
  // Takes the set of the next nesting level without installing it: the caller fills its
  // first count entries (Entries) and then installs it (Install). Meanwhile the caller's
  // set stays the current one, so the values may be computed by code that reads the
  // caller's arguments, and calls made while computing them take deeper sets (and have
  // given them back when they end). A frame that is never installed gives its set back
  // untouched by the caller's values. count is at most 16.
  struct RReserve {};
  CArgumentFrame(RReserve, size_t count);
  ~CArgumentFrame();
  CArgumentFrame(const CArgumentFrame&) = delete;
  CArgumentFrame& operator=(const CArgumentFrame&) = delete;

  // The reserved set's entries (until it is installed).
  RValue* Entries() const { return set_->values.data(); }
  // Makes the reserved set current: its first count entries filled, the rest as above.
  // Always inline: it is on the path of every script call, whose routines are large
  // enough that the compiler would otherwise call it.
  __attribute__((always_inline)) void Install(size_t count) const;

 private:
  CArgumentValues::RSet* const set_;  // the frame's set
  // The next nesting level's set, made when never reached before.
  static CArgumentValues::RSet* TakeSet();
};

inline CArgumentValues::RSet* CArgumentFrame::TakeSet() {
  CArgumentValues& arguments = ArgumentValues;
  CArgumentValues::RSet* set = arguments.taken_->deeper.get();
  if (!set) [[unlikely]] set = arguments.AddSet();
  arguments.taken_ = set;
  return set;
}

// Inline: every script call installs one. Delegating, so that the frame ends (and gives
// its set back) when a copy throws.
inline CArgumentFrame::CArgumentFrame(int32_t count, const RValue* args)
    : CArgumentFrame(RReserve{}, static_cast<size_t>(std::clamp(count, 0, ARGUMENT_COUNT))) {
  const auto n = static_cast<size_t>(std::clamp(count, 0, ARGUMENT_COUNT));
  RValue* values = Entries();
  for (size_t i = 0; i < n; ++i) values[i] = args[i];
  Install(n);
}

inline CArgumentFrame::CArgumentFrame(RReserve, size_t count) : set_(TakeSet()) {
  // The entries the caller is about to fill count as touched from now on, so that a
  // frame given back before its Install leaves the set's count true.
  set_->caller = ArgumentValues.current_;
  if (set_->touched < count) set_->touched = count;
}

inline void CArgumentFrame::Install(size_t count) const {
  CArgumentValues& arguments = ArgumentValues;
  CArgumentValues::RSet* const set = set_;
  // The caller's count taken now, not when the set was reserved: computing the values
  // may have written the caller's entries.
  CArgumentValues::RSet* const caller = set->caller;
  const size_t callerTouched = caller->touched;
  RValue* values = set->values.data();
  // Past the passed ones: real 0 carrying the caller's text. Only entries that this set
  // or the caller's may have touched can differ from an untouched real 0.
  // The new set counts as touched only up to its last text, so that a caller whose
  // entries were all touched does not make every deeper call clear all 16 again.
  // Without such entries the set's count is count already (the reserve made it at
  // least count, and it is no more than end).
  const size_t end = std::max(set->touched, callerTouched);
  if (end > count) {
    size_t touched = count;
    // Every entry counts until the texts are in place, should a copy throw.
    set->touched = end;
    for (size_t i = count; i < end; ++i) {
      RValue& slot = values[i];
      slot.kind = VALUE_REAL;
      slot.real = 0.0;
      const std::string& text = caller->values[i].str;
      if (i < callerTouched && !text.empty()) {
        slot.str = text;
        touched = i + 1;
      } else if (!slot.str.empty()) {
        slot.str.clear();
      }
    }
    set->touched = touched;
  }
  arguments.current_ = set;
}

// The frame's set is the deepest one taken (deeper frames have ended, each making the set
// current again that was current when it started); the current one is the frame's own
// exactly when the frame was installed, else its caller's already.
inline CArgumentFrame::~CArgumentFrame() {
  CArgumentValues& arguments = ArgumentValues;
  arguments.current_ = set_->caller;
  arguments.taken_ = set_->shallower;
}

// The arguments of a call whose callee's whole value is an expression on numbers that
// reads only the arguments passed to it and can neither run code nor change a variable:
// their numbers go into a set of the call's own, current only while that value is taken,
// and no frame is taken. Nothing can write the set meanwhile (nor call anything that
// would take it again), so its entries stay reals with an empty text and only their
// numbers need filling, a constant's once; those past the passed ones are never read.
class CPlainArguments {
 public:
  CPlainArguments() = default;
  CPlainArguments(const CPlainArguments&) = delete;
  CPlainArguments& operator=(const CPlainArguments&) = delete;
  // Entry i's number (i < 16), filled before the set is made current.
  double& Number(size_t i) { return set_.values[i].real; }

  // Makes a call's set current for as long as this lives.
  class RInstalled {
   public:
    explicit RInstalled(CPlainArguments& arguments) : caller_(ArgumentValues.current_) {
      ArgumentValues.current_ = &arguments.set_;
    }
    ~RInstalled() { ArgumentValues.current_ = caller_; }
    RInstalled(const RInstalled&) = delete;
    RInstalled& operator=(const RInstalled&) = delete;

   private:
    CArgumentValues::RSet* const caller_;
  };

 private:
  CArgumentValues::RSet set_;
};

// Designators of instances and variable targets.
enum : int32_t {
  TARGET_SELF = -1,
  TARGET_OTHER = -2,
  TARGET_ALL = -3,
  TARGET_NOONE = -4,
  TARGET_GLOBAL = -5,
  TARGET_UNQUALIFIED = -6,  // a variable written without a target (compiler only)
  TARGET_LOCAL = -7,        // a variable declared with var
};

constexpr int32_t INSTANCE_ID_BASE = 100000;
constexpr int32_t USER_VARIABLE_ID_BASE = 100000;

}  // namespace qv
