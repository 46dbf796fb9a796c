// Functions of shared libraries that game code defines and calls: the table of defined
// functions, one entry per definition (its index is the id the game keeps), the
// libraries loaded once per name and shared by their functions, and the calls that turn
// script values into a function's arguments and its result back into a value.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dll/Dll.h"
#include "runner/script/Code_Value.h"

namespace qv {

enum : int32_t { DLL_ARG_REAL = 0, DLL_ARG_STRING = 1 };
enum : int32_t { DLL_CALL_CDECL = 0, DLL_CALL_STDCALL = 1 };
constexpr int32_t DLL_MAX_ARGUMENTS = 16;
// Functions of more arguments than this take reals only.
constexpr int32_t DLL_MAX_MIXED_ARGUMENTS = 4;

struct RFunction {
  std::string dll_name;                 // as defined; compared without regard to case
  platform::LibraryHandle module = nullptr;  // null once the library was freed
  std::string function_name;
  void* entry = nullptr;
  int32_t call_type = DLL_CALL_CDECL;   // 1 stdcall, else cdecl (the same here)
  int32_t argument_count = 0;            // 0..16; negative: no call matches
  std::array<int32_t, 17> argument_types{};  // the first argument_count are set
  int32_t result_is_string = 0;
  platform::ForeignCall call;           // the prepared shape
};

// The defined functions; entries are never removed or reused while the program runs.
const std::vector<RFunction>& DllFunctions();

// Defines a function; the new id, or -1 when the shape is refused (more than 16
// arguments, a string argument beyond 4 arguments), the library cannot be loaded or the
// function is not exported. A negative argument count gives an id that no call
// matches. A library already loaded under that name (letter case ignored) is shared;
// another name of the same file loads it once more. The library is looked for in the
// game's folder and the temp folder by the platform's name rule.
int32_t DefineDllFunction(const std::string& dll_name, const std::string& function_name, int32_t call_type,
                          bool result_is_string, const std::array<int32_t, 17>& argument_types,
                          int32_t argument_count);

// Calls function id with n arguments (a real as a double, a string as its text, a real
// given for a string as empty text). result becomes real 0 first and stays so for an id
// that names no function, an argument count that differs from the definition, or a
// freed library; else it is the function's real, or a copy of its text (a null pointer
// gives empty text).
void CallDllFunction(int32_t id, int32_t n, const RValue* args, RValue& result);

// Frees the library of that name (letter case ignored) once and makes every function
// defined under that name unusable (their ids stay taken); functions defined from the
// same file under another name keep their load of it. Nothing for a name that matches
// no entry.
void FreeDllLibrary(const std::string& dll_name);
void FreeAllDllLibraries();
// At program exit: frees every library still loaded and empties the table.
void ShutdownDllFunctions();

}  // namespace qv
