/*
 * Keeps each registry root as a text file that is read whole for every call; no store stays in
 * memory between calls. A reader loads the file, looks up the lower-case key path and copies the
 * value out. A change takes the root's ChangeLock first, then loads, edits the map and saves, so
 * the edit starts from the latest contents. Parse and Format are the two ends of the file format
 * and must stay in step. The typed readers and writers are thin layers over RegistryReadValue and
 * RegistryWriteValue.
 */
#include "platform/os/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/os/Environment.h"
#include "platform/os/FileSystem.h"

// Store file, one per root, text lines:
//   quorvik registry 1
//   K <key path>
//   V <value name> <kind number> <data in hexadecimal, "-" when empty>
// Paths and names escape blanks, control characters, bytes from 127 and "%" as %XX;
// an empty name is written "@" (and a name beginning with "@" escapes it). Values
// belong to the K line above them. Lines that cannot be read are skipped.

namespace platform {

namespace {

struct StoredValue {
  std::string name;
  RegistryKind kind = RegistryKind::None;
  std::string data;
};

// Within one key no two values have names that differ only in letter case; Parse and
// RegistryWriteValue both look for an existing name before they append.
struct StoredKey {
  std::string path;  // as first made, parts joined by "\"
  std::vector<StoredValue> values;
};

// Keys by their lower-case path.
using Store = std::map<std::string, StoredKey>;

// Changes ASCII letters only, whatever the locale, and leaves bytes from 128 alone, so UTF-8 names
// pass through whole.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// Drops empty parts, so "\Software\\Game\" becomes "Software\Game". Lookups and EnsureKey rely on
// this form; an empty result means the root.
std::string NormalKey(const std::string& key) {
  std::string out;
  size_t pos = 0;
  while (pos <= key.size()) {
    size_t next = key.find('\\', pos);
    if (next == std::string::npos) next = key.size();
    if (next > pos) {
      if (!out.empty()) out += '\\';
      out.append(key, pos, next - pos);
    }
    pos = next + 1;
  }
  return out;
}

const char* kHex = "0123456789ABCDEF";

std::string Escape(const std::string& s) {
  if (s.empty()) return "@";
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // Parse splits a V line at whitespace and the file at newlines, so neither may appear raw in a
    // name: "My Key" is written "My%20Key". A leading "@" becomes "%40" to stay distinct from the
    // mark for an empty name.
    if (c <= 0x20 || c >= 0x7F || c == '%' || (i == 0 && c == '@')) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  if (s == "@") return true;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must lie inside the string: in "%4" the index i + 2 is 2, equal to the size, so
    // the text is refused.
    if (i + 2 >= s.size()) return false;
    const int hi = HexDigit(s[i + 1]);
    const int lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Empty data still needs a visible field, since Parse refuses a V line with fewer than three.
std::string ToHex(const std::string& bytes) {
  if (bytes.empty()) return "-";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

bool FromHex(const std::string& text, std::string& out) {
  out.clear();
  if (text == "-") return true;
  if (text.size() % 2 != 0) return false;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

std::string ConfigFolder() {
  // A relative XDG_CONFIG_HOME is to be ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quorvik";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != 0) return std::string(home) + "/.config/quorvik";
  // With neither variable usable, the user number in the name gives each user a separate folder.
  return "/tmp/quorvik-" + std::to_string(getuid());
}

const char* RootFileName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::LocalMachine: return "local_machine.reg";
    case RegistryRoot::ClassesRoot: return "classes_root.reg";
    case RegistryRoot::Users: return "users.reg";
    case RegistryRoot::CurrentUser:
    default: return "current_user.reg";
  }
}

// Expects a normalised, non-empty path. With "Software" stored, a call for "SOFTWARE\Game" finds
// the first part under "software", then makes the second as "Software\Game". The returned
// reference stays valid while other keys are added, because map nodes do not move.
StoredKey& EnsureKey(Store& store, const std::string& path) {
  // Parents first, so that each part keeps the case of its first making.
  std::string prefix;
  size_t pos = 0;
  StoredKey* key = nullptr;
  for (;;) {
    const size_t next = path.find('\\', pos);
    prefix = path.substr(0, next);
    StoredKey& k = store[Lower(prefix)];
    // An empty path marks an entry that the lookup above has just made.
    if (k.path.empty()) {
      // The parent part keeps its stored case; this part takes the one given now.
      const size_t cut = prefix.rfind('\\');
      const std::string parent = cut == std::string::npos ? std::string() : prefix.substr(0, cut);
      const auto p = parent.empty() ? store.end() : store.find(Lower(parent));
      k.path = (p == store.end() ? parent : p->second.path);
      if (!k.path.empty()) k.path += '\\';
      k.path += prefix.substr(cut == std::string::npos ? 0 : cut + 1);
    }
    key = &k;
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return *key;
}

Store Parse(const std::string& text) {
  Store store;
  // Present even for an empty text, so a lookup of the empty path succeeds in every parsed store.
  store[""];  // the root
  std::istringstream in(text);
  std::string line;
  StoredKey* current = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line[0] == 'K' && line[1] == ' ') {
      std::string path;
      // Cleared before the path is decoded, so that values after an unreadable K line are skipped
      // and not given to the key before it.
      current = nullptr;
      if (!Unescape(line.substr(2), path)) continue;
      path = NormalKey(path);
      current = path.empty() ? &store[""] : &EnsureKey(store, path);
    } else if (line.size() > 2 && line[0] == 'V' && line[1] == ' ' && current != nullptr) {
      std::istringstream fields(line.substr(2));
      std::string name_field, kind_field, data_field, extra;
      // Exactly three fields are accepted; a fourth makes the whole line unreadable.
      if (!(fields >> name_field >> kind_field >> data_field) || (fields >> extra)) continue;
      StoredValue v;
      if (!Unescape(name_field, v.name) || !FromHex(data_field, v.data)) continue;
      char* end = nullptr;
      errno = 0;
      const unsigned long kind = std::strtoul(kind_field.c_str(), &end, 10);
      // strtoul accepts a minus sign and wraps the number, so "-1" is refused by its first
      // character. The check on end refuses trailing text such as "4x", and the upper limit keeps
      // the kind within 32 bits.
      if (errno != 0 || *end != 0 || kind > 0xFFFFFFFFul || kind_field[0] == '-') continue;
      v.kind = static_cast<RegistryKind>(kind);
      const std::string lower = Lower(v.name);
      bool replaced = false;
      // When a name occurs twice under one key, the later line wins and takes the earlier one's
      // place.
      for (StoredValue& old : current->values) {
        if (Lower(old.name) == lower) {
          old = v;
          replaced = true;
        }
      }
      if (!replaced) current->values.push_back(std::move(v));
    }
  }
  return store;
}

// The map's order puts the root first and each parent before its children. An Integer value Volume
// of 80 comes out as "V Volume 4 50000000", low byte first. A root without values is left out,
// since Parse makes it anyway.
std::string Format(const Store& store) {
  std::string out = "quorvik registry 1\n";
  for (const auto& [lower, key] : store) {
    if (lower.empty() && key.values.empty()) continue;
    out += "K " + Escape(key.path) + "\n";
    for (const StoredValue& v : key.values) {
      out += "V " + Escape(v.name) + " " + std::to_string(static_cast<uint32_t>(v.kind)) + " " +
             ToHex(v.data) + "\n";
    }
  }
  return out;
}

// A file that cannot be opened reads as a store holding just the empty root, which is also the
// state before the first write.
Store Load(RegistryRoot root) {
  std::ifstream in(RegistryStorePath(root), std::ios::binary);
  if (!in) return Parse(std::string());
  std::ostringstream all;
  all << in.rdbuf();
  return Parse(all.str());
}

// Needs an absolute path: the search starts at 1 to step over the leading slash, so "/a/b" makes
// "/a" and then "/a/b".
bool MakeFolders(const std::string& folder) {
  std::string prefix;
  size_t pos = 1;
  while (pos <= folder.size()) {
    size_t next = folder.find('/', pos);
    if (next == std::string::npos) next = folder.size();
    prefix = folder.substr(0, next);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    pos = next + 1;
  }
  // EEXIST is also the answer when a plain file has the name, so the last part is checked to be a
  // folder.
  struct stat st{};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the store to a new file beside the old one and renames it over the old one.
bool Save(RegistryRoot root, const Store& store) {
  const std::string path = RegistryStorePath(root);
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!MakeFolders(folder)) return false;
  const std::string text = Format(store);
  return ReplaceWholeFile(path, text.data(), text.size(), 0600);
}

// Holds the root's lock file while a change reads, edits and writes the store, so that
// two runners changing one root do not lose each other's changes.
class ChangeLock {
 public:
  // Each lock opens its own descriptor, so flock also holds off other threads of this process. A
  // function holding a ChangeLock must not call another that takes one for the same root, or it
  // waits for itself.
  explicit ChangeLock(RegistryRoot root) {
    const std::string path = RegistryStorePath(root);
    // The lock is taken before the first Save, so the folder may not exist yet and open would fail
    // without it.
    MakeFolders(path.substr(0, path.rfind('/')));
    // The lock has a file of its own because a save replaces the store file, and a lock on the old
    // one would not hold off a runner opening the new one. O_CLOEXEC keeps started programs from
    // inheriting the descriptor and with it the lock.
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
      RemoveStaleReplacements(path);
    }
  }
  ~ChangeLock() {
    if (fd_ >= 0) close(fd_);
  }
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

