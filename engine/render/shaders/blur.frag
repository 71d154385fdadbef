in vec2 vUv;

uniform sampler2D uSource;
uniform vec2 uStep;  // one texel along the blur direction

layout(location = 0) out vec4 fragColor;

void main() {
  vec3 sum = texture(uSource, vUv).rgb * 0.227027;
  sum += texture(uSource, vUv + uStep * 1.384615).rgb * 0.316216;
  sum += texture(uSource, vUv - uStep * 1.384615).rgb * 0.316216;
  sum += texture(uSource, vUv + uStep * 3.230769).rgb * 0.070270;
  sum += texture(uSource, vUv - uStep * 3.230769).rgb * 0.070270;
  fragColor = vec4(sum, 1.0);
}
