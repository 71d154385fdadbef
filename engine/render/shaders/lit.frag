in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in uvec2 vLights;
in vec3 vStatic;  // ambient and baked light
flat in vec4 vColor;
flat in vec4 vEmission;  // emission and glow now, unlit
in vec4 vShadowPos;  // the pixel in the shadow map's clip space

uniform sampler2D uTexture;  // white for untextured materials
uniform highp sampler2DShadow uShadowMap;

layout(location = 0) out vec4 fragColor;

float Attenuation(float d, float range) {
  float t = clamp(d / max(range, 1e-4), 0.0, 1.0);
  float f = 1.0 - t * t;
  return f * f;
}

float Shadow() {
  vec4 p = vShadowPos;
  if (p.w <= 0.0) return 1.0;
  vec3 c = p.xyz / p.w;
  if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) return 1.0;
  // One filtered comparison: the map's linear filter blends the four nearest texels.
  return texture(uShadowMap, vec3(c.xy, c.z - uShadowParams.y));
}

// Light `i` at this pixel, facing `n`.
vec3 LightFrom(int i, vec3 n) {
  vec4 dirType = uLightDirType[i];
  vec3 l = -dirType.xyz;
  float atten = 1.0;
  if (dirType.w > 0.5) {
    vec3 toLight = uLightPosRange[i].xyz - vWorld;
    float d = length(toLight);
    l = toLight / max(d, 1e-4);
    atten = Attenuation(d, uLightPosRange[i].w);
    if (dirType.w > 1.5) atten *= smoothstep(uLightColor[i].w, uLightSpot[i].x, dot(-l, dirType.xyz));
  }
  return uLightColor[i].rgb * (atten * max(dot(n, l), 0.0));
}

void main() {
  vec4 albedo = vColor * texture(uTexture, vUv);
  vec3 lit = vec3(1.0);
  if (vEmission.w < 0.5 && uFogParams.w < 0.5) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    lit = vStatic;
    // The spot light with the shadow (the flashlight) lights every pixel, by the frame's own
    // index, so it is read once for all of them, not looked up pixel by pixel.
    if (uShadowParams.x > 0.5) {
      vec3 spot = LightFrom(int(uShadowParams.w), n);
      if (dot(spot, spot) > 0.0) spot *= Shadow();
      lit += spot;
    }
#ifdef PER_PIXEL_LIGHTS
    // The other lights reaching the instance; the list is the same for all its pixels, so the
    // loop ends together for every pixel.
    for (int k = 0; k < 8; ++k) {
      uint word = k < 4 ? vLights.x : vLights.y;
      int i = int((word >> uint(8 * (k % 4))) & 255u);
      if (i == 255) break;
      lit += LightFrom(i, n);
    }
#endif
    if (uLighterColor.w > 0.5) {
      vec3 toLighter = uLighterPosRange.xyz - vWorld;
      float d = length(toLighter);
      float atten = Attenuation(d, uLighterPosRange.w);
      lit += uLighterColor.rgb * (atten * max(dot(n, toLighter / max(d, 1e-4)), 0.0));
    }
    if (uGlobals.w > 0.5) lit = max(lit, vec3(uGlobals.z));
  }
  vec3 color = albedo.rgb * lit + vEmission.rgb;
  fragColor = vec4(ApplyFog(color, vWorld), albedo.a);
}
