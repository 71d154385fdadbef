in vec2 vUv;

uniform sampler2D uSource;
uniform float uThreshold;
uniform vec2 uStep;  // one bloom texel across, in the scene's texture coordinates

layout(location = 0) out vec4 fragColor;

vec3 Bright(vec2 uv) {
  vec3 c = texture(uSource, uv).rgb;
  float brightness = max(c.r, max(c.g, c.b));
  return c * (max(brightness - uThreshold, 0.0) / max(brightness, 1e-4));
}

// What passes the threshold, blurred across in the same pass (the blur's other direction
// follows), so bloom costs two small passes.
void main() {
  vec3 sum = Bright(vUv) * 0.227027;
  sum += Bright(vUv + uStep * 1.384615) * 0.316216;
  sum += Bright(vUv - uStep * 1.384615) * 0.316216;
  sum += Bright(vUv + uStep * 3.230769) * 0.070270;
  sum += Bright(vUv - uStep * 3.230769) * 0.070270;
  fragColor = vec4(sum, 1.0);
}
