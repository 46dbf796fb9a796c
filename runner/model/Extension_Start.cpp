/*
 * Walks the loaded extension packages file by file to define constants, prepare functions and call
 * the start and end hooks. The two hook calls share one loop that differs only in which function
 * name it reads. Preparation and hook calls stop at the first failure, and what was done for
 * earlier files stays done.
 */
#include "runner/model/Extension_Start.h"

#include <array>

#include "runner/model/Constant_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Extension_Class.h"
#include "runner/script/Extension_Main.h"
#include "runner/support/Support_Secure.h"

namespace qv {

namespace {

// The functions named by one of the two hooks, each called for a temporary instance.
bool CallFileFunctions(bool initialization) {
  for (auto& package : Extensions.ExtensionPackages) {
    for (auto& each : package->files) {
      CExtensionFile& file = *each;
      const std::string& name = initialization ? file.init_function : file.final_function;
      if (name.empty()) continue;
      // Tested after the empty name, so files without this hook pass in secure mode too.
      if (SecureMode) {
        ReportError(ExtensionSecureMessage, true);
        return false;
      }
      CExtensionFunction* f = file.FindFunctionByName(name);
      if (!f) {
        ReportError(MissingFileFunctionMessage(file, initialization), true);
        return false;
      }
      CInstance temporary(0, 0.0, 0.0, 0);
      std::array<RValue, ARGUMENT_COUNT> none{};
      RValue result;
      // Cleared before each call so that an error left by earlier code is not taken for this
      // one's.
      ErrorChannel.ErrorRecorded = false;
      ErrorChannel.ErrorText.clear();
      if (!CallExtensionFunction(f->id, &temporary, &temporary, 0, none.data(), result)) {
        const std::string message = TakeErrorText();
        ReportError(message, true);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

void DefineExtensionConstants() {
  for (auto& package : Extensions.ExtensionPackages)
    for (auto& file : package->files)
      for (auto& c : file->constants) DefineConstant(c->name, c->value);
}

bool PrepareExtensionPackages() {
  DefineExtensionConstants();
  // The tables are sized once, before the first function is prepared.
  SizeExtensionTables();
  for (auto& package : Extensions.ExtensionPackages)
    for (auto& file : package->files)
      for (auto& f : file->functions)
        if (!PrepareExtensionFunction(*package, *file, *f)) return false;
  return true;
}

bool CallExtensionInitFunctions() { return CallFileFunctions(true); }
bool CallExtensionFinalFunctions() { return CallFileFunctions(false); }

}  // namespace qv
