// Events, DLL calls, code execution, the program, variables by name, the clipboard, date and time.
#include "runner/builtins/Function_Misc.h"
#include "runner/names/Builtin_Table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "platform/app/App.h"
#include "platform/app/Form.h"
#include "platform/os/Clipboard.h"
#include "platform/os/FileSystem.h"
#include "platform/os/LocalTime.h"
#include "runner/builtins/Builtin_Handler.h"
#include "runner/builtins/Function_File.h"
#include "runner/builtins/Support_Date.h"
#include "runner/builtins/Support_Value_Text.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Number.h"
#include "runner/device/Graphics_Window.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Variable.h"
#include "runner/script/Support_DLL.h"
#include "runner/script/Variable_Main.h"
#include "runner/windows/Debug_Info.h"

namespace qv {

namespace {

using builtin_args::FilePath;
using builtin_args::Int;
using builtin_args::Num;

// User event n is event 10 + n of type other.
constexpr int32_t USER_EVENT_FIRST = 10;

// ---- Events

QV_BUILTIN(event_inherited) {
  if (!ObjectExists(GameState.CurrentEventObject)) return;
  const int32_t parent = GetObjectResource(GameState.CurrentEventObject)->parent_index;
  if (!ObjectExists(parent)) return;
  // The event engine finds the event up the parent's own ancestors and makes the parent
  // the running event's object, so an inherited call inside it climbs one more level.
  PerformObjectEvent(self, other, parent, GameState.CurrentEventType, GameState.CurrentEventNumber);
}

QV_BUILTIN(event_perform) {
  PerformEvent(self, other, Int(args, 0), Int(args, 1));
}

QV_BUILTIN(event_user) {
  // In 64 bits: a number near the top of the range names no event, and must not wrap.
  const int64_t number = int64_t{USER_EVENT_FIRST} + Int(args, 0);
  if (number > INT32_MAX) return;
  PerformEvent(self, other, EVENT_OTHER, static_cast<int32_t>(number));
}

QV_BUILTIN(event_perform_object) {
  const int32_t object = Int(args, 0);
  if (!self || !ObjectExists(object)) return;
  PerformObjectEvent(self, other, object, Int(args, 1), Int(args, 2));
}

// ---- DLL calls
// Every one is refused in secure mode. A type (argument or result) is string when it
// rounds to 1, else real.

bool DllsRefused() { return SecureModeRefuses(SecureRefusal::UseDlls); }

int32_t DllType(const RValue& v) { return RoundToInt(v.real) == 1 ? DLL_ARG_STRING : DLL_ARG_REAL; }

// Defines through the DLL service; a refused definition is reported and gives -1.
void DefineReporting(const RValue* args, int32_t call_type, int32_t result_type, const std::array<int32_t, 17>& types,
                     int32_t count, RValue& result) {
  const int32_t id = DefineDllFunction(args[0].str, args[1].str, call_type, result_type == DLL_ARG_STRING, types, count);
  if (id < 0) ShowRuntimeError("Error defining an external function.", false);
  result.SetReal(id);
}

QV_BUILTIN(external_define) {
  if (DllsRefused()) return;
  // DLL name, function name, calling convention, result type, argument count, types.
  if (argc < 5 || static_cast<int64_t>(argc) != 5 + static_cast<int64_t>(Int(args, 4))) {
    ShowRuntimeError("Wrong number of arguments to external_define()", false);
    return;
  }
  const int32_t count = Int(args, 4);
  if (count > DLL_MAX_ARGUMENTS) {
    ShowRuntimeError("DLL functions can have at most 16 arguments", false);
    return;
  }
  std::array<int32_t, 17> types{};
  for (int32_t i = 0; i < count; ++i) types[static_cast<size_t>(i)] = DllType(args[5 + i]);
  if (count > DLL_MAX_MIXED_ARGUMENTS) {
    for (int32_t i = 0; i < count; ++i) {
      if (RoundToInt(args[5 + i].real) != 0) {
        ShowRuntimeError("DLL functions with more than 4 arguments cannot have string arguments", false);
        return;
      }
    }
  }
  DefineReporting(args, Int(args, 2), DllType(args[3]), types, count, result);
}

// external_define0 .. external_define4: DLL name, function name, N types, result type.
template <int32_t N>
QV_BUILTIN(ExternalDefineMixed) {
  if (DllsRefused()) return;
  std::array<int32_t, 17> types{};
  for (int32_t i = 0; i < N; ++i) types[static_cast<size_t>(i)] = DllType(args[2 + i]);
  DefineReporting(args, DLL_CALL_CDECL, DllType(args[2 + N]), types, N, result);
}

// external_define5 .. external_define8: DLL name, function name, result type; N reals.
template <int32_t N>
QV_BUILTIN(ExternalDefineReals) {
  if (DllsRefused()) return;
  DefineReporting(args, DLL_CALL_CDECL, DllType(args[2]), std::array<int32_t, 17>{}, N, result);
}

QV_BUILTIN(external_call) {
  if (DllsRefused() || argc < 1) return;
  CallDllFunction(Int(args, 0), argc - 1, args + 1, result);
}

template <int32_t N>
QV_BUILTIN(ExternalCallN) {
  if (DllsRefused()) return;
  CallDllFunction(Int(args, 0), N, args + 1, result);
}

QV_BUILTIN(external_free) {
  if (DllsRefused()) return;
  FreeDllLibrary(args[0].str);
}

// ---- Code execution

// Compiles text as statements and runs it for self and other with the arguments after
// the first as argument0...; the code's result becomes result. Nothing is cached.
void ExecuteText(CInstance* self, CInstance* other, const std::string& text, int32_t argc, const RValue* args,
                 const char* compileError, RValue& result) {
  // The caller's arguments are given back when the frame ends, also after nested calls.
  CArgumentFrame frame(std::min(argc, ARGUMENT_COUNT) - 1, args + 1);
  std::unique_ptr<CCode> code = CCode::Create(text, false);
  if (!CompileReportingError(*code, compileError, false)) return;
  ExecuteCodeReportingError(self, other, *code, result);
}

QV_BUILTIN(execute_string) {
  if (argc <= 0) return;
  ExecuteText(self, other, args[0].str, argc, args, "COMPILATION ERROR in string to be executed", result);
}

// The file's lines, each followed by a carriage return. A line ends at CR LF, LF or CR.
bool ReadCodeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  bool pending = false;  // a line has begun and is not ended yet
  char c;
  while (in.get(c)) {
    if (c == '\r' || c == '\n') {
      if (c == '\r' && in.peek() == '\n') in.get(c);
      text += line;
      text += '\r';
      line.clear();
      pending = false;
    } else {
      line += c;
      pending = true;
    }
  }
  if (pending) {
    text += line;
    text += '\r';
  }
  return !in.bad();
}

QV_BUILTIN(execute_file) {
  if (argc <= 0) return;
  const std::string path = FilePath(args, 0);
  if (!platform::FileExists(path)) {
    ShowRuntimeError("Trying to execute non-existing file.", false);
    return;
  }
  std::string text;
  // A file that exists but cannot be read runs as the part that was read.
  ReadCodeFile(path, text);
  ExecuteText(self, other, text, argc, args, "COMPILATION ERROR in file to be executed", result);
}

// ---- The program

QV_BUILTIN(window_handle) {
  platform::Form* window = GetGameWindow();
  result.SetReal(window ? static_cast<double>(window->NativeHandle()) : 0);
}

QV_BUILTIN(show_debug_message) {
  ShowDebugMessage(ShownValueText(args[0]));
}

QV_BUILTIN(set_program_priority) {
  const RProgramPriority priority = ProgramPriorityOf(Int(args, 0));
  platform::App().SetProgramPriority(priority.process_class, priority.thread_priority);
}

QV_BUILTIN(set_application_title) {
  if (args[0].IsString()) platform::App().SetTitle(args[0].str);
}

// ---- Clipboard

QV_BUILTIN(clipboard_has_text) {
  result.SetReal(platform::ClipboardHasText() ? 1 : 0);
}

QV_BUILTIN(clipboard_set_text) {
  // A clipboard that another program holds keeps what it has; the game goes on.
  platform::SetClipboardText(args[0].str);
}

QV_BUILTIN(clipboard_get_text) {
  result.SetString(platform::GetClipboardText());
}

// ---- Dates and times (OLE Automation date reals, local time)

// A part of a date or time: rounded, then taken as a 16-bit unsigned number (the low
// 16 bits of the whole 64-bit rounding, so a part beyond the 32-bit range keeps them).
int64_t DatePart(const RValue* args, int32_t i) {
  return static_cast<uint16_t>(RoundToBits(Num(args, i)));
}

// An amount to add, rounded and widened: a count of years times 12 cannot overflow.
int64_t Amount(const RValue* args, int32_t i) { return Int(args, i); }

void SetDate(RValue& result, long double value) { result.SetReal(static_cast<double>(value)); }

double NowValue() {
  platform::LocalDateTime now = platform::LocalTimeNow();
  return ComposeDateTime(EncodeDate(now.year, now.month, now.day),
                         EncodeTime(now.hour, now.minute, now.second, now.millisecond));
}

double Today() {
  platform::LocalDateTime now = platform::LocalTimeNow();
  return EncodeDate(now.year, now.month, now.day);
}

QV_BUILTIN(date_current_datetime) {
  result.SetReal(NowValue());
}

QV_BUILTIN(date_current_date) { result.SetReal(Today()); }

QV_BUILTIN(date_current_time) {
  platform::LocalDateTime now = platform::LocalTimeNow();
  result.SetReal(EncodeTime(now.hour, now.minute, now.second, now.millisecond));
}

QV_BUILTIN(date_create_datetime) {
  int64_t y = DatePart(args, 0), mo = DatePart(args, 1), d = DatePart(args, 2);
  int64_t h = DatePart(args, 3), mi = DatePart(args, 4), s = DatePart(args, 5);
  if (!IsValidDate(y, mo, d) || !IsValidTime(h, mi, s)) return;
  result.SetReal(ComposeDateTime(EncodeDate(static_cast<int32_t>(y), static_cast<int32_t>(mo), static_cast<int32_t>(d)),
                                 EncodeTime(static_cast<int32_t>(h), static_cast<int32_t>(mi), static_cast<int32_t>(s), 0)));
}

QV_BUILTIN(date_create_date) {
  int64_t y = DatePart(args, 0), mo = DatePart(args, 1), d = DatePart(args, 2);
  if (!IsValidDate(y, mo, d)) return;
  result.SetReal(EncodeDate(static_cast<int32_t>(y), static_cast<int32_t>(mo), static_cast<int32_t>(d)));
}

QV_BUILTIN(date_create_time) {
  int64_t h = DatePart(args, 0), mi = DatePart(args, 1), s = DatePart(args, 2);
  if (!IsValidTime(h, mi, s)) return;
  result.SetReal(EncodeTime(static_cast<int32_t>(h), static_cast<int32_t>(mi), static_cast<int32_t>(s), 0));
}

QV_BUILTIN(date_valid_datetime) {
  bool valid = IsValidDate(DatePart(args, 0), DatePart(args, 1), DatePart(args, 2)) &&
               IsValidTime(DatePart(args, 3), DatePart(args, 4), DatePart(args, 5));
  result.SetReal(valid ? 1 : 0);
}

QV_BUILTIN(date_valid_date) {
  result.SetReal(IsValidDate(DatePart(args, 0), DatePart(args, 1), DatePart(args, 2)) ? 1 : 0);
}

QV_BUILTIN(date_valid_time) {
  result.SetReal(IsValidTime(DatePart(args, 0), DatePart(args, 1), DatePart(args, 2)) ? 1 : 0);
}

QV_BUILTIN(date_inc_year) {
  result.SetReal(IncMonth(Num(args, 0), 12 * Amount(args, 1)));
}

QV_BUILTIN(date_inc_month) {
  result.SetReal(IncMonth(Num(args, 0), Amount(args, 1)));
}

QV_BUILTIN(date_inc_week) {
  SetDate(result, static_cast<long double>(Num(args, 0)) + 7 * Amount(args, 1));
}

QV_BUILTIN(date_inc_day) {
  SetDate(result, static_cast<long double>(Num(args, 0)) + Amount(args, 1));
}

// (date x units + amount) / units, in extended precision.
void IncUnits(const RValue* args, RValue& result, long double units) {
  SetDate(result, (static_cast<long double>(Num(args, 0)) * units + Amount(args, 1)) / units);
}

QV_BUILTIN(date_inc_hour) { IncUnits(args, result, 24); }

QV_BUILTIN(date_inc_minute) {
  IncUnits(args, result, 1440);
}

QV_BUILTIN(date_inc_second) {
  IncUnits(args, result, 86400);
}

RDateParts DateParts(const RValue* args) {
  RDateParts parts;
  DecodeDate(Num(args, 0), parts);
  return parts;
}

QV_BUILTIN(date_get_year) {
  result.SetReal(DateParts(args).year);
}

QV_BUILTIN(date_get_month) {
  result.SetReal(DateParts(args).month);
}

QV_BUILTIN(date_get_week) {
  result.SetReal(WeekOfYear(Num(args, 0)));
}

QV_BUILTIN(date_get_day) {
  result.SetReal(DateParts(args).day);
}

QV_BUILTIN(date_get_hour) {
  result.SetReal(DecodeTime(Num(args, 0)).hour);
}

QV_BUILTIN(date_get_minute) {
  result.SetReal(DecodeTime(Num(args, 0)).minute);
}

QV_BUILTIN(date_get_second) {
  result.SetReal(DecodeTime(Num(args, 0)).second);
}

QV_BUILTIN(date_get_weekday) {
  result.SetReal(DayOfWeek(Num(args, 0)));
}

QV_BUILTIN(date_get_day_of_year) {
  result.SetReal(DayOfYear(Num(args, 0)));
}

// Seconds from the start of the value's year; 0 outside the years 1 to 9999.
int64_t SecondOfYear(double value) {
  int32_t day = DayOfYear(value);
  if (day == 0) return 0;
  RTimeParts time = DecodeTime(value);
  return ((static_cast<int64_t>(day - 1) * 24 + time.hour) * 60 + time.minute) * 60 + time.second;
}

QV_BUILTIN(date_get_hour_of_year) {
  result.SetReal(static_cast<double>(SecondOfYear(Num(args, 0)) / 3600));
}

QV_BUILTIN(date_get_minute_of_year) {
  result.SetReal(static_cast<double>(SecondOfYear(Num(args, 0)) / 60));
}

QV_BUILTIN(date_get_second_of_year) {
  result.SetReal(static_cast<double>(SecondOfYear(Num(args, 0))));
}

long double DaySpan(const RValue* args) {
  return std::fabs(static_cast<long double>(Num(args, 0)) - Num(args, 1));
}

QV_BUILTIN(date_year_span) {
  SetDate(result, DaySpan(args) / 365.25L);
}

QV_BUILTIN(date_month_span) {
  SetDate(result, DaySpan(args) / 30.4375L);
}

QV_BUILTIN(date_week_span) {
  SetDate(result, DaySpan(args) / 7);
}

QV_BUILTIN(date_day_span) { SetDate(result, DaySpan(args)); }

QV_BUILTIN(date_hour_span) {
  SetDate(result, DaySpan(args) * 24);
}

QV_BUILTIN(date_minute_span) {
  SetDate(result, DaySpan(args) * 1440);
}

QV_BUILTIN(date_second_span) {
  SetDate(result, DaySpan(args) * 86400);
}

// Equal within a millisecond, else the order of the two.
double CompareWithin(long double a, long double b) {
  if (std::fabs(a - b) < 1.0L / static_cast<long double>(MSECS_PER_DAY)) return 0;
  return a < b ? -1 : 1;
}

QV_BUILTIN(date_compare_datetime) {
  result.SetReal(CompareWithin(Num(args, 0), Num(args, 1)));
}

QV_BUILTIN(date_compare_date) {
  double a = Num(args, 0), b = Num(args, 1);
  result.SetReal(DateOf(a) == DateOf(b) ? 0 : (a < b ? -1 : 1));
}

QV_BUILTIN(date_compare_time) {
  result.SetReal(CompareWithin(TimeOf(Num(args, 0)), TimeOf(Num(args, 1))));
}

QV_BUILTIN(date_date_of) {
  result.SetReal(DateOf(Num(args, 0)));
}

QV_BUILTIN(date_time_of) {
  result.SetReal(TimeOf(Num(args, 0)));
}

// The locale's short date of a value; empty outside the years 1 to 9999.
std::string DateText(double value) {
  RDateParts date;
  if (!DecodeDate(value, date)) return std::string();
  return platform::LocaleShortDate(date.year, date.month, date.day);
}

std::string TimeText(double value) {
  RTimeParts time = DecodeTime(value);
  return platform::LocaleLongTime(time.hour, time.minute, time.second);
}

QV_BUILTIN(date_datetime_string) {
  double value = Num(args, 0);
  std::string text = DateText(value);
  // Only a value that is exactly a midnight leaves its time out: one a fraction of a
  // millisecond past it still shows its time, though that reads 00:00:00.
  if (!text.empty() && TimeOf(value) != 0) text += ' ' + TimeText(value);
  result.SetString(std::move(text));
}

QV_BUILTIN(date_date_string) {
  result.SetString(DateText(Num(args, 0)));
}

QV_BUILTIN(date_time_string) {
  result.SetString(TimeText(Num(args, 0)));
}

QV_BUILTIN(date_days_in_month) {
  RDateParts date = DateParts(args);
  result.SetReal(DaysInMonth(date.year, date.month));
}

QV_BUILTIN(date_days_in_year) {
  RDateParts date = DateParts(args);
  result.SetReal(date.year == 0 ? 0 : (IsLeapYear(date.year) ? 366 : 365));
}

QV_BUILTIN(date_leap_year) {
  RDateParts date = DateParts(args);
  result.SetReal(date.year != 0 && IsLeapYear(date.year) ? 1 : 0);
}

QV_BUILTIN(date_is_today) {
  double value = Num(args, 0), today = Today();
  result.SetReal(value >= today && value < today + 1 ? 1 : 0);
}

// ---- Variables by name
// Global forms use the global list only (a built-in variable's name is a key there like
// any other); local forms use self, so a built-in variable's name reaches its getter
// and setter. Without a self instance the local forms read and write nothing.

constexpr int32_t kArrayIndexLimit = 32000;

// The element index of an array form, after its checks; false when the built-in stops
// (the error was reported).
bool ElementIndex(const RValue* args, int32_t first, int32_t dimensions, bool setting, int32_t& element) {
  int32_t index[2] = {0, 0};
  for (int32_t d = 0; d < dimensions; ++d) index[d] = RoundToInt(args[first + d].real);
  for (int32_t d = 0; d < dimensions; ++d) {
    if (index[d] >= kArrayIndexLimit) {
      ShowRuntimeError("Array index >= 32000", false);
      return false;
    }
  }
  if (setting) {
    for (int32_t d = 0; d < dimensions; ++d) {
      if (index[d] < 0) {
        ShowRuntimeError("Negative array index", false);
        return false;
      }
    }
  }
  // In 64 bits: the reading forms let a negative first index through, and one far below
  // 0 must give a negative element (which reads nothing), not wrap onto a stored one.
  const int64_t combined =
      dimensions == 2 ? int64_t{index[0]} * kArrayIndexLimit + index[1] : int64_t{index[0]};
  element = static_cast<int32_t>(std::max<int64_t>(combined, INT32_MIN));
  return true;
}

bool ReadNamed(CInstance* self, bool global, const std::string& name, int32_t element, RValue& value) {
  const int32_t id = FindVariableId(name);
  if (global) return GetGlobalVariable(id, element, value);
  return self != nullptr && GetInstanceVariable(self, id, element, value);
}

void WriteNamed(CInstance* self, bool global, const std::string& name, int32_t element, const RValue& value) {
  const int32_t id = FindVariableId(name);
  if (global) {
    SetGlobalVariable(id, element, value);
  } else if (self != nullptr) {
    // A read-only built-in variable stays as it is, unreported.
    SetInstanceVariable(self, id, element, value);
  }
}

template <bool Global>
QV_BUILTIN(VariableExists) {
  RValue value;
  result.SetReal(ReadNamed(self, Global, args[0].str, 0, value) ? 1 : 0);
}

template <bool Global, int32_t Dimensions>
QV_BUILTIN(VariableGet) {
  int32_t element = 0;
  if (Dimensions > 0 && !ElementIndex(args, 1, Dimensions, false, element)) return;
  RValue value;
  if (ReadNamed(self, Global, args[0].str, element, value)) result = value;
}

template <bool Global, int32_t Dimensions>
QV_BUILTIN(VariableSet) {
  int32_t element = 0;
  if (Dimensions > 0 && !ElementIndex(args, 1, Dimensions, true, element)) return;
  WriteNamed(self, Global, args[0].str, element, args[1 + Dimensions]);
}

QV_BUILTIN(variable_global_exists) { VariableExists<true>(self, other, argc, args, result); }
QV_BUILTIN(variable_global_get) { VariableGet<true, 0>(self, other, argc, args, result); }
QV_BUILTIN(variable_global_array_get) { VariableGet<true, 1>(self, other, argc, args, result); }
QV_BUILTIN(variable_global_array2_get) { VariableGet<true, 2>(self, other, argc, args, result); }
QV_BUILTIN(variable_global_set) { VariableSet<true, 0>(self, other, argc, args, result); }
QV_BUILTIN(variable_global_array_set) { VariableSet<true, 1>(self, other, argc, args, result); }
QV_BUILTIN(variable_global_array2_set) { VariableSet<true, 2>(self, other, argc, args, result); }
QV_BUILTIN(variable_local_exists) { VariableExists<false>(self, other, argc, args, result); }
QV_BUILTIN(variable_local_get) { VariableGet<false, 0>(self, other, argc, args, result); }
QV_BUILTIN(variable_local_array_get) { VariableGet<false, 1>(self, other, argc, args, result); }
QV_BUILTIN(variable_local_array2_get) { VariableGet<false, 2>(self, other, argc, args, result); }
QV_BUILTIN(variable_local_set) { VariableSet<false, 0>(self, other, argc, args, result); }
QV_BUILTIN(variable_local_array_set) { VariableSet<false, 1>(self, other, argc, args, result); }
QV_BUILTIN(variable_local_array2_set) { VariableSet<false, 2>(self, other, argc, args, result); }

// name, handler, argument count (-1: any number). The order fixes the ids 690 to 784.
constexpr BuiltinTableEntry kMiscFunctions[] = {
#include "runner/names/Function_Misc_Table.h"
};

}  // namespace

RProgramPriority ProgramPriorityOf(int32_t value) {
  using platform::ProcessClass;
  switch (value) {
    case -3: return {ProcessClass::Idle, -15};
    case -2: return {ProcessClass::Normal, -2};
    case -1: return {ProcessClass::Normal, -1};
    case 1: return {ProcessClass::Normal, 1};
    case 2: return {ProcessClass::High, 2};
    case 3: return {ProcessClass::RealTime, 15};
    default: return {ProcessClass::Normal, 0};
  }
}

void RegisterMiscFunctions() {
  RegisterBuiltinTable(kMiscFunctions);
}

}  // namespace qv
