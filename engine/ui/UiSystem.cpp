/*
 * Turns the canvases into a list of screen-pixel quads and finds what lies under a pointer. Visit
 * serves both jobs, so placement, groups and masks agree between drawing and hit testing.
 * BuildDrawList draws the canvases in sorting order, then open dropdown lists, then immediate
 * labels, and finally scales glyph texels to texture coordinates. Pointer calls keep one state per
 * pointer id from press to release and send events to handlers found upwards from the hit object.
 * Text calls go to the focused input field.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Outline.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Utf8.h"

namespace lurk {

namespace {

// Label layouts unused for this many frames are forgotten.
constexpr std::uint64_t CACHE_FRAMES = 120;
constexpr float LIST_TEXT_PADDING = 10;  // reference pixels

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

UiRect Intersect(const UiRect& a, const UiRect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not meet give size zero, not a negative size: x from 0 to 100 against 150
  // to 200 yields x0 = 150, x1 = 100 and a width of 0.
  return UiRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Cuts an axis-aligned quad to a rectangle, moving its texture coordinates along; false when
// nothing is left.
bool Clip(UiQuad& q, const UiRect& clip) {
  const float left = clip.x;
  const float right = clip.x + clip.width;
  const float top = clip.y;
  const float bottom = clip.y + clip.height;
  // A quad that merely touches the edge counts as outside. Past this test, a quad that starts left
  // of the clip also ends right of its left edge, so w is positive where it divides; the same goes
  // for h.
  if (q.x1 <= left || q.x0 >= right || q.y1 <= top || q.y0 >= bottom) {
    return false;
  }
  const float w = q.x1 - q.x0;
  const float h = q.y1 - q.y0;
  if (q.x0 < left) {
    // The texture start moves by the share cut off: a quad from 0 to 100 with u from 0 to 1, cut
    // at 25, gets u0 = 0.25.
    q.u0 += (q.u1 - q.u0) * (left - q.x0) / w;
    q.x0 = left;
  }
  if (q.x1 > right) {
    // Works from the values the left cut may have changed. Continuing that example with a right
    // edge of 75, u1 = 1 - 0.75 * 25 / 75 = 0.75.
    q.u1 -= (q.u1 - q.u0) * (q.x1 - right) / (q.x1 - q.x0);
    q.x1 = right;
  }
  if (q.y0 < top) {
    q.v0 += (q.v1 - q.v0) * (top - q.y0) / h;
    q.y0 = top;
  }
  if (q.y1 > bottom) {
    q.v1 -= (q.v1 - q.v0) * (q.y1 - bottom) / (q.y1 - q.y0);
    q.y1 = bottom;
  }
  return true;
}

// The nearest object, from `from` up through its parents, with a live handler of kind H.
template <class H>
GameObject* FindHandler(GameObject* from) {
  for (Transform* t = from != nullptr ? &from->transform() : nullptr; t != nullptr; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      // Disabled or dead handlers are passed over, so the event can go to an ancestor instead.
      if (b != nullptr && b->IsAlive() && b->isActiveAndEnabled() && dynamic_cast<H*>(b) != nullptr) {
        return &t->gameObject();
      }
    }
  }
  return nullptr;
}

// Every live handler of kind H on one object; a handler may change the object meanwhile.
template <class H, class F>
void Send(GameObject* object, F&& call) {
  if (object == nullptr || !object->IsAlive()) {
    return;
  }
  // Handles are gathered before the first call, because a handler may destroy components or change
  // the list. Each target is then looked up and tested again just before its turn.
  std::vector<Handle<Behaviour>> targets;
  for (const auto& c : object->components()) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && dynamic_cast<H*>(b) != nullptr) {
      targets.emplace_back(b);
    }
  }
  for (const Handle<Behaviour>& target : targets) {
    Behaviour* b = target.Get();
    if (b != nullptr && b->isActiveAndEnabled()) {
      call(*dynamic_cast<H*>(b));
    }
  }
}

}  // namespace

namespace {
// The most recently constructed system. The destructor clears it only if it still points at the
// dying one, so a newer system stays current.
UiSystem* current = nullptr;
constexpr int IMMEDIATE_FONT_SIZE = 14;
}  // namespace

UiSystem::UiSystem(const FontLibrary& fonts) : _fonts(fonts) { current = this; }

UiSystem::~UiSystem() {
  if (current == this) {
    current = nullptr;
  }
}

UiSystem* UiSystem::Current() { return current; }

void UiSystem::ImmediateLabel(const std::string& text, glm::vec2 position, const std::string& background,
                              float margin) {
  // Only queued here; the text is laid out and drawn by the next BuildDrawList, which then empties
  // the queue. A negative margin counts as zero.
  _immediate.push_back(Immediate{text, position, background, std::max(margin, 0.0f)});
}

void UiSystem::SetScreenSize(int width, int height) {
  Canvas::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
}

const Font* UiSystem::FindFont(std::string_view name) const {
  // An empty name, "default" and a name the library does not know all end at the default font.
  const Font* font = name.empty() || name == "default" ? nullptr : _fonts.Find(name);
  return font != nullptr ? font : _fonts.defaultFont();
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Canvas*> canvases;
  for (Canvas* canvas : Canvas::Live()) {
    const Transform* parent = canvas->transform().parent();
    // Only outermost canvases are listed. One nested below another is reached as a child in the
    // outer canvas's walk and would be drawn twice if listed too.
    if (canvas->IsAlive() && canvas->isActiveAndEnabled() &&
        (parent == nullptr || Canvas::RootOf(parent->gameObject()) == nullptr)) {
      canvases.push_back(canvas);
    }
  }
  // The stable sort keeps canvases with equal sortingOrder in the order Live gave them, so their
  // stacking does not change through sorting.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return canvases;
}

UiRect UiSystem::ToScreen(const Node& node, float scale) const {
  const float screenHeight = Canvas::ScreenSize().y;
  // Nodes have y up and the draw list has y down, so the node's top edge becomes y. With a screen
  // height of 1080, scale 2, min.y 10 and size.y 50, y is 1080 - 60 * 2 = 960 and the height is
  // 100.
  return UiRect{node.min.x * scale, screenHeight - (node.min.y + node.size.y) * scale,
                node.size.x * scale, node.size.y * scale};
}

void UiSystem::OnRender() { BuildDrawList(); }

const UiDrawList& UiSystem::BuildDrawList() {
  ++_builds;
  const glm::vec2 screen = Canvas::ScreenSize();
  _drawList.Clear();
  _drawList.screenWidth = static_cast<int>(screen.x);
  _drawList.screenHeight = static_cast<int>(screen.y);
  _openLists.clear();
  // Remembered so that a restart of the atlas during this pass can be noticed after drawing.
  const std::uint32_t generation = _atlas.generation();
  for (Canvas* canvas : Canvases()) {
    Walk walk;
    walk.draw = true;
    walk.scale = canvas->ScaleFactor();
    Node root;
    // The root covers the whole screen in canvas units: 1920 pixels at scale 2 are 960 units.
    root.size = screen / walk.scale;
    Visit(canvas->gameObject(), root, true, walk);
  }
  _clipping = false;  // open lists and immediate labels draw over everything, uncut
  for (const Handle<Dropdown>& open : _openLists) {
    if (Dropdown* dropdown = open.Get()) {
      DrawOpenList(*dropdown, 1);
    }
  }
  DrawImmediateLabels();
  if (_atlas.generation() != generation && !_rebuilding) {
    // The atlas started over while this frame was drawn: glyphs placed earlier are stale.
    // Once only: a frame whose text alone overflows the largest atlas keeps what fits.
    _rebuilding = true;
    // Labels finished before the restart carry the old generation, so LayoutFor places their
    // glyphs again. The immediate labels are still queued at this point and are drawn again too.
    BuildDrawList();
    _rebuilding = false;
    // The inner call has already scaled the glyph coordinates; going on from here would scale them
    // a second time.
    return _drawList;
  }
  _immediate.clear();
  // Glyph quads carry atlas texel coordinates until now: the atlas may have grown meanwhile.
  const UiTexture* atlasTexture = &_atlas.texture();
  const float invWidth = 1.0f / static_cast<float>(atlasTexture->width);
  const float invHeight = 1.0f / static_cast<float>(atlasTexture->height);
  for (UiQuad& quad : _drawList.quads) {
    if (quad.texture == atlasTexture) {
      quad.u0 *= invWidth;
      quad.u1 *= invWidth;
      quad.v0 *= invHeight;
      quad.v1 *= invHeight;
    }
  }
  // The parts of dead objects are swept only on every 120th build. Until then PartsOf recognises
  // an outdated entry by its handle.
  if (_builds % CACHE_FRAMES == 0) {
    for (auto it = _parts.begin(); it != _parts.end();) {
      it = it->second.object ? std::next(it) : _parts.erase(it);
    }
  }
  for (auto it = _labelCache.begin(); it != _labelCache.end();) {
    // A label that was last laid out in build 100 is still kept in build 220 and dropped in build
    // 221.
    if (!it->second.label || it->second.lastUsed + CACHE_FRAMES < _builds) {
      it = _labelCache.erase(it);
    } else {
      ++it;
    }
  }
  return _drawList;
}

// Applies the clip state that Visit set for the current element, so _clipping and _clip must be
// right before anything is pushed.
void UiSystem::Push(UiQuad quad) {
  if (!_clipping || Clip(quad, _clip)) {
    _drawList.quads.push_back(quad);
  }
}

const UiSystem::Parts& UiSystem::PartsOf(GameObject& object) {
  Parts& parts = _parts[&object];
  const auto& components = object.components();
  // The map is keyed by address, which a new object may reuse, hence the handle test. The
  // component list is compared as well, so adding, removing or replacing a component rebuilds the
  // entry. A dead component still in the list forces a rebuild on each visit.
  bool same = parts.object.Get() == &object && parts.components.size() == components.size();
  for (std::size_t i = 0; same && i < components.size(); ++i) {
    same = parts.components[i] == components[i].get() && components[i]->IsAlive();
  }
  if (same) {
    return parts;
  }
  parts = Parts{};
  parts.object = Handle<GameObject>(&object);
  for (const auto& c : components) {
    Component* component = c.get();
    parts.components.push_back(component);
    if (!component->IsAlive()) {
      continue;
    }
    // The first live component of each kind is taken. A match ends the chain for that component,
    // which saves the remaining casts.
    if (!parts.rect && (parts.rect = dynamic_cast<RectTransform*>(component))) continue;
    if (!parts.group && (parts.group = dynamic_cast<CanvasGroup*>(component))) continue;
    if (!parts.image && (parts.image = dynamic_cast<Image*>(component))) continue;
    if (!parts.label && (parts.label = dynamic_cast<Label*>(component))) continue;
    if (!parts.outline && (parts.outline = dynamic_cast<Outline*>(component))) continue;
    if (!parts.mask && (parts.mask = dynamic_cast<RectMask*>(component))) continue;
    if (!parts.dropdown && (parts.dropdown = dynamic_cast<Dropdown*>(component))) {
      // A dropdown is a Selectable too, so it fills both slots and takes the place of a Selectable
      // found before it.
      parts.selectable = parts.dropdown;
      continue;
    }
    if (!parts.selectable) parts.selectable = dynamic_cast<Selectable*>(component);
  }
  return parts;
}

void UiSystem::DrawImmediateLabels() {
  for (const Immediate& item : _immediate) {
    TextStyle style;
    style.font = _fonts.defaultFont();
    style.pixelSize = IMMEDIATE_FONT_SIZE;
    style.wrap = false;
    LabelCache cache;
    // No wrapping and zero bounds: the box takes its size from the finished layout instead of
    // limiting it.
    cache.layout = LayoutText(DecodeUtf8(item.text), style, _fonts, 0, 0);
    PlaceGlyphs(cache);
    UiQuad box;
    box.x0 = item.position.x;
    box.y0 = item.position.y;
    box.x1 = box.x0 + cache.layout.width + 2 * item.margin;
    box.y1 = box.y0 + cache.layout.height + 2 * item.margin;
    box.texture = _textures.Find(item.background);
    // Without a background texture the box becomes black at 70 percent opacity.
    if (box.texture == nullptr) {
      box.r = box.g = box.b = 0;
      box.a = 0.7f;
    }
    // The box goes in before the text because the draw list is painted in order.
    Push(box);
    EmitText(cache, UiRect{box.x0 + item.margin, box.y0 + item.margin, 0, 0}, Color::White(), {0, 0});
  }
}

// Handles one object and then its children, parents before children, which is also the
// back-to-front order. The node is a copy of the parent's, so changes to rectangle, alpha or clip
// reach the subtree but not siblings. With walk.draw it emits quads, otherwise it looks for the
// element under walk.point.
void UiSystem::Visit(GameObject& object, const Node& parent, bool isRoot, Walk& walk) {
  const Parts& parts = PartsOf(object);
  RectTransform* rect = parts.rect;
  CanvasGroup* group = parts.group;
  Image* image = parts.image;
  Label* label = parts.label;
  const Outline* outline = parts.outline;
  Dropdown* dropdown = parts.dropdown;

  Node node = parent;
  // The root keeps the full-screen rectangle from the caller, even if it has a RectTransform. An
  // object without one takes over its parent's rectangle.
  if (rect != nullptr && !isRoot) {
    rect->Place(parent.min, parent.size, node.min, node.size);
  }
  if (group != nullptr && group->enabled()) {
    // Alpha multiplies down the tree: 0.5 inside 0.5 gives 0.25, while a group that ignores its
    // parents starts again at its own 0.5.
    node.alpha = group->ignoreParentGroups ? group->alpha : parent.alpha * group->alpha;
    node.blocks = (group->ignoreParentGroups || parent.blocks) && group->blocksRaycasts;
    node.interactable = (group->ignoreParentGroups || parent.interactable) && group->interactable;
  }
  if (walk.draw && parts.selectable != nullptr && parts.selectable->isActiveAndEnabled()) {
    if (Image* target = parts.selectable->targetGraphic.Get()) {
      // Written before this object's own image and those of its children are drawn, so they show
      // the new tint in the same frame.
      target->tint = parts.selectable->CurrentTint(node.interactable);
    }
  }
  const UiRect screenRect = ToScreen(node, walk.scale);
  if (parts.mask != nullptr && parts.mask->isActiveAndEnabled()) {
    // Nested masks can only narrow the clip. The mask is applied before drawing, so it cuts the
    // object's own graphics as well as its children.
    node.clip = node.clipped ? Intersect(node.clip, screenRect) : screenRect;
    node.clipped = true;
  }
  const bool hasImage = image != nullptr && image->isActiveAndEnabled();
  const bool hasLabel = label != nullptr && label->isActiveAndEnabled();
  if (walk.draw) {
    _clipping = node.clipped;
    _clip = node.clip;
    const Outline* effect = outline != nullptr && outline->isActiveAndEnabled() ? outline : nullptr;
    // Zero alpha skips only this object's graphics. Children are still visited, since a group that
    // ignores its parents can be visible again.
    if (node.alpha > 0) {
      if (hasImage) {
        DrawImage(*image, effect, screenRect, node.alpha, walk.scale);
      }
      if (hasLabel) {
        DrawLabel(*label, effect, screenRect, node.alpha, walk.scale);
      }
    }
    if (dropdown != nullptr && dropdown->expanded() && dropdown->isActiveAndEnabled()) {
      // Kept for later, so that the list covers elements that come after it in the walk.
      _openLists.emplace_back(dropdown);
    }
  } else if (node.blocks && ((hasImage && image->raycastTarget) || (hasLabel && label->raycastTarget)) &&
             screenRect.Contains(walk.point.x, walk.point.y) &&
             (!node.clipped || node.clip.Contains(walk.point.x, walk.point.y))) {
    walk.hit = &object;  // later elements draw on top, so the last hit wins
  }
  for (Transform* child : object.transform().children()) {
    GameObject& childObject = child->gameObject();
    // Testing activeSelf is enough, because the walk does not descend into an inactive child.
    if (childObject.activeSelf() && childObject.IsAlive()) {
      Visit(childObject, node, false, walk);
    }
  }
}

void UiSystem::DrawImage(const Image& image, const Outline* outline, const UiRect& rect,
                         float alpha, float scale) {
  const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (fill <= 0 || rect.width <= 0 || rect.height <= 0) {
    return;
  }
  UiQuad quad;
  quad.x0 = rect.x;
  quad.y0 = rect.y;
  quad.x1 = rect.x + rect.width;
  quad.y1 = rect.y + rect.height;
  // The rectangle and its texture range shrink together, so the picture is cut, not squeezed. For
  // a width of 200 and a fill of 0.25, origin 0 keeps the left 50 pixels with u from 0 to 0.25;
  // another origin keeps the right 50 with u from 0.75 to 1.
  if (fill < 1) {
    if (image.fillMethod == Image::FillMethod::Horizontal) {
      if (image.fillOrigin == 0) {
        quad.x1 = quad.x0 + rect.width * fill;
        quad.u1 = fill;
      } else {
        quad.x0 = quad.x1 - rect.width * fill;
        quad.u0 = 1 - fill;
      }
    } else if (image.fillOrigin == 0) {  // from the bottom; v runs down the texture
      quad.y0 = quad.y1 - rect.height * fill;
      quad.v0 = 1 - fill;
    } else {
      quad.y1 = quad.y0 + rect.height * fill;
      quad.v1 = fill;
    }
  }
  if (!image.sprite.empty()) {
    quad.texture = _textures.Find(image.sprite);
    if (quad.texture == nullptr &&
        std::find(_missingSprites.begin(), _missingSprites.end(), image.sprite) == _missingSprites.end()) {
      // Remembered by name, so a missing sprite is logged once and not on each frame or for each
      // image that uses it.
      _missingSprites.push_back(image.sprite);
      Log::Warning("ui: no texture \"" + image.sprite + "\" for image on \"" +
                   image.transform().Path() + "\"; drawn as plain colour");
    }
  }
  const Color color = Multiply(image.color, image.tint);
  if (outline != nullptr) {
    const float dx = outline->effectDistance.x * scale;
    const float dy = -outline->effectDistance.y * scale;
    Color edge = outline->effectColor;
    edge.a *= alpha * (outline->useGraphicAlpha ? color.a : 1);
    // One shifted copy per diagonal: a distance of 1 by 1 at scale 2 puts copies 2 pixels away
    // towards the four corners. They are pushed before the image, which then covers their middle.
    for (const glm::vec2 offset : {glm::vec2(dx, dy), glm::vec2(dx, -dy), glm::vec2(-dx, dy), glm::vec2(-dx, -dy)}) {
      UiQuad shadow = quad;
      shadow.x0 += offset.x;
      shadow.x1 += offset.x;
      shadow.y0 += offset.y;
      shadow.y1 += offset.y;
      shadow.r = edge.r;
      shadow.g = edge.g;
      shadow.b = edge.b;
      shadow.a = edge.a;
      Push(shadow);
    }
  }
  quad.r = color.r;
  quad.g = color.g;
  quad.b = color.b;
  quad.a = color.a * alpha;
  Push(quad);
}

// Returns the label's glyph quads, doing the layout again only if something that affects it has
// changed. The position is not compared, because the quads are relative to the rectangle, so a
// label that merely moves reuses its entry. Color is applied later by EmitText.
UiSystem::LabelCache& UiSystem::LayoutFor(Label& label, const UiRect& rect, float scale) {
  LabelCache& cache = _labelCache[&label];
  const Font* font = FindFont(label.font);
  // The font size is scaled to whole pixels and is at least 1: size 14 at scale 1.5 gives 21.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(label.fontSize * scale)));
  const bool same = cache.label.Get() == &label && cache.text == label.text && cache.font == font &&
                    cache.pixelSize == pixelSize && cache.width == rect.width &&
                    cache.height == rect.height && cache.alignment == static_cast<int>(label.alignment) &&
                    cache.wrap == label.wrap && cache.bestFit == label.bestFit &&
                    cache.minSize == label.minSize && cache.maxSize == label.maxSize &&
                    cache.lineSpacing == label.lineSpacing;
  cache.lastUsed = _builds;
  if (!same) {
    cache.label = Handle<Label>(&label);
    cache.text = label.text;
    cache.font = font;
    cache.pixelSize = pixelSize;
    cache.width = rect.width;
    cache.height = rect.height;
    cache.alignment = static_cast<int>(label.alignment);
    cache.wrap = label.wrap;
    cache.bestFit = label.bestFit;
    cache.minSize = label.minSize;
    cache.maxSize = label.maxSize;
    cache.lineSpacing = label.lineSpacing;
    TextStyle style;
    style.font = font;
    style.alignment = label.alignment;
    style.wrap = label.wrap;
    style.lineSpacing = label.lineSpacing;
    style.pixelSize = pixelSize;
    const std::u32string text = DecodeUtf8(label.text);
    if (label.bestFit) {
      const int low = std::max(1, static_cast<int>(std::lround(label.minSize * scale)));
      // Raising high to at least low keeps the search range valid when maxSize is below minSize.
      const int high = std::max(low, static_cast<int>(std::lround(label.maxSize * scale)));
      style.pixelSize = BestFitPixelSize(text, style, _fonts, rect.width, rect.height, low, high);
    }
    cache.layout = LayoutText(text, style, _fonts, rect.width, rect.height);
    // Makes the test below place the glyphs of the new layout. This relies on the atlas not using
    // generation 0.
    cache.atlasGeneration = 0;
  }
  if (cache.atlasGeneration != _atlas.generation()) {
    PlaceGlyphs(cache);
  }
  // Turned back into canvas units, so 21 pixels at scale 1.5 are reported as 14.
  label.renderedFontSize = static_cast<int>(std::lround(cache.layout.pixelSize / scale));
  return cache;
}

void UiSystem::PlaceGlyphs(LabelCache& cache) {
  const int size = cache.layout.pixelSize;
  // Glyphs above MAX_PIXEL_SIZE are stretched from the capped size: a layout at twice the limit
  // gives k = 2, and sizes up to the limit give 1.
  const float k = static_cast<float>(size) / static_cast<float>(std::min(size, GlyphAtlas::MAX_PIXEL_SIZE));
  cache.quads.clear();
  for (const PlacedGlyph& placed : cache.layout.glyphs) {
    if (placed.ref.font == nullptr) {
      continue;
    }
    const AtlasGlyph& g = _atlas.Get(*placed.ref.font, placed.ref.glyph, size);
    // A glyph without pixels, such as a space, needs no quad; its advance is already part of the
    // placed positions.
    if (g.width == 0 || g.height == 0) {
      continue;
    }
    UiQuad quad;
    quad.x0 = placed.x + static_cast<float>(g.left) * k;
    // The glyph's top is measured upwards from the baseline, while y runs down here, hence the
    // subtraction.
    quad.y0 = placed.baseline - static_cast<float>(g.top) * k;
    quad.x1 = quad.x0 + static_cast<float>(g.width) * k;
    quad.y1 = quad.y0 + static_cast<float>(g.height) * k;
    quad.u0 = static_cast<float>(g.x);  // texels until the frame is complete
    quad.v0 = static_cast<float>(g.y);
    quad.u1 = static_cast<float>(g.x + g.width);
    quad.v1 = static_cast<float>(g.y + g.height);
    cache.quads.push_back(quad);
  }
  cache.atlasGeneration = _atlas.generation();
}

// Adds the cached quads with position, color and texture filled in. Only the corner of the
// rectangle is used, not its size, so callers may pass zero for width and height.
void UiSystem::EmitText(const LabelCache& cache, const UiRect& rect, Color color, glm::vec2 offset) {
  const UiTexture* texture = &_atlas.texture();
  const float dx = rect.x + offset.x;
  const float dy = rect.y + offset.y;
  std::vector<UiQuad>& out = _drawList.quads;
  const std::size_t first = out.size();
  out.insert(out.end(), cache.quads.begin(), cache.quads.end());
  std::size_t kept = first;
  for (std::size_t i = first; i < out.size(); ++i) {
    UiQuad quad = out[i];
    quad.x0 += dx;
    quad.x1 += dx;
    quad.y0 += dy;
    quad.y1 += dy;
    quad.r = color.r;
    quad.g = color.g;
    quad.b = color.b;
    quad.a = color.a;
    quad.texture = texture;
    if (!_clipping || Clip(quad, _clip)) {
      // Visible quads are moved up over clipped ones. kept is never greater than i, so no unread
      // quad is overwritten: of three glyphs with the middle one cut away, two remain and resize
      // drops the last slot.
      out[kept++] = quad;
    }
  }
  out.resize(kept);
}

void UiSystem::DrawLabel(Label& label, const Outline* outline, const UiRect& rect, float alpha,
                         float scale) {
  const InputField* field = InputField::Focused();
  // Only the text label of the focused field gets a caret. It is laid out even when empty, so that
  // the caret has a line to stand on.
  const bool caret = field != nullptr && field->textComponent.Get() == &label;
  if (label.text.empty() && !caret) {
    return;
  }
  LabelCache& cache = LayoutFor(label, rect, scale);
  Color color = label.color;
  color.a *= alpha;
  if (outline != nullptr) {
    const float dx = outline->effectDistance.x * scale;
    const float dy = -outline->effectDistance.y * scale;
    Color edge = outline->effectColor;
    edge.a *= alpha * (outline->useGraphicAlpha ? label.color.a : 1);
    // The outline copies come first so that the text lies on top of them; they all reuse the one
    // layout.
    for (const glm::vec2 offset : {glm::vec2(dx, dy), glm::vec2(dx, -dy), glm::vec2(-dx, dy), glm::vec2(-dx, -dy)}) {
      EmitText(cache, rect, edge, offset);
    }
  }
  EmitText(cache, rect, color, {0, 0});

  if (caret && !cache.layout.lines.empty()) {
    // The caret sits after the last character: typing always appends.
    const TextLine& line = cache.layout.lines.back();
    const float size = static_cast<float>(cache.layout.pixelSize);
    UiQuad caret;
    caret.x0 = rect.x + line.left + line.width;
    // The width follows the scale but stays at one pixel or more: scale 2 gives 3 pixels, scale
    // 0.5 gives 1 instead of 0.75.
    caret.x1 = caret.x0 + std::max(1.0f, 1.5f * scale);
    // Spans one font size around the baseline: at 20 pixels it reaches 16 above and 4 below.
    caret.y0 = rect.y + line.baseline - size * 0.8f;
    caret.y1 = rect.y + line.baseline + size * 0.2f;
    caret.r = color.r;
    caret.g = color.g;
    caret.b = color.b;
    caret.a = color.a;
    Push(caret);
  }
}

// Gives the open list's rectangle and row height in screen pixels. Drawing and pressing both use
// it, so the row under the pointer is the row on screen. It returns false, with the outputs unset,
// without a rectangle, a canvas or options.
bool UiSystem::ListRect(const Dropdown& dropdown, UiRect& list, float& itemHeight) const {
  const RectTransform* rect = dropdown.GetComponent<RectTransform>();
  const Canvas* canvas = Canvas::RootOf(dropdown.gameObject());
  if (rect == nullptr || canvas == nullptr || dropdown.options.empty()) {
    return false;
  }
  const UiRect r = rect->GetScreenRect();
  itemHeight = dropdown.itemHeight * canvas->ScaleFactor();
  list.x = r.x;
  list.width = r.width;
  list.height = itemHeight * static_cast<float>(dropdown.options.size());
  list.y = r.y + r.height;
  // Open upwards when the list would leave the bottom of the screen.
  if (list.y + list.height > Canvas::ScreenSize().y) {
    // On a screen 1080 high, a field at y 1000 and 40 high with a list of 200 would end at 1240,
    // so the list starts at 800 instead. The limit at 0 keeps the first options on screen if there
    // is too little room above.
    list.y = std::max(0.0f, r.y - list.height);
  }
  return true;
}

void UiSystem::DrawOpenList(Dropdown& dropdown, float alpha) {
  UiRect list;
  float itemHeight = 0;
  if (!ListRect(dropdown, list, itemHeight)) {
    return;
  }
  // Not null here, since ListRect has already found this canvas.
  const Canvas* canvas = Canvas::RootOf(dropdown.gameObject());
  const float scale = canvas->ScaleFactor();
  auto box = [&](const UiRect& r, Color c) {
    UiQuad quad;
    quad.x0 = r.x;
    quad.y0 = r.y;
    quad.x1 = r.x + r.width;
    quad.y1 = r.y + r.height;
    quad.r = c.r;
    quad.g = c.g;
    quad.b = c.b;
    quad.a = c.a * alpha;
    Push(quad);
  };
  box(list, dropdown.listColor);
  const Label* caption = dropdown.captionText.Get();
  TextStyle style;
  style.font = FindFont(caption != nullptr ? caption->font : "");
  // Without a caption label the options use size 14 and, through FindFont, the default font.
  style.pixelSize = std::max(1, static_cast<int>(std::lround((caption != nullptr ? caption->fontSize : 14) * scale)));
  style.alignment = TextAnchor::MiddleLeft;
  style.wrap = false;
  const float padding = LIST_TEXT_PADDING * scale;
  for (std::size_t i = 0; i < dropdown.options.size(); ++i) {
    const UiRect item{list.x, list.y + itemHeight * static_cast<float>(i), list.width, itemHeight};
    if (static_cast<int>(i) == dropdown.value()) {
      box(item, dropdown.selectedColor);
    }
    LabelCache cache;
    cache.layout = LayoutText(DecodeUtf8(dropdown.options[i].text), style, _fonts,
                              item.width - 2 * padding, item.height);
    PlaceGlyphs(cache);
    Color text = dropdown.itemTextColor;
    text.a *= alpha;
    EmitText(cache, UiRect{item.x + padding, item.y, item.width - 2 * padding, item.height}, text, {0, 0});
  }
}

Dropdown* UiSystem::OpenDropdown() const {
  if (!Engine::Exists()) {
    return nullptr;
  }
  Engine& engine = Engine::Current();
  // The first expanded list found takes the press, with the active scene searched before the
  // persistent one.
  for (const Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
    for (Dropdown* dropdown : scene->FindObjectsOfType<Dropdown>()) {
      if (dropdown->expanded() && dropdown->isActiveAndEnabled()) {
        return dropdown;
      }
    }
  }
  return nullptr;
}

// Returns true when the press was used up by an open list, in which case the caller must not pass
// it on.
bool UiSystem::PressOpenList(float x, float y) {
  Dropdown* dropdown = OpenDropdown();
  if (dropdown == nullptr) {
    return false;
  }
  // An open list takes the next press wherever it lands: an option chooses, elsewhere closes.
  UiRect list;
  float itemHeight = 0;
  if (ListRect(*dropdown, list, itemHeight) && list.Contains(x, y) && itemHeight > 0) {
    // With the list at y 800 and rows of 40, a press at 925 gives 125 / 40, row 3. Contains
    // includes the bottom edge, where the division gives one row too many, so the index is held at
    // the last option.
    const int index = std::min(static_cast<int>((y - list.y) / itemHeight),
                               static_cast<int>(dropdown->options.size()) - 1);
    dropdown->Hide();
    // A dropdown that is not interactable still closes, but its value stays as it is.
    if (dropdown->IsInteractable()) {
      dropdown->SetValue(index);
    }
  } else {
    dropdown->Hide();
  }
  return true;
}

GameObject* UiSystem::Raycast(float x, float y) {
  GameObject* hit = nullptr;
  const glm::vec2 screen = Canvas::ScreenSize();
  for (Canvas* canvas : Canvases()) {
    Walk walk;
    walk.point = {x, y};
    walk.scale = canvas->ScaleFactor();
    Node root;
    root.size = screen / walk.scale;
    Visit(canvas->gameObject(), root, true, walk);
    if (walk.hit != nullptr) {
      // Canvases come in ascending sorting order, so a later hit lies in front and replaces the
      // earlier one.
      hit = walk.hit;
    }
  }
  return hit;
}

void UiSystem::PointerDown(int pointerId, float x, float y) {
  if (auto it = _pointers.find(pointerId); it != _pointers.end()) {
    // The release of the previous press never arrived: end it where it was last seen.
    PointerState previous = it->second;
    _pointers.erase(it);
    // The state is copied and taken out of the map first, so handlers called by Release no longer
    // find the old press.
    Release(pointerId, previous, previous.data.position);
  }
  if (PressOpenList(x, y)) {
    // No pointer state is stored, so the move and release that belong to this press are ignored.
    return;
  }
  GameObject* hit = Raycast(x, y);

  InputField* field = nullptr;
  // Searches upwards because the press may land on a child of the field. Pressing within the
  // focused field keeps the focus; pressing elsewhere takes it away.
  for (Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr && field == nullptr; t = t->parent()) {
    field = t->gameObject().GetComponent<InputField>();
  }
  if (InputField* focused = InputField::Focused(); focused != nullptr && focused != field) {
    focused->DeactivateInputField();
  }

  PointerState state;
  state.data.pointerId = pointerId;
  state.data.position = {x, y};
  state.data.pressPosition = {x, y};
  state.data.pressTime = Time::unscaledTime();
  state.data.pointerEnter = hit;
  // Each kind of handler is searched separately, so one press can serve several objects: on a
  // button inside a scroll view, the button may take the click and the scroll view the drag.
  state.downTarget = FindHandler<PointerDownHandler>(hit);
  state.upTarget = FindHandler<PointerUpHandler>(hit);
  state.clickTarget = FindHandler<PointerClickHandler>(hit);
  state.dragTarget = FindHandler<DragHandler>(hit);
  if (!state.dragTarget) {
    state.dragTarget = FindHandler<BeginDragHandler>(hit);
  }
  Send<InitializePotentialDragHandler>(state.dragTarget.Get(), [&](InitializePotentialDragHandler& h) {
    h.OnInitializePotentialDrag(state.data);
  });
  _pointers[pointerId] = state;
  const PointerEventData event = state.data;
  Send<PointerDownHandler>(state.downTarget.Get(), [&](PointerDownHandler& h) { h.OnPointerDown(event); });
}

void UiSystem::PointerMove(int pointerId, float x, float y) {
  auto it = _pointers.find(pointerId);
  if (it == _pointers.end()) {
    return;  // hovering: nothing reacts to it
  }
  PointerState& state = it->second;
  const glm::vec2 position{x, y};
  // The delta must be taken before the position is overwritten.
  state.data.delta = position - state.data.position;
  state.data.position = position;
  if (!state.dragTarget) {
    return;
  }
  if (!state.data.dragging) {
    const glm::vec2 moved = position - state.data.pressPosition;
    // Compares squared lengths, which avoids a square root. Without useDragThreshold the first
    // move starts the drag.
    if (state.data.useDragThreshold && moved.x * moved.x + moved.y * moved.y < DRAG_THRESHOLD * DRAG_THRESHOLD) {
      return;
    }
    state.data.dragging = true;
    GameObject* drag = state.dragTarget.Get();
    // A drag taken by another element (a scroll view around a button) cancels the press.
    if (state.clickTarget.Get() != drag) {
      state.clickTarget.Reset();
    }
    if (state.upTarget.Get() != drag && state.upTarget) {
      const PointerEventData up = state.data;
      GameObject* upObject = state.upTarget.Get();
      // Cleared before sending, so that the later release does not send this object a second
      // OnPointerUp.
      state.upTarget.Reset();
      Send<PointerUpHandler>(upObject, [&](PointerUpHandler& h) { h.OnPointerUp(up); });
    }
    const PointerEventData begin = state.data;
    Send<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(begin); });
  }
  // Handlers may have pressed or released pointers meanwhile: look the state up again.
  it = _pointers.find(pointerId);
  if (it == _pointers.end()) {
    return;
  }
  const PointerEventData event = it->second.data;
  // The move that starts a drag also arrives here, so OnBeginDrag is followed by OnDrag in the
  // same call.
  Send<DragHandler>(it->second.dragTarget.Get(), [&](DragHandler& h) { h.OnDrag(event); });
}

void UiSystem::PointerUp(int pointerId, float x, float y) {
  auto it = _pointers.find(pointerId);
  if (it == _pointers.end()) {
    return;
  }
  PointerState state = it->second;
  // Removed before the handlers run, so they see this pointer as released and may start a new
  // press with the same id.
  _pointers.erase(it);
  Release(pointerId, state, {x, y});
}

void UiSystem::Release(int, PointerState& state, glm::vec2 position) {
  state.data.delta = position - state.data.position;
  state.data.position = position;
  GameObject* over = Raycast(position.x, position.y);
  state.data.pointerEnter = over;
  const PointerEventData event = state.data;
  Send<PointerUpHandler>(state.upTarget.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(event); });
  GameObject* click = state.clickTarget.Get();
  // A click needs the release to lead to the same click handler as the press. The exact child may
  // differ, so sliding from a button's label to its image still clicks.
  if (click != nullptr && FindHandler<PointerClickHandler>(over) == click) {
    Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
  }
  if (event.dragging) {
    // Sent last, after the pointer-up and any click, and only if a drag had started.
    Send<EndDragHandler>(state.dragTarget.Get(), [&](EndDragHandler& h) { h.OnEndDrag(event); });
  }
}

void UiSystem::Scroll(float x, float y, float dx, float dy) {
  // Needs no earlier press: the handler is looked up afresh from the point, and the scroll amount
  // travels in delta.
  GameObject* target = FindHandler<ScrollHandler>(Raycast(x, y));
  PointerEventData event;
  event.position = {x, y};
  event.delta = {dx, dy};
  Send<ScrollHandler>(target, [&](ScrollHandler& h) { h.OnScroll(event); });
}

void UiSystem::TextInput(const std::string& utf8) {
  // Without a focused field the text is dropped, and so are Backspace and Submit below.
  if (InputField* field = InputField::Focused()) {
    field->Append(utf8);
  }
}

void UiSystem::Backspace() {
  if (InputField* field = InputField::Focused()) {
    field->Backspace();
  }
}

void UiSystem::Submit() {
  if (InputField* field = InputField::Focused()) {
    field->Submit();
  }
}

}  // namespace lurk
