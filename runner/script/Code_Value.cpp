/*
 * Adds argument sets to a chain linked both ways, one level deeper each time.
 */
#include "runner/script/Code_Value.h"

namespace qv {

CArgumentValues ArgumentValues;

CArgumentValues::RSet* CArgumentValues::AddSet() {
  taken_->deeper = std::make_unique<RSet>();
  taken_->deeper->shallower = taken_;
  return taken_->deeper.get();
}

}  // namespace qv
