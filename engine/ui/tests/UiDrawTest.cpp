/*
 * Checks what the UI system draws, by comparing the quads of a built draw list, and the rectangles
 * behind them, with positions worked out by hand. Tests place elements on the fixture's 800 x 600
 * canvas, change component fields, then call `BuildDrawList` again to see the effect. Element
 * offsets count y upwards while screen rectangles count y downwards from the top, so a positive y
 * offset gives a smaller screen y. Several tests also raycast, since drawing and input can differ.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Outline.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/tests/UiTestScene.h"

namespace lurk {
namespace {

using UiDraw = UiTestScene;

// The width and height ratios are taken against 800 x 600, so 1600 x 300 gives 2 and 0.5. A match
// of 0 uses the width and 1 the height. Halfway, the result is 1 and not the plain average of
// 1.25, so the blend is between logarithms. Expand takes the smaller ratio and Shrink the larger.
// An empty screen gives 1, not a scale of zero.
TEST(CanvasScalerTest, ScaleFollowsTheScreenAsConfigured) {
  CanvasScaler s;
  s.referenceResolution = {800, 600};
  const struct {
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float matchWidthOrHeight;
    glm::vec2 screen;
    float expected;
  } cases[] = {
      {CanvasScaler::ScaleMode::ConstantPixelSize, {}, 0, {1600, 1200}, 1},
      {CanvasScaler::ScaleMode::ScaleWithScreenSize, {}, 0, {1600, 600}, 2},
      {CanvasScaler::ScaleMode::ScaleWithScreenSize, {}, 1, {1600, 600}, 1},
      {CanvasScaler::ScaleMode::ScaleWithScreenSize, {}, 0.5f, {1600, 300}, 1},  // 2 and 0.5 cancel
      {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Expand, 0, {1600, 300}, 0.5f},
      {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Shrink, 0, {1600, 300}, 2},
      {CanvasScaler::ScaleMode::ScaleWithScreenSize, {}, 0, {0, 0}, 1},  // no screen yet
  };
  for (const auto& c : cases) {
    s.uiScaleMode = c.mode;
    s.screenMatchMode = c.match;
    s.matchWidthOrHeight = c.matchWidthOrHeight;
    EXPECT_NEAR(s.ComputeScale(c.screen), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
  }
}

// Anchors are fractions of the parent and `sizeDelta` is added to the span between them: the inset
// is 800 - 20 = 780 wide. The bar's pivot is its bottom edge, 5 above the screen's, so its top is
// 600 - 5 - 40 = 555. At 1600 x 1200 the scaler doubles offsets and sizes alike.
TEST_F(UiDraw, AnchorsPlaceElementsAtTwoScreenSizes) {
  GameObject* inset = Element("Inset", nullptr, {0, 0}, {-20, -20}, {0, 0}, {1, 1});
  GameObject* corner = Element("Corner", nullptr, {-10, -10}, {100, 50}, {1, 1}, {1, 1}, {1, 1});
  GameObject* bottomBar = Element("Bar", nullptr, {0, 5}, {0, 40}, {0, 0}, {1, 0}, {0.5f, 0});
  GameObject* child = Element("Child", corner, {0, 0}, {0, 0}, {0, 0}, {0.5f, 1});
  const struct {
    glm::vec2 screen;
    UiRect inset, corner, bar, child;
  } cases[] = {
      {{800, 600}, {10, 10, 780, 580}, {690, 10, 100, 50}, {0, 555, 800, 40}, {690, 10, 50, 50}},
      {{1600, 1200}, {20, 20, 1560, 1160}, {1380, 20, 200, 100}, {0, 1110, 1600, 80}, {1380, 20, 100, 100}},
  };
  for (const auto& c : cases) {
    // The rectangles are read straight after the size change, with no draw list built in between,
    // so they must not lag a frame behind.
    ui.SetScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    EXPECT_EQ(inset->GetComponent<RectTransform>()->GetScreenRect(), c.inset) << c.screen.x;
    EXPECT_EQ(corner->GetComponent<RectTransform>()->GetScreenRect(), c.corner) << c.screen.x;
    EXPECT_EQ(bottomBar->GetComponent<RectTransform>()->GetScreenRect(), c.bar) << c.screen.x;
    EXPECT_EQ(child->GetComponent<RectTransform>()->GetScreenRect(), c.child) << c.screen.x;
    // What is drawn is where the rectangle says.
    corner->AddComponent<Image>();
    // The corner's image is the only graphic in this scene, so the last quad is its own. It is
    // destroyed below and each pass adds a new one.
    const UiQuad& q = ui.BuildDrawList().quads.back();
    EXPECT_EQ(UiRect({q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0}), c.corner);
    Destroy(corner->GetComponent<Image>());
  }
  // Screen points round-trip through an element's local space.
  RectTransform* r = corner->GetComponent<RectTransform>();
  // The pivot is what gets placed, here the top right corner. At scale 2 the element is 200 x 100
  // px, so its left edge lands at 400 - 200 = 200.
  r->SetScreenPosition({400, 300});
  EXPECT_EQ(r->GetScreenRect(), (UiRect{200, 300, 200, 100}));
  // Local space starts at the pivot, with y up and in canvas units: 20 px right and 20 px up
  // become (10, 10) at scale 2.
  EXPECT_EQ(r->ScreenToLocal({420, 280}), glm::vec2(10, 10));
}

TEST_F(UiDraw, AlphaMultipliesThroughNestedGroupsAndAClosedPanelDrawsNothing) {
  GameObject* outer = Panel("Outer");
  GameObject* inner = Panel("Inner", outer);
  GameObject* icon = Element("Icon", inner, {0, 0}, {10, 10});
  icon->AddComponent<Image>()->color = {1, 0, 0, 0.8f};
  Label* text = Element("Text", inner, {0, 0}, {200, 40})->AddComponent<Label>();
  text->text = "Play";
  Group(outer)->alpha = 0.5f;
  Group(inner)->alpha = 0.5f;
  // The panels' own backgrounds are switched off so that they add no quads to the count.
  outer->GetComponent<Image>()->SetEnabled(false);
  inner->GetComponent<Image>()->SetEnabled(false);

  const UiDrawList& list = ui.BuildDrawList();
  ASSERT_EQ(list.quads.size(), 5u);  // the icon and four glyphs
  EXPECT_FLOAT_EQ(list.quads[0].a, 0.8f * 0.25f);
  EXPECT_EQ(list.quads[0].texture, nullptr);
  for (std::size_t i = 1; i < list.quads.size(); ++i) {
    EXPECT_FLOAT_EQ(list.quads[i].a, 0.25f);
  }

  // The inner group now leaves out the outer one's 0.5, so only its own alpha applies: 0.8 * 0.5 =
  // 0.4.
  Group(inner)->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(ui.BuildDrawList().quads[0].a, 0.8f * 0.5f);

  Group(inner)->ignoreParentGroups = false;
  Group(outer)->alpha = 0;
  // Fully transparent elements are left out of the list, not added with zero alpha.
  EXPECT_TRUE(ui.BuildDrawList().quads.empty());
  // Closed only to the eye: it still takes the press while it blocks raycasts.
  outer->GetComponent<Image>()->SetEnabled(true);
  EXPECT_EQ(ui.Raycast(5, 5), outer);
  Group(outer)->blocksRaycasts = false;
  EXPECT_EQ(ui.Raycast(5, 5), nullptr);
}

// The bar covers x 300..500 and y 250..350, so a quarter is 50 px across or 25 px down. Origin 0
// is the left or bottom edge and 1 the right or top. The texture coordinates are cut by the same
// share, so the picture is uncovered and not squeezed; v runs downwards, which is why the bottom
// quarter has v 0.75..1.
TEST_F(UiDraw, ImagesFillFromTheirOrigin) {
  Image* bar = Element("Bar", nullptr, {0, 0}, {200, 100})->AddComponent<Image>();
  bar->fillAmount = 0.25f;
  const struct {
    Image::FillMethod method;
    int origin;
    UiRect expected;
    float u0, v0, u1, v1;
  } cases[] = {
      {Image::FillMethod::Horizontal, 0, {300, 250, 50, 100}, 0, 0, 0.25f, 1},
      {Image::FillMethod::Horizontal, 1, {450, 250, 50, 100}, 0.75f, 0, 1, 1},
      {Image::FillMethod::Vertical, 0, {300, 325, 200, 25}, 0, 0.75f, 1, 1},
      {Image::FillMethod::Vertical, 1, {300, 250, 200, 25}, 0, 0, 1, 0.25f},
  };
  for (const auto& c : cases) {
    bar->fillMethod = c.method;
    bar->fillOrigin = c.origin;
    const UiQuad q = ui.BuildDrawList().quads.at(0);
    EXPECT_EQ(UiRect({q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0}), c.expected);
    EXPECT_FLOAT_EQ(q.u0, c.u0);
    EXPECT_FLOAT_EQ(q.v0, c.v0);
    EXPECT_FLOAT_EQ(q.u1, c.u1);
    EXPECT_FLOAT_EQ(q.v1, c.v1);
  }
  // An empty fill adds no quad at all, not one of zero width.
  bar->fillAmount = 0;
  EXPECT_TRUE(ui.BuildDrawList().quads.empty());
}

TEST_F(UiDraw, ImagesUseTheirNamedTextureAndOutlinesDrawBehind) {
  GameObject* o = Element("Logo", nullptr, {0, 0}, {100, 100});
  Image* logo = o->AddComponent<Image>();
  logo->sprite = "logo";
  UiTexture texture;
  texture.width = texture.height = 2;
  // Four bytes for each of the 2 x 2 pixels. Cut to 3 bytes below, the data no longer matches the
  // size and `Add` refuses it.
  texture.pixels.assign(16, 255);
  ASSERT_TRUE(ui.textures().Add("logo", texture));
  texture.pixels.resize(3);
  EXPECT_FALSE(ui.textures().Add("broken", texture));
  o->AddComponent<Outline>()->effectDistance = {2, -2};

  const UiDrawList& list = ui.BuildDrawList();
  // Four shifted copies for the outline, then the image itself. Later quads draw on top, so the
  // image must be the last.
  ASSERT_EQ(list.quads.size(), 5u);
  EXPECT_EQ(list.quads[4].texture, ui.textures().Find("logo"));
  EXPECT_FLOAT_EQ(list.quads[0].x0, 352);  // shifted right by 2 px
  EXPECT_FLOAT_EQ(list.quads[0].y0, 252);  // and down by 2 px
  EXPECT_FLOAT_EQ(list.quads[0].a, 0.5f);
  EXPECT_FLOAT_EQ(list.quads[4].x0, 350);
}

// Spaces take up width but give no quad, so "Play again" has 9 quads for its 10 characters.
TEST_F(UiDraw, LabelsDrawGlyphsFromTheAtlasInEveryScript) {
  Label* label = Element("Text", nullptr, {0, 0}, {400, 100})->AddComponent<Label>();
  const struct {
    const char* text;
    std::size_t glyphs;
  } cases[] = {{"Play again", 9}, {"Играть снова", 11}, {"再玩一次", 4}};
  for (const auto& c : cases) {
    label->text = c.text;
    const UiDrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.quads.size(), c.glyphs) << c.text;
    for (const UiQuad& q : list.quads) {
      // Comparing addresses shows that the glyphs of all three scripts share the one atlas
      // texture.
      EXPECT_EQ(q.texture, &ui.atlas().texture());
      EXPECT_GT(q.x1, q.x0);
      EXPECT_GE(q.u0, 0);
      EXPECT_LE(q.u1, 1);
      EXPECT_LE(q.v1, 1);
    }
    for (char32_t cp : DecodeUtf8(c.text)) {
      if (cp == U' ') continue;
      // `Resolve` returns a font along with the glyph, and the atlas is asked about that font, as
      // it need not be the label's own. Glyph 0 is the font's mark for a missing character.
      const GlyphRef ref = ui.fonts().Resolve(ui.FindFont(label->font), cp);
      EXPECT_NE(ref.glyph, 0u);
      EXPECT_TRUE(ui.atlas().Contains(*ref.font, ref.glyph, label->fontSize)) << c.text;
    }
  }
  EXPECT_EQ(ui.atlas().texture().channels, 1);
}

TEST_F(UiDraw, LabelsWrapAndBestFitInTheirRectangle) {
  Label* label = Element("Text", nullptr, {0, 0}, {120, 60})->AddComponent<Label>();
  label->text = "I do not have the key to that door.";
  label->fontSize = 14;
  // The list is read back through `drawList()`, which returns what the last build made without
  // building again.
  ui.BuildDrawList();
  float lowest = 0;
  for (const UiQuad& q : ui.drawList().quads) {
    EXPECT_GE(q.x0, 340 - 2);  // inside the 120 px wide rectangle at x 340..460
    EXPECT_LE(q.x1, 460 + 2);
    lowest = std::max(lowest, q.y1);
  }
  EXPECT_GT(lowest, 270 + 14 * 2);  // several lines

  label->bestFit = true;
  label->minSize = 6;
  label->maxSize = 60;
  label->wrap = true;
  ui.BuildDrawList();
  // The size is read only after a build, since it is the drawing that picks it. Strict limits show
  // that the text decided the size, not `minSize` or `maxSize`.
  EXPECT_GT(label->renderedFontSize, 6);
  EXPECT_LT(label->renderedFontSize, 60);
  for (const UiQuad& q : ui.drawList().quads) {
    EXPECT_GE(q.y0, 270 - 2);
    EXPECT_LE(q.y1, 330 + 2);
  }
  // On a screen twice as large the text fits at the same reference size.
  const int size = label->renderedFontSize;
  ui.SetScreenSize(1600, 1200);
  ui.BuildDrawList();
  // The size is reported in canvas units, so it must stay about the same at scale 2 and not
  // double.
  EXPECT_NEAR(label->renderedFontSize, size, 1);
}

TEST_F(UiDraw, AMaskCutsDrawingAndInputToItsRectangle) {
  GameObject* view = Element("Viewport", nullptr, {0, 0}, {200, 100});  // x 300..500, y 250..350
  view->AddComponent<RectMask>();
  GameObject* content = Element("Content", view, {50, 25}, {200, 100});  // x 350..550, y 225..325
  Image* page = content->AddComponent<Image>();
  page->sprite = "page";
  UiTexture texture;
  texture.width = texture.height = 1;
  texture.pixels.assign(4, 255);
  ASSERT_TRUE(ui.textures().Add("page", texture));

  const UiQuad q = ui.BuildDrawList().quads.at(0);
  // The content's x 350..550, y 225..325 and the viewport's x 300..500, y 250..350 overlap in 150
  // x 75 px. That keeps 150 / 200 = 0.75 of the texture's width and drops the top 25 / 100 = 0.25
  // of its height.
  EXPECT_EQ(UiRect({q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0}), (UiRect{350, 250, 150, 75}));
  EXPECT_FLOAT_EQ(q.u0, 0);
  EXPECT_FLOAT_EQ(q.u1, 0.75f);  // the texture is cut with the quad
  EXPECT_FLOAT_EQ(q.v0, 0.25f);
  EXPECT_FLOAT_EQ(q.v1, 1);
  EXPECT_EQ(ui.Raycast(400, 300), content);
  EXPECT_EQ(ui.Raycast(520, 300), nullptr);  // on the content, outside the viewport

  // Text is cut the same way: a line running out of the viewport stops at its edge.
  Label* line = content->AddComponent<Label>();
  line->text = "The power box is already on.";
  line->wrap = false;
  line->alignment = TextAnchor::MiddleLeft;  // y 275, inside the viewport
  const UiDrawList& list = ui.BuildDrawList();
  ASSERT_GT(list.quads.size(), 2u);
  for (const UiQuad& glyph : list.quads) {
    EXPECT_GE(glyph.x0, 300);
    EXPECT_LE(glyph.x1, 500);
    EXPECT_GE(glyph.y0, 250);
    EXPECT_LE(glyph.y1, 350);
  }
  // The text has 28 characters, 5 of them spaces, so uncut it would give 1 + 23 = 24 quads with
  // the page's own. Glyphs wholly outside are dropped, which makes the count smaller.
  EXPECT_LT(list.quads.size(), 1 + line->text.size() - 5);  // some glyphs fell outside

  // Moved to x 700..900, the content no longer meets the viewport, so neither the page nor the
  // text gives a quad.
  content->GetComponent<RectTransform>()->anchoredPosition = {400, 0};
  EXPECT_TRUE(ui.BuildDrawList().quads.empty());
}

TEST_F(UiDraw, ImmediateLabelsDrawOnTopForOneFrameOnly) {
  Element("Backdrop", nullptr, {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Image>();
  EXPECT_EQ(UiSystem::Current(), &ui);
  ui.ImmediateLabel("v1", {20, 30}, "missing", 10);
  const UiDrawList& list = ui.BuildDrawList();
  // The order matters for the indexes below: scene elements come first, then the label's box, then
  // its text.
  ASSERT_EQ(list.quads.size(), 4u);  // backdrop, box, two glyphs
  const UiQuad& box = list.quads[1];
  EXPECT_FLOAT_EQ(box.x0, 20);
  EXPECT_FLOAT_EQ(box.y0, 30);
  // Sized to fit: the glyphs sit inside the 10 px margin.
  for (std::size_t i = 2; i < 4; ++i) {
    EXPECT_GE(list.quads[i].x0, box.x0 + 10 - 1);
    EXPECT_LE(list.quads[i].x1, box.x1 - 10 + 1);
    EXPECT_GE(list.quads[i].y0, box.y0 + 10 - 1);
    EXPECT_LE(list.quads[i].y1, box.y1 - 10 + 1);
  }
  EXPECT_EQ(ui.Raycast(25, 35), engine.ActiveScene().Find("Backdrop"));  // it takes no input
  // The build above used up the label, so the next one holds the backdrop alone. Code that wants
  // it on screen has to ask for it again every frame.
  EXPECT_EQ(ui.BuildDrawList().quads.size(), 1u);
}

}  // namespace
}  // namespace lurk
