// Shared by the script tests, the compile fuzzer and the interpreter benchmark: a small
// world of instances and compile helpers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runner/model/Instance_Class.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Main.h"
#include "runner/script/Code_Constant.h"
#include "runner/script/Code_World.h"
#include "runner/script/Variable_Main.h"
#include "runner/model/Room_Main.h"

namespace qv {

// Registers a built-in unless one of that name exists; gives its id.
inline int32_t EnsureBuiltin(const std::string& name, BuiltinHandler handler, int32_t count) {
  int32_t id = -1;
  if (!FindFunctionId(name, id)) {
    RegisterBuiltinFunction(name, handler, count);
    FindFunctionId(name, id);
  }
  return id;
}

// A room's instance list with objects whose parents make descendants.
class CTestWorld : public CInstanceWorld {
 public:
  CTestWorld() { SetInstanceWorld(this); }
  ~CTestWorld() override { InstallCurrentRoomWorld(); }

  CInstance* Add(int32_t object) {
    owned_.push_back(std::make_unique<CInstance>(next_id_++, 0, 0, object));
    list_.push_back(owned_.back().get());
    return owned_.back().get();
  }
  // Takes an instance out of the list at once (as deactivation does); it stays owned.
  void Remove(CInstance* instance) {
    for (size_t i = 0; i < list_.size(); ++i) {
      if (list_[i] == instance) {
        list_.erase(list_.begin() + static_cast<long>(i));
        return;
      }
    }
  }
  void SetParent(int32_t object, int32_t parent) { parents_[object] = parent; }

  int32_t InstanceCount() const override { return static_cast<int32_t>(list_.size()); }
  CInstance* InstanceAt(int32_t position) const override {
    return position >= 0 && position < InstanceCount() ? list_[static_cast<size_t>(position)] : nullptr;
  }
  int32_t ObjectInstanceCount(int32_t object) const override {
    return static_cast<int32_t>(OfObject(object).size());
  }
  CInstance* ObjectInstance(int32_t object, int32_t position) const override {
    std::vector<CInstance*> of = OfObject(object);
    return position >= 0 && position < static_cast<int32_t>(of.size()) ? of[static_cast<size_t>(position)] : nullptr;
  }

 private:
  bool Descends(int32_t object, int32_t ancestor) const {
    for (int guard = 0; guard < 100; ++guard) {
      if (object == ancestor) return true;
      auto it = parents_.find(object);
      if (it == parents_.end()) return false;
      object = it->second;
    }
    return false;
  }
  std::vector<CInstance*> OfObject(int32_t object) const {
    std::vector<CInstance*> of;
    for (CInstance* instance : list_) {
      if (Descends(instance->object_index, object)) of.push_back(instance);
    }
    return of;
  }

  int32_t next_id_ = 100001;
  std::vector<std::unique_ptr<CInstance>> owned_;
  std::vector<CInstance*> list_;
  std::map<int32_t, int32_t> parents_;
};

// Compiles text; null with ErrorChannel.ErrorText set on failure.
inline std::unique_ptr<CCode> CompileText(const std::string& text, bool expression = false) {
  std::unique_ptr<CCode> code = CCode::Create(text, expression);
  if (!code->Compile()) return nullptr;
  return code;
}

}  // namespace qv
