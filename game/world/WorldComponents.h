#pragma once

namespace lurk {

class ComponentRegistry;

void RegisterWorldComponents(ComponentRegistry& registry);

}  // namespace lurk
