/*
 * Binds scene data names to the members of the types that lay out and draw the UI: canvases,
 * groups, rectangles, images and labels. Only fields are registered, no methods, so these entries
 * give persistent calls nothing to invoke. Values that UiSystem computes while drawing are left
 * out on purpose of loading, since the next draw would replace them.
 */
#include "engine/ui/UiModelComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace lurk {

void RegisterUiModelComponents(ComponentRegistry& registry) {
  registry.Add<Canvas>("Canvas", [](FieldSet<Canvas>& f) { f.Field("sortingOrder", &Canvas::sortingOrder); });
  registry.Add<CanvasScaler>("CanvasScaler", [](FieldSet<CanvasScaler>& f) {
    f.Field("uiScaleMode", &CanvasScaler::uiScaleMode).Field("scaleFactor", &CanvasScaler::scaleFactor);
    f.Field("referenceResolution", &CanvasScaler::referenceResolution);
    f.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    f.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  });
  registry.Add<CanvasGroup>("CanvasGroup", [](FieldSet<CanvasGroup>& f) {
    f.Field("alpha", &CanvasGroup::alpha).Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.Field("interactable", &CanvasGroup::interactable).Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  });
  registry.Add<RectTransform>("RectTransform", [](FieldSet<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin).Field("anchorMax", &RectTransform::anchorMax);
    f.Field("pivot", &RectTransform::pivot).Field("anchoredPosition", &RectTransform::anchoredPosition);
    f.Field("sizeDelta", &RectTransform::sizeDelta);
  });
  // The image's tint has no entry: a Selectable that targets the image writes it during drawing,
  // and it is multiplied with the color loaded here.
  registry.Add<Image>("Image", [](FieldSet<Image>& f) {
    f.Field("color", &Image::color).Field("sprite", &Image::sprite).Field("fillAmount", &Image::fillAmount);
    f.Field("raycastTarget", &Image::raycastTarget);
    f.Field("fillMethod", &Image::fillMethod).Field("fillOrigin", &Image::fillOrigin);
  });
  // The font is loaded as a name, which UiSystem::FindFont resolves when the label is laid out.
  // renderedFontSize has no entry because LayoutFor writes it.
  registry.Add<Label>("Label", [](FieldSet<Label>& f) {
    f.Field("text", &Label::text).Field("font", &Label::font).Field("fontSize", &Label::fontSize);
    f.Field("color", &Label::color).Field("raycastTarget", &Label::raycastTarget);
    f.Field("alignment", &Label::alignment).Field("wrap", &Label::wrap).Field("bestFit", &Label::bestFit);
    f.Field("minSize", &Label::minSize).Field("maxSize", &Label::maxSize);
    f.Field("lineSpacing", &Label::lineSpacing);
  });
}

}  // namespace lurk
