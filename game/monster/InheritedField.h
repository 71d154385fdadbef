#pragma once
// Registers a field that a component inherits: the registry's Field takes members of the
// registered class itself, so the member pointer is converted to one of the derived class.
#include <string>

#include "engine/core/ComponentRegistry.h"

namespace lurk {

template <class T, class Base, class V>
void InheritedField(FieldSet<T>& f, const std::string& name, V Base::*member) {
  f.Field(name, static_cast<V T::*>(member));
}

}  // namespace lurk
