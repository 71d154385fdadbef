in vec2 vUv;

uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform vec4 uPost;  // bloom on, bloom intensity, vignette on, vignette intensity
uniform vec4 uTint;  // colour, amount (0: off)

layout(location = 0) out vec4 fragColor;

void main() {
  vec3 c = texture(uScene, vUv).rgb;
  if (uPost.x > 0.5) c += texture(uBloom, vUv).rgb * uPost.y;
  if (uTint.a > 0.0) {
    float luminance = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(c, luminance * uTint.rgb, uTint.a);
  }
  if (uPost.z > 0.5) {
    float edge = smoothstep(0.3, 1.0, length(vUv - 0.5) * 1.41421);
    c *= 1.0 - uPost.w * edge;
  }
  fragColor = vec4(c, 1.0);
}
