// Extension packages: the packages the game carries, their functions as callables of
// the script language (ids from 500000; id - 500000 is the function's own id), their
// constants, and the initialization and finalization functions of their files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/script/Code_Main.h"
#include "runner/script/Extension_Class.h"

namespace qv {

class CCodeInstance;
class CStream;

// The extension packages and the tables of their functions by id: one record, read
// through Extensions.
struct RExtensionState {
  std::vector<std::unique_ptr<CExtensionPackage>> ExtensionPackages;
  // The highest function id of all packages (0 when there are none).
  int32_t MaxExtensionFunctionId = 0;
  // Indexed by function id, MaxExtensionFunctionId + 1 entries each: the DLL function
  // of a DLL file's function (-1 none), whether it is compiled script code, and that
  // code.
  std::vector<int32_t> ExtensionDllIds;
  std::vector<int32_t> ExtensionIsScript;
  std::vector<std::unique_ptr<CCode>> ExtensionCodes;
  // No package and no function table.
  void Reset() { *this = RExtensionState(); }
};
extern RExtensionState Extensions;

void ClearExtensionPackages();
// The package section: version 700, the count, the package records. A record that
// the reader refuses shows "Error in loading extension packages." and gives false; a
// wrong version gives false without a message. A record cut short throws
// EStreamReadError, content that does not inflate EDecompressionError.
bool LoadExtensionPackages(CStream& stream);
// Two steps of the packages' preparation (Extension_Start, in the model, runs them all):
// the three tables sized for the highest function id; one function of a file of a
// package prepared (a DLL file's bound, a script file's compiled, from the package's
// folder of the temp folder), false after reporting a script function that does not
// compile.
void SizeExtensionTables();
bool PrepareExtensionFunction(const CExtensionPackage& package, const CExtensionFile& file, CExtensionFunction& function);
// What the initialization (finalization) calls report for a file whose initialization
// (finalization) function is none of its functions ("Could not locate initialization
// function NAME"); empty when the file names none or the function is there.
std::string MissingFileFunctionMessage(const CExtensionFile& file, bool initialization);
// Refused in secure mode: "In secure mode you cannot use extension packages.".
extern const char* const ExtensionSecureMessage;

// The id of the first function of that name over the packages in order whose id is 0
// or more; -1 when none.
int32_t FindExtensionFunctionId(const std::string& name);
// The argument count of the function with that id (-1: any number); -100 when none.
int32_t GetExtensionFunctionArgCount(int32_t id);
// The name of the function with that id; empty when none.
std::string GetExtensionFunctionName(int32_t id);
// Calls extension function id with n arguments. A DLL function (or one whose library
// did not load) gives its result, or real 0; a script function runs like a script with
// the arguments as argument0..., the caller's given back afterwards. False for an id
// outside the tables, in secure mode and when the script fails; ErrorChannel.ErrorText then says why.
bool CallExtensionFunction(int32_t id, CCodeInstance* self, CCodeInstance* other, int32_t n, const RValue* args,
                           RValue& result);

}  // namespace qv