 private:
  int fd_ = -1;
};

// The pointer leads into the key's vector and is good only until values are added or removed.
StoredValue* FindValue(StoredKey& key, const std::string& name) {
  const std::string lower = Lower(name);
  for (StoredValue& v : key.values) {
    if (Lower(v.name) == lower) return &v;
  }
  return nullptr;
}

// Low byte first on any machine: 258 gives 02 01 00 00, and -2 gives FE FF FF FF.
std::string IntegerBytes(int32_t value) {
  const uint32_t u = static_cast<uint32_t>(value);
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return b;
}

}  // namespace

std::string RegistryStorePath(RegistryRoot root) {
  return ConfigFolder() + "/registry/" + RootFileName(root);
}

bool RegistryKeyExists(RegistryRoot root, const std::string& key) {
  const std::string path = NormalKey(key);
  if (path.empty()) return true;
  // Readers take no lock: a change replaces the file in one step, so they see the old store or the
  // new one.
  const Store store = Load(root);
  return store.count(Lower(path)) != 0;
}

bool RegistryCreateKey(RegistryRoot root, const std::string& key) {
  const std::string path = NormalKey(key);
  if (path.empty()) return true;
  ChangeLock lock(root);
  Store store = Load(root);
  // An existing key is left as it is and the file is not rewritten.
  if (store.count(Lower(path)) != 0) return true;
  EnsureKey(store, path);
  return Save(root, store);
}

