// What the interpreter asks of the running room: its list of active instances in list
// order and the instances of an object together with its descendants. The room units
// implement it over CurrentRoom and install it; tests install a small world of their own.
// While none is installed every walk finds no instance.
#pragma once

#include <cstdint>

namespace qv {

class CCodeInstance;

class CInstanceWorld {
 public:
  virtual ~CInstanceWorld() = default;
  // The room's instance list; a list may shrink or grow while code runs, so callers
  // re-read the count and never keep positions across a call into code.
  virtual int32_t InstanceCount() const = 0;
  virtual CCodeInstance* InstanceAt(int32_t position) const = 0;
  // The instances of object and its descendants, in their order (none for an invalid object).
  virtual int32_t ObjectInstanceCount(int32_t object) const = 0;
  virtual CCodeInstance* ObjectInstance(int32_t object, int32_t position) const = 0;
};

// The installed world, or null.
CInstanceWorld* InstanceWorld();
void SetInstanceWorld(CInstanceWorld* world);

}  // namespace qv
