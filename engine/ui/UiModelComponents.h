#pragma once

namespace lurk {
class ComponentRegistry;
// Registers Canvas, CanvasScaler, CanvasGroup, RectTransform, Image and Label for scene files.
void RegisterUiModelComponents(ComponentRegistry& registry);
}  // namespace lurk