bool RegistryDeleteKey(RegistryRoot root, const std::string& key) {
  const std::string path = NormalKey(key);
  if (path.empty()) return false;  // the root cannot be deleted
  ChangeLock lock(root);
  Store store = Load(root);
  const std::string lower = Lower(path);
  if (store.erase(lower) == 0) return false;
  // The closing backslash keeps siblings out: deleting "software\game" removes
  // "software\game\saves" but not "software\game2". Keys sharing this prefix are neighbours in the
  // map, so the loop stops at the first that lacks it.
  const std::string below = lower + "\\";
  for (auto it = store.lower_bound(below); it != store.end() && it->first.compare(0, below.size(), below) == 0;) {
    it = store.erase(it);
  }
  return Save(root, store);
}

std::optional<RegistryValue> RegistryReadValue(RegistryRoot root, const std::string& key,
                                               const std::string& name) {
  Store store = Load(root);
  const auto it = store.find(Lower(NormalKey(key)));
  if (it == store.end()) return std::nullopt;
  const StoredValue* v = FindValue(it->second, name);
  if (v == nullptr) return std::nullopt;
  return RegistryValue{v->kind, v->data};
}

bool RegistryValueExists(RegistryRoot root, const std::string& key, const std::string& name) {
  return RegistryReadValue(root, key, name).has_value();
}

