/*
 * Checks two contracts of the render layer: global shader values reached by name or by id share
 * one slot, and a copied material owns its keywords. The first test writes globals through Shader,
 * reads them back through a GlobalShading snapshot, then resets and takes a second one.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Shader.h"

namespace lurk {
namespace {

TEST(Shader, GlobalsByNameAndIdShareOneSlotAndResetToDefaults) {
  // Globals outlive a single test, so the defaults are restored before they are checked.
  Shader::ResetGlobals();
  EXPECT_EQ(Shader::GetGlobalFloat("_EmissionMult"), 1.0f);
  EXPECT_EQ(Shader::GetGlobalFloat("_EmissionSum"), 1.0f);
  EXPECT_EQ(Shader::GetGlobalFloat("_NeverSet"), 0.0f);

  int id = Shader::PropertyToID("_EmissionMult");
  EXPECT_EQ(Shader::PropertyToID("_EmissionMult"), id);
  Shader::SetGlobalFloat(id, 0.25f);
  EXPECT_EQ(Shader::GetGlobalFloat("_EmissionMult"), 0.25f);
  // The snapshot holds a vec3, so the fourth component is dropped when this is compared below.
  Shader::SetGlobalVector("_LighterPosition", {1, 2, 3, 0});
  Shader::SetGlobalColor(Shader::PropertyToID("_LighterColor"), {0.5f, 0.4f, 0.1f, 0.5f});
  Shader::EnableKeyword("LIGHTER_ON");
  Shader::EnableKeyword("MIN_LIGHT_ON");
  Shader::DisableKeyword("MIN_LIGHT_ON");
  Shader::SetGlobalFloat(-1, 9.0f);  // an unknown id changes nothing

  GlobalShading g = GlobalShading::FromShader();
  EXPECT_EQ(g.emissionMult, 0.25f);
  EXPECT_EQ(g.lighterPosition, glm::vec3(1, 2, 3));
  EXPECT_EQ(g.lighterColor, (Color{0.5f, 0.4f, 0.1f, 0.5f}));
  EXPECT_TRUE(g.lighterOn);
  EXPECT_FALSE(g.minLightOn);
  EXPECT_FALSE(g.glowOn);

  Shader::ResetGlobals();
  g = GlobalShading::FromShader();
  EXPECT_EQ(g.emissionMult, 1.0f);
  EXPECT_FALSE(g.lighterOn);
  EXPECT_EQ(g.lighterColor, Color::Clear());
  EXPECT_EQ(Shader::PropertyToID("_EmissionMult"), id) << "ids survive a reset";
}

TEST(Shader, BuiltInShadersAndMaterialKeywords) {
  // Asserted rather than expected, because the next line dereferences the result and a null must
  // end the test here.
  ASSERT_NE(Shader::Find("Unlit"), nullptr);
  EXPECT_TRUE(Shader::Find("Unlit")->unlit());
  EXPECT_FALSE(Shader::Find("Standard")->unlit());
  EXPECT_EQ(Shader::Find("Missing"), nullptr);

  Material shared("lamp");
  Material copy = shared;
  copy.EnableKeyword("GLOW_ON");
  EXPECT_TRUE(copy.IsKeywordEnabled("GLOW_ON"));
  EXPECT_FALSE(shared.IsKeywordEnabled("GLOW_ON")) << "a copy's keywords are its own";
}

}  // namespace
}  // namespace lurk
