// The parts of an extension package as the game data stores them: the package with its
// folder in the temp folder, its files (DLLs, script text, other files), their
// functions and constants, and the reader that writes the files out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class CStream;

constexpr int32_t EXTENSION_VERSION = 700;

enum : int32_t {
  EXTENSION_FILE_DLL = 1,
  EXTENSION_FILE_SCRIPT = 2,
  EXTENSION_FILE_NONE = 3,  // nothing stored
  EXTENSION_FILE_OTHER = 4,
};

enum : int32_t { EXTENSION_TYPE_STRING = 1, EXTENSION_TYPE_REAL = 2 };
// The call type that asks for the cdecl convention; any other asks for stdcall.
constexpr int32_t EXTENSION_CALL_CDECL = 12;
// Function ids index the per-function tables; stored ids above this are damaged data.
constexpr int32_t EXTENSION_MAX_FUNCTION_ID = 100000;

class CExtensionConstant {
 public:
  std::string name;
  std::string value;  // a script expression, defined like a user constant

  void Clear();
  bool LoadFromStream(CStream& stream);
};

class CExtensionFunction {
 public:
  std::string name;           // trimmed after loading
  std::string external_name;  // trimmed; an empty one becomes the name
  int32_t call_type = 0;
  int32_t id = 0;
  int32_t argument_count = -1;
  std::array<int32_t, 17> argument_types{};
  int32_t result_type = EXTENSION_TYPE_REAL;
  std::string script_body;  // filled from a script file; emptied once compiled

  CExtensionFunction() { Clear(); }
  // Empty names and body, call type 0, argument count -1, every type real; the id stays.
  void Clear();
  // A result type other than 1 or 2 is read as 2.
  bool LoadFromStream(CStream& stream);
  // Type i for 0 <= i <= 15; real for any other i.
  int32_t GetArgType(int32_t i) const;
};

class CExtensionFile {
 public:
  std::string file_name;
  int32_t kind = 0;
  std::string init_function;
  std::string final_function;
  std::vector<std::unique_ptr<CExtensionFunction>> functions;
  std::vector<std::unique_ptr<CExtensionConstant>> constants;

  void Clear();
  bool LoadFromStream(CStream& stream);
  CExtensionFunction* GetFunction(int32_t i) const;
  CExtensionConstant* GetConstant(int32_t i) const;
  // Resize to n (a negative n counts as 0); new entries are fresh empty objects.
  void SetFunctionCount(int32_t n);
  void SetConstantCount(int32_t n);
  CExtensionFunction* FindFunctionByName(const std::string& text) const;  // exact
  CExtensionFunction* FindFunctionById(int32_t id) const;
  // Gives each function of a script file the text under the "#define" line that names
  // its external name.
  void SplitScriptFile(const std::string& content);
};

// A name as the loader keeps it: trimmed of blanks and control characters.
std::string TrimmedExtensionName(const std::string& text);

// One "#define NAME" section of a script file: the name (trimmed of blanks), the body
// (its lines up to the next "#define" joined by CR LF, leading empty lines left out)
// and where the body's first line stands (0-based, counting lines ended by CRs).
struct RScriptSection {
  std::string name;
  std::string body;
  size_t first_line = 0;
};
// The sections of a script file's content, in order: every CR ends a line, LFs are
// dropped, the lines before the first "#define" are skipped.
std::vector<RScriptSection> SplitScriptSections(const std::string& content);

class CExtensionPackage {
 public:
  std::string name;
  std::string folder;  // the package's sub-folder of the temp folder
  std::vector<std::unique_ptr<CExtensionFile>> files;

  CExtensionPackage() { Clear(); }
  // Empty name, folder "temp" + a random number below 999, no files.
  void Clear();
  CExtensionFile* GetFile(int32_t i) const;
  void SetFileCount(int32_t n);
  // Reads the record, trims the function names, writes the files into the package's
  // folder of the temp folder and hands script files to their functions; a file of a
  // kind outside 1..4 has its block passed by and is not written. False for a record
  // that is damaged: a wrong version, a count that does not fit, a function id above
  // EXTENSION_MAX_FUNCTION_ID (ids below 0 name no function), a folder, or the name of
  // a file to write, that is not a plain name (an empty folder is the temp folder
  // itself), a content block that is missing or does not unscramble. A record cut short
  // throws, like every stream read.
  bool LoadFromStream(CStream& stream);
  CExtensionFunction* FindFunctionByName(const std::string& text) const;
  CExtensionFunction* FindFunctionById(int32_t id) const;
};

}  // namespace qv
