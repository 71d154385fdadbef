in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;

uniform int uShape;  // 0 soft disc, 1 atlas coverage, 2 streak, 3 ring
uniform int uAdditive;
uniform sampler2D uTexture;

layout(location = 0) out vec4 fragColor;

void main() {
  float coverage;
  if (uShape == 1) {
    coverage = texture(uTexture, vUv).r;
  } else if (uShape == 2) {
    coverage = (1.0 - abs(vUv.x * 2.0 - 1.0)) * (1.0 - vUv.y);
  } else if (uShape == 3) {
    coverage = 1.0 - smoothstep(0.0, 0.16, abs(length(vUv * 2.0 - 1.0) - 0.8));
  } else {
    coverage = 1.0 - smoothstep(0.2, 1.0, length(vUv * 2.0 - 1.0));
  }
  vec4 c = vec4(vColor.rgb, vColor.a * coverage);
  if (uAdditive != 0) {
    // Added light fades out in fog instead of turning fog-coloured.
    fragColor = vec4(c.rgb * (c.a * FogFactor(vWorld)), 1.0);
  } else {
    fragColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
  }
}