bool RegistryWriteValue(RegistryRoot root, const std::string& key, const std::string& name,
                        const RegistryValue& value) {
  const std::string path = NormalKey(key);
  ChangeLock lock(root);
  Store store = Load(root);
  StoredKey& k = path.empty() ? store[""] : EnsureKey(store, path);
  // Kind and data are replaced, but the name keeps the letter case it was first written with.
  if (StoredValue* old = FindValue(k, name)) {
    old->kind = value.kind;
    old->data = value.data;
  } else {
    k.values.push_back(StoredValue{name, value.kind, value.data});
  }
  return Save(root, store);
}

bool RegistryDeleteValue(RegistryRoot root, const std::string& key, const std::string& name) {
  ChangeLock lock(root);
  Store store = Load(root);
  const auto it = store.find(Lower(NormalKey(key)));
  if (it == store.end()) return false;
  auto& values = it->second.values;
  const std::string lower = Lower(name);
  for (auto v = values.begin(); v != values.end(); ++v) {
    if (Lower(v->name) == lower) {
      // Erasing invalidates the iterator, so the function returns at once; names are unique within
      // a key, so there is no second match. The key itself stays, even without values.
      values.erase(v);
      return Save(root, store);
    }
  }
  return false;
}

// An ExpandString comes back as stored, with any variable names in it left unexpanded.
bool RegistryReadString(RegistryRoot root, const std::string& key, const std::string& name,
                        std::string& out) {
  const auto v = RegistryReadValue(root, key, name);
  if (!v || (v->kind != RegistryKind::String && v->kind != RegistryKind::ExpandString)) return false;
  out = v->data;
  return true;
}

bool RegistryReadInteger(RegistryRoot root, const std::string& key, const std::string& name,
                         int32_t& out) {
  const auto v = RegistryReadValue(root, key, name);
  if (!v || v->kind != RegistryKind::Integer || v->data.size() != 4) return false;
  uint32_t u = 0;
  // The step through unsigned char stops bytes from 0x80 being sign-extended over the higher
  // bytes; FE FF FF FF reads back as -2.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(v->data[i])) << (8 * i);
  out = static_cast<int32_t>(u);
  return true;
}

bool RegistryReadBinary(RegistryRoot root, const std::string& key, const std::string& name,
                        std::string& out) {
  const auto v = RegistryReadValue(root, key, name);
  if (!v || v->kind != RegistryKind::Binary) return false;
  out = v->data;
  return true;
}

bool RegistryWriteString(RegistryRoot root, const std::string& key, const std::string& name,
                         const std::string& text) {
  return RegistryWriteValue(root, key, name, RegistryValue{RegistryKind::String, text});
}

// Stores the four bytes RegistryReadInteger expects; a value of that name and another kind becomes
// an Integer.
bool RegistryWriteInteger(RegistryRoot root, const std::string& key, const std::string& name,
                          int32_t value) {
  return RegistryWriteValue(root, key, name, RegistryValue{RegistryKind::Integer, IntegerBytes(value)});
}

bool RegistryWriteBinary(RegistryRoot root, const std::string& key, const std::string& name,
                         const std::string& bytes) {
  return RegistryWriteValue(root, key, name, RegistryValue{RegistryKind::Binary, bytes});
}

}  // namespace platform
