#include "engine/ui/UiModelComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace lurk {

void RegisterUiModelComponents(ComponentRegistry& registry) {
  registry.Add<CanvasGroup>("CanvasGroup", [](FieldSet<CanvasGroup>& f) {
    f.Field("alpha", &CanvasGroup::alpha).Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.Field("interactable", &CanvasGroup::interactable).Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  });
  registry.Add<RectTransform>("RectTransform", [](FieldSet<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin).Field("anchorMax", &RectTransform::anchorMax);
    f.Field("pivot", &RectTransform::pivot).Field("anchoredPosition", &RectTransform::anchoredPosition);
    f.Field("sizeDelta", &RectTransform::sizeDelta);
  });
  registry.Add<Image>("Image", [](FieldSet<Image>& f) {
    f.Field("color", &Image::color).Field("sprite", &Image::sprite).Field("fillAmount", &Image::fillAmount);
    f.Field("raycastTarget", &Image::raycastTarget);
  });
  registry.Add<Label>("Label", [](FieldSet<Label>& f) {
    f.Field("text", &Label::text).Field("font", &Label::font).Field("fontSize", &Label::fontSize);
    f.Field("color", &Label::color).Field("raycastTarget", &Label::raycastTarget);
  });
}

}  // namespace lurk
