#pragma once
// The UI's hook into the frame. In the render phase it lays out every screen-space canvas of
// the active and the persistent scene and builds the frame's UiDrawList; between frames it
// routes pointer and keyboard input to the elements.
//
// Pointer input arrives through PointerDown/Move/Up in screen pixels (origin top-left, y
// down): the mouse as PointerEventData::MOUSE_POINTER, each touch by its finger id. A press
// goes to the topmost element that takes input: an image or label with raycastTarget set
// whose canvas groups all block raycasts. A group with blocksRaycasts off lets the press
// through to what lies beneath; a non-interactable group still takes the press but its
// controls ignore it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTextureLibrary.h"

namespace lurk {

class Canvas;
class CanvasGroup;
class Component;
class Dropdown;
class RectMask;
class RectTransform;
class GameObject;
class Image;
class Label;
class Outline;
class Selectable;

class UiSystem : public EngineSystem {
 public:
  // Screen pixels a pressed pointer must move before it counts as a drag.
  static constexpr float DRAG_THRESHOLD = 10;

  explicit UiSystem(const FontLibrary& fonts = FontLibrary::Standard());
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The UI system most recently created (null when none is alive), for components that draw
  // immediate labels.
  static UiSystem* Current();

  void SetScreenSize(int width, int height);
  void OnRender() override;
  // Lays out and draws every canvas now (the render phase does this each frame).
  const UiDrawList& BuildDrawList();
  const UiDrawList& drawList() const { return _drawList; }

  UiTextureLibrary& textures() { return _textures; }
  const GlyphAtlas& atlas() const { return _atlas; }
  const FontLibrary& fonts() const { return _fonts; }
  // A label's font by name; "default", "" and unknown names give the default font.
  const Font* FindFont(std::string_view name) const;

  void PointerDown(int pointerId, float x, float y);
  void PointerMove(int pointerId, float x, float y);
  void PointerUp(int pointerId, float x, float y);
  // A wheel or two-finger scroll at a point; positive dy scrolls towards the top.
  void Scroll(float x, float y, float dx, float dy);
  // Keyboard text (UTF-8), backspace and enter for the focused input field.
  void TextInput(const std::string& utf8);
  void Backspace();
  void Submit();

  // Immediate-mode text for the next draw list only: the text (unwrapped, 14 px, white) at a
  // screen point, on a box sized to fit it with `margin` pixels on every side, filled with the
  // named texture (a dark box when there is none). Drawn over every canvas; takes no input.
  void ImmediateLabel(const std::string& text, glm::vec2 position, const std::string& background,
                      float margin = 10);

  // The topmost element that takes input at a point, or null (nothing, or only elements
  // that let input through).
  GameObject* Raycast(float x, float y);
  // Root canvases in drawing order.
  std::vector<Canvas*> Canvases() const;

 private:
  struct Node {
    glm::vec2 min{0, 0};   // reference pixels, y up
    glm::vec2 size{0, 0};
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
    bool clipped = false;
    UiRect clip;  // screen pixels, when clipped
  };
  // The UI components of one object, found once and reused while its components stay the same.
  struct Parts {
    Handle<GameObject> object;
    std::vector<const Component*> components;
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
    Label* label = nullptr;
    Outline* outline = nullptr;
    Dropdown* dropdown = nullptr;
    Selectable* selectable = nullptr;
    RectMask* mask = nullptr;
  };
  struct LabelCache {
    Handle<Label> label;
    std::string text;
    const Font* font = nullptr;
    int pixelSize = 0;
    float width = -1, height = -1;
    int alignment = 0;
    bool wrap = false, bestFit = false;
    int minSize = 0, maxSize = 0;
    float lineSpacing = 0;
    TextLayout layout;
    std::vector<UiQuad> quads;  // from the rectangle's corner, atlas texel coordinates
    std::uint32_t atlasGeneration = 0;
    std::uint64_t lastUsed = 0;
  };
  struct PointerState {
    PointerEventData data;
    Handle<GameObject> downTarget, upTarget, clickTarget, dragTarget;
  };
  struct Walk {
    bool draw = false;
    glm::vec2 point{0, 0};  // raycast: reference point in screen pixels
    GameObject* hit = nullptr;
    float scale = 1;
  };

  void Visit(GameObject& object, const Node& parent, bool isRoot, Walk& walk);
  const Parts& PartsOf(GameObject& object);
  UiRect ToScreen(const Node& node, float scale) const;
  void DrawImage(const Image& image, const Outline* outline, const UiRect& rect, float alpha,
                 float scale);
  void DrawLabel(Label& label, const Outline* outline, const UiRect& rect, float alpha,
                 float scale);
  LabelCache& LayoutFor(Label& label, const UiRect& rect, float scale);
  void PlaceGlyphs(LabelCache& cache);
  void EmitText(const LabelCache& cache, const UiRect& rect, Color color, glm::vec2 offset);
  void DrawOpenList(Dropdown& dropdown, float alpha);
  void DrawImmediateLabels();
  // Adds a quad to the draw list, cut to the current mask.
  void Push(UiQuad quad);
  bool ListRect(const Dropdown& dropdown, UiRect& list, float& itemHeight) const;
  Dropdown* OpenDropdown() const;
  bool PressOpenList(float x, float y);
  void Release(int pointerId, PointerState& state, glm::vec2 position);

  const FontLibrary& _fonts;
  GlyphAtlas _atlas;
  UiTextureLibrary _textures;
  UiDrawList _drawList;
  std::unordered_map<const Label*, LabelCache> _labelCache;
  std::unordered_map<const GameObject*, Parts> _parts;
  std::vector<Handle<Dropdown>> _openLists;  // found while drawing, drawn last
  std::vector<std::string> _missingSprites;  // reported once each
  std::map<int, PointerState> _pointers;
  struct Immediate {
    std::string text;
    glm::vec2 position{0, 0};
    std::string background;
    float margin = 0;
  };
  std::vector<Immediate> _immediate;
  bool _clipping = false;
  UiRect _clip;
  std::uint64_t _builds = 0;
  bool _rebuilding = false;
};

}  // namespace lurk
