// Per-frame values shared by every scene shader (std140, mirrored by FrameBlock in C++).
layout(std140) uniform FrameBlock {
  mat4 uViewProj;
  mat4 uShadowMatrix;
  vec4 uCameraPos;
  vec4 uAmbient;
  vec4 uFogColor;
  vec4 uFogParams;        // start, end, enabled, unlit camera
  vec4 uGlobals;          // emission multiplier, emission pulse, minimum light, minimum light on
  vec4 uLighterPosRange;  // position, range
  vec4 uLighterColor;     // colour, on
  vec4 uShadowParams;     // enabled, depth bias, texel size, index of the light casting it
  vec4 uLightPosRange[16];
  vec4 uLightDirType[16];  // direction, type (0 directional, 1 point, 2 spot)
  vec4 uLightColor[16];    // colour times intensity, cosine of the outer cone
  vec4 uLightSpot[16];     // cosine of the inner cone
  ivec4 uLightCount;
  vec4 uLightGroups[8];    // baked light groups: colour times their share of the baked light now
};

// Linear fog: 1 up to the start distance, 0 from the end distance on.
float FogFactor(vec3 worldPos) {
  if (uFogParams.z < 0.5) return 1.0;
  float d = length(worldPos - uCameraPos.xyz);
  return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
}

vec3 ApplyFog(vec3 color, vec3 worldPos) { return mix(uFogColor.rgb, color, FogFactor(worldPos)); }
