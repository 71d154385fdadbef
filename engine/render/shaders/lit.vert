layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
// Up to eight indices of the lights that reach this instance, one per byte, 255 = none (the
// lights each pixel adds up, a 255, the directional lights); then the light groups its mesh's
// baked light comes from.
layout(location = 7) in uvec3 aLights;
// The inverse transpose of the model's rotation and scale, worked out once per instance.
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
// The material's values, per instance: colour; emission and unlit; glow colour and on.
layout(location = 11) in vec4 aColor;
layout(location = 12) in vec4 aEmission;
layout(location = 13) in vec4 aGlow;
// Baked light: groups 0-2, ambient occlusion; per vertex, or per instance from a probe
// (0, 0, 0, 1 without any).
layout(location = 14) in vec4 aBaked;
// A probe's light comes partly (w) from one direction (xyz); 0 for light baked per vertex.
layout(location = 15) in vec4 aProbeDirection;

invariant gl_Position;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out uvec2 vLights;
// Fewer values handed to each pixel cost less on every GPU: the static light (ambient light
// past the occlusion plus the baked groups) in one, emission and glow summed in one.
out vec3 vStatic;
flat out vec4 vColor;
flat out vec4 vEmission;  // emission and glow now, unlit
// The shadow map's projection is linear in the world position, so it is worked out per vertex
// and interpolated: the same value at every pixel as a multiplication there, for less work.
out vec4 vShadowPos;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vUv = aUv;
  vLights = aLights.xy;
  vec3 baked = vec3(0.0);
  for (int k = 0; k < 3; ++k) {
    uint g = (aLights.z >> uint(8 * k)) & 255u;
    if (g < 8u) baked += aBaked[k] * uLightGroups[g].rgb;
  }
  if (aProbeDirection.w > 0.0) {
    float facing = max(dot(normalize(vNormal), aProbeDirection.xyz), 0.0);
    baked *= 1.0 - aProbeDirection.w + aProbeDirection.w * facing;
  }
  vStatic = uAmbient.rgb * aBaked.w + baked;
  // The instance's directional lights follow the first 255 of its list (the pixels add up the
  // lights before it): their light depends on the normal only, the same at every pixel of a
  // flat face, so it is worked out here once per vertex.
  vec3 n = normalize(vNormal);
  bool directional = false;
  for (int k = 0; k < 8; ++k) {
    uint i = ((k < 4 ? aLights.x : aLights.y) >> uint(8 * (k % 4))) & 255u;
    if (i == 255u) {
      if (directional) break;
      directional = true;
    } else if (directional) {
      vStatic += uLightColor[i].rgb * max(dot(n, -uLightDirType[i].xyz), 0.0);
    }
  }
  vColor = aColor;
  vec3 emission = aEmission.rgb * uGlobals.x;
  if (aGlow.w > 0.5) emission += aGlow.rgb * max(uGlobals.y - 1.0, 0.0);
  vEmission = vec4(emission, aEmission.w);
  vShadowPos = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
