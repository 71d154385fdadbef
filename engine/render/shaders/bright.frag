in vec2 vUv;

uniform sampler2D uSource;
uniform float uThreshold;

layout(location = 0) out vec4 fragColor;

void main() {
  vec3 c = texture(uSource, vUv).rgb;
  float brightness = max(c.r, max(c.g, c.b));
  float keep = max(brightness - uThreshold, 0.0) / max(brightness, 1e-4);
  fragColor = vec4(c * keep, 1.0);
}
