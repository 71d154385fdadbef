layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
// Up to eight indices of the lights that reach this instance, one per byte, 255 = none.
layout(location = 7) in uvec2 aLights;
// The inverse transpose of the model's rotation and scale, worked out once per instance.
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;

invariant gl_Position;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out uvec2 vLights;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vUv = aUv;
  vLights = aLights;
  gl_Position = uViewProj * world;
}
