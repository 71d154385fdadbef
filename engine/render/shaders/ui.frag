in vec2 vUv;
in vec4 vColor;

uniform int uMode;  // 0 plain colour, 1 coverage texture, 4 RGBA texture
uniform sampler2D uTexture;

layout(location = 0) out vec4 fragColor;

void main() {
  vec4 c = vColor;
  if (uMode == 1) c.a *= texture(uTexture, vUv).r;
  else if (uMode == 4) c *= texture(uTexture, vUv);
  fragColor = c;
}
