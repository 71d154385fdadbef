/*
 * Draws a RenderFrame with OpenGL or GLES through instanced batches. A frame runs DrawScene
 * (lights, culling, sorting, shadow map, depth pass, surfaces, sprites) into an offscreen target,
 * then PostProcess, the debug lines and the UI into the output picture or the window, and ends
 * with Evict. Meshes and textures are uploaded on first use, cached, and freed once they have gone
 * unused for a while. The passes share one instance buffer, one uniform block and the scratch
 * lists in Impl, so their order matters: lists are filled, uploaded once, and only then drawn
 * from. All of it needs the GL context to be current.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <functional>
#include <initializer_list>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTarget.h"
#include "engine/ui/UiDrawList.h"

namespace lurk {
namespace {

// Sizes the light arrays in FrameBlock. Instances name lights with one byte where 255 means none,
// so this has to stay below 255.
constexpr int MAX_LIGHTS = 16;
constexpr GLuint FRAME_BLOCK_BINDING = 0;
// Counted in frameIndex, which moves once per DrawFrame. Something last used in frame 0 is freed
// when the index reaches 121, which is after 120 further frames without it.
constexpr std::int64_t EVICT_AFTER_FRAMES = 120;
constexpr GLenum ANISOTROPY = 0x84FE;      // GL_TEXTURE_MAX_ANISOTROPY
constexpr GLenum MAX_ANISOTROPY = 0x84FF;  // GL_MAX_TEXTURE_MAX_ANISOTROPY
constexpr float BLOOM_SPREAD = 1.5f;       // bloom blur taps, in bloom texels per step

// Mirrors FrameBlock in shaders/frame_block.glsl (std140: every member is 16-byte aligned).
struct FrameBlock {
  glm::mat4 viewProj{1.0f};
  glm::mat4 shadowMatrix{1.0f};
  glm::vec4 cameraPos{0.0f};
  glm::vec4 ambient{0.0f};
  glm::vec4 fogColor{0.0f};
  // Start distance, end distance, 1 when fog is on, and 1 when the camera draws unlit.
  glm::vec4 fogParams{0.0f};
  glm::vec4 globals{0.0f};
  glm::vec4 lighterPosRange{0.0f};
  glm::vec4 lighterColor{0.0f};
  // All zero unless DrawScene picks a shadow-casting spot light; then on flag, two offsets and
  // that light's index.
  glm::vec4 shadowParams{0.0f};
  // The four light arrays run in parallel: entry i in each describes chosenLights[i], and
  // instances refer to lights by that same i.
  glm::vec4 lightPosRange[MAX_LIGHTS]{};
  glm::vec4 lightDirType[MAX_LIGHTS]{};
  glm::vec4 lightColor[MAX_LIGHTS]{};
  glm::vec4 lightSpot[MAX_LIGHTS]{};
  glm::ivec4 lightCount{0};
  glm::vec4 lightGroups[MAX_LIGHT_GROUPS]{};  // baked light groups: colour times their share now
};
// Two matrices, eight vectors, four light arrays, the count and the groups. It catches a member
// added or dropped here, but not two members swapped, so the order still has to be compared with
// the shader by hand.
static_assert(sizeof(FrameBlock) == 2 * 64 + 8 * 16 + 4 * MAX_LIGHTS * 16 + 16 + MAX_LIGHT_GROUPS * 16);

// Eight one-byte indices fill exactly the first two words of Instance::lights; a larger number
// needs another word and another attribute layout.
constexpr int LIGHTS_PER_OBJECT = 8;

// What one drawn object needs besides its mesh and texture: its transform, its lights and its
// material's values, so objects that share a mesh and a texture draw with one call whatever
// their colours.
struct Instance {
  // Has to stay the first member: PointInstances reads its four columns from the instance's start
  // without an offsetof.
  glm::mat4 model;
  glm::vec3 normal[3];      // columns of the normal matrix
  std::uint32_t lights[3];  // light indices, one per byte, 255 = none; then the baked groups
  glm::vec4 color;
  glm::vec4 emission;  // colour, unlit
  glm::vec4 glow;      // colour, on
  glm::vec4 probe;           // meshes without baked light: the probe's baked light
  glm::vec4 probeDirection;  // direction of its direct light, that light's part
};
// 64 bytes of matrix, 36 of normals, 12 of light words and five 16-byte vectors, with no padding
// between them. The attribute offsets and the stride rest on this packing.
static_assert(sizeof(Instance) == 192);

// Packs one draw for the instance buffer. The material's values are copied in, so a later change
// to the material does not reach an instance already built.
Instance MakeInstance(const DrawItem& d, const std::uint8_t (&lights)[LIGHTS_PER_OBJECT], bool glowOn) {
  const glm::mat4& model = d.model;
  const Material& m = *d.material;
  // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: with a scale
  // of (2, 1, 1) a normal's x part is halved, not doubled.
  glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
  // The unused fourth byte is set to 255. Groups 1, 2 and 3 pack to 0xFF030201, the first one in
  // the lowest byte.
  std::uint32_t groups = 0xFF000000u;
  for (int k = 0; k < 3; ++k) groups |= static_cast<std::uint32_t>(d.groups[k]) << (8 * k);
  Instance instance{model,
                    {n[0], n[1], n[2]},
                    {0, 0, groups},
                    {m.color.r, m.color.g, m.color.b, m.color.a},
                    {m.emissionColor.r, m.emissionColor.g, m.emissionColor.b, m.unlit ? 1.0f : 0.0f},
                    {m.glowColor.r, m.glowColor.g, m.glowColor.b, glowOn ? 1.0f : 0.0f},
                    d.probe,
                    d.probeDirection};
  for (int k = 0; k < LIGHTS_PER_OBJECT; ++k) {
    // The two words start at zero because the bytes are or-ed in. Slot 6 lands in word 1, shifted
    // by 16 bits.
    instance.lights[k / 4] |= static_cast<std::uint32_t>(lights[k]) << (8 * (k % 4));
  }
  return instance;
}

// The vertex structs are read as attributes 0, 1, 2 in the order given to MakeVertexArray, which
// has to match the inputs of their vertex shaders.
struct SpriteVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

struct LineVertex {
  glm::vec3 position;
  glm::vec4 color;
};

struct UiVertex {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 color;
};

// GL objects of one mesh, found by mesh id. A zero vao means nothing has been built yet. The
// struct has no destructor, so FreeMesh has to run before an entry is erased.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint bakedVbo = 0;  // the mesh's baked light, when it has some
  GLsizei indexCount = 0;
  // Mesh::version at the last upload; a different number makes UseMesh upload again into the same
  // buffers.
  std::uint32_t version = 0;
  std::int64_t lastUsed = 0;
};

// GL side of one texture, found by its address. An entry holds either an uploaded image in
// `texture` or a render target in `target`; for the latter `texture` stays 0 so that nobody
// deletes a name the target owns.
struct GpuTexture {
  GLuint texture = 0;
  std::uint64_t sourceId = 0;  // Texture::id of what was uploaded
  std::uint32_t version = 0;
  int width = 0, height = 0, channels = 0;
  std::int64_t lastUsed = 0;
  // Sampling state last applied, so it is set again only when it changes.
  int appliedFilter = -1;
  // -1 matches no real filter, wrap mode or anisotropy, so the first comparison after an upload
  // sets each of them.
  int appliedWrap = -1;
  float appliedAniso = -1.0f;
  std::unique_ptr<GlTarget> target;  // render-target textures
};

// A run of instances drawn with one call: one mesh, one texture (null: none), and whether any
// of them has lights of its own to be lit by pixel by pixel.
struct Batch {
  // The pointers are borrowed from the frame and are good only while that frame is being drawn.
  const Mesh* mesh;
  const Texture* texture;
  // Index into the shared instance buffer; the batch's instances lie there one after another.
  std::uint32_t first;
  std::uint32_t count;
  bool lights;
};

// A run of UI quads drawn with one call: one texture (null: none).
struct UiRun {
  // Counted in quads, not vertices or indices; DrawQuads does the conversion.
  std::uint32_t first, count;
  const UiTexture* texture;
};

// A run of sprite quads drawn with one call.
struct SpriteRun {
  std::uint32_t firstQuad;
  std::uint32_t quadCount;
  // The number handed to the sprite shader: 0 for a camera-facing particle, 1 for text, 2 for a
  // streak, 3 for a flat ring.
  int shape;
  bool additive;
  const Texture* atlas;
};

constexpr GLuint BAKED_LIGHT_ATTRIBUTE = 14;  // per vertex, or per instance from a probe
// The highest attribute in use, and UseMesh enables everything from 3 up to it. GL guarantees 16
// attributes, 0 to 15, so there is no portable room above.
constexpr GLuint PROBE_DIRECTION_ATTRIBUTE = 15;

// GL ignores the name 0 when deleting. The names are not cleared here, so the caller has to drop
// the entry at once.
void FreeMesh(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  if (m.bakedVbo != 0) glDeleteBuffers(1, &m.bakedVbo);
}

// One float attribute of a vertex: its component count and byte offset.
struct FloatAttribute {
  GLint size;
  std::size_t offset;
};

// A new vertex array reading float attributes 0, 1, ... from a new buffer; both left bound.
void MakeVertexArray(GLuint& vao, GLuint& vbo, GLsizei stride, std::initializer_list<FloatAttribute> attributes) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  GLuint index = 0;
  for (const FloatAttribute& a : attributes) {
    glEnableVertexAttribArray(index);
    // The pointer call records whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so the
    // buffer has to be bound before this loop.
    glVertexAttribPointer(index, a.size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a.offset));
    ++index;
  }
}

// This frame's vertices into a buffer.
template <class T>
void StreamArray(GLuint buffer, const std::vector<T>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Replacing the whole store, rather than writing into it, lets the driver hand out fresh memory
  // while earlier draws still read the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
}

// Straight-alpha blending that leaves the picture's own alpha as it was.
void BlendOver() { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE); }

// Pixels into the bound texture: one channel as red, four as RGBA; notes what is held.
void Upload(GpuTexture& t, int width, int height, int channels, std::uint32_t version, const std::uint8_t* pixels) {
  // Any channel count other than 1 is read as four bytes per pixel, so the caller has to make sure
  // the buffer is that large. Rows are tightly packed, as Init sets the unpack alignment to 1.
  bool grey = channels == 1;
  glTexImage2D(GL_TEXTURE_2D, 0, grey ? GL_R8 : GL_RGBA8, width, height, 0, grey ? GL_RED : GL_RGBA,
               GL_UNSIGNED_BYTE, pixels);
  t.version = version;
  t.width = width;
  t.height = height;
  t.channels = channels;
}

// The rows in the other order: GL keeps images bottom row first, textures and pictures top first.
std::vector<std::uint8_t> FlipRows(const std::vector<std::uint8_t>& pixels, std::size_t rowBytes, int rows) {
  // With three rows, row 0 of the result is row 2 of the source and the middle row stays put. The
  // buffer has to hold at least rows * rowBytes bytes.
  std::vector<std::uint8_t> flipped(pixels.size());
  for (int y = 0; y < rows; ++y) {
    std::memcpy(&flipped[static_cast<std::size_t>(y) * rowBytes],
                &pixels[static_cast<std::size_t>(rows - 1 - y) * rowBytes], rowBytes);
  }
  return flipped;
}

glm::quat LookRotation(const glm::vec3& direction) {
  // A zero direction cannot be normalised, so it falls back to looking along +z.
  glm::vec3 d = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 0, 1);
  // The up vector may not be parallel to the view direction, or the cross products behind the
  // rotation vanish. A light pointing straight down, (0, -1, 0), therefore uses the x axis as up.
  glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(d, up);
}

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// Owns the GL objects and the scratch lists. The context has to be current whenever its methods
// run, the destructor included.
struct Renderer::Impl {
  bool gles = false;
  // Drawing the one-pixel frame that has the GL build its shader variants at load (Warm).
  bool warming = false;
  // The textures already handled in the current DrawBatches call while warming; null is a member
  // too, for batches without a texture.
  std::vector<const Texture*> warmedTextures;
  // lit and litLights share their vertex shader; litLights adds the source for lights summed up
  // per pixel, and DrawBatches picks it for batches with such lights.
  GlProgram lit, litLights, depth, shadow, sprite, bright, blur, composite, ui, line;
  GLuint frameUbo = 0;
  // Shared by all meshes. DrawScene refills it once before its draws, and each vertex array is
  // pointed into it just before drawing.
  GLuint instanceVbo = 0;
  // quadIbo holds one index pattern that serves sprites and UI alike.
  GLuint spriteVao = 0, spriteVbo = 0, quadIbo = 0;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint lineVao = 0, lineVbo = 0;
  // The full-screen passes read no attributes, yet a core profile refuses to draw without a vertex
  // array bound.
  GLuint emptyVao = 0;
  GLuint shadowFbo = 0, shadowTexture = 0;
  int shadowSize = 1024;
  GLuint whiteTexture = 0;
  // sceneTarget and msaaTarget have the scaled scene size, the bloom pair a quarter of that, and
  // output the full output size.
  GlTarget sceneTarget, msaaTarget, bloomA, bloomB, output;
  // Where this frame is finished (post-processing, lines, UI): the output picture or the window.
  GLuint finalFramebuffer = 0;
  int finalWidth = 1, finalHeight = 1;
  int maxSamples = 1;
  // Stays 1 when the driver has no anisotropic filtering, which also tells UseTexture not to touch
  // that parameter.
  float maxAniso = 1.0f;
  std::int64_t frameIndex = 0;
  // Keyed by mesh id, while the two texture maps are keyed by address.
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<const void*, GpuTexture> textures;
  std::unordered_map<const void*, GpuTexture> uiTextures;
  // Each frame's working lists, kept so a frame allocates nothing once they have grown.
  std::vector<Instance> instances;
  // A light's position in this list is the index used by the instances, by FrameBlock and by the
  // shadow parameters.
  std::vector<LightItem> chosenLights;
  std::vector<std::pair<float, std::uint32_t>> lightOrder;  // sort key, index in the frame
  // All four hold indices into frame.draws. casters also matches, entry for entry, the caster
  // instances at the end of `instances`.
  std::vector<std::uint32_t> visible, opaque, transparent, casters;
  // Squared distance from the eye, indexed by draw; entries of draws that are not visible stay 0.
  std::vector<float> distance;
  std::vector<Batch> opaqueBatches, transparentBatches;
  std::vector<SpriteRun> spriteRuns;
  std::vector<UiRun> uiRuns;
  std::vector<SpriteVertex> spriteVertices;
  std::vector<UiVertex> uiVertices;
  std::vector<LineVertex> lineVertices;
  // In quads, so the index buffer holds six times as many entries.
  std::size_t quadIndexCapacity = 0;
  // Reset at the start of DrawFrame and RenderToTexture, so it describes the latest of those, not
  // a sum over cameras.
  RenderStats stats;

  ~Impl();
  bool Init(std::string& error);
  GpuMesh& UseMesh(const Mesh& mesh);
  GLuint UseTexture(const Texture& texture, const RenderQuality& quality);
  GLuint UseUiTexture(const UiTexture& texture);
  GpuTexture& RenderTargetEntry(const Texture& texture);
  void EnsureQuadIndices(std::size_t quads);
  // Points the per-instance attributes at instance `first` on (the baked light too, unless
  // the mesh keeps it per vertex).
  void PointInstances(std::uint32_t first, bool perVertexLight);
  // Draws `count` instances of the mesh from instance `first` on; returns its index count.
  GLsizei DrawInstances(const Mesh& mesh, std::uint32_t first, std::uint32_t count);
  void DrawQuads(std::uint32_t firstQuad, std::uint32_t quadCount);
  // Into the finished picture: blended, no depth test, both faces.
  void BeginOverlay();

  // The whole frame: the scene at the output size, finished into the output picture or into
  // the window's framebuffer at its size.
  void DrawFrame(const RenderFrame& frame, int outputWidth, int outputHeight, bool toWindow, int windowWidth,
                 int windowHeight);
  void DrawScene(const RenderFrame& frame, const CameraView& camera, GLuint framebuffer, int width, int height);
  // Into chosenLights.
  void ChooseLights(const RenderFrame& frame, const glm::vec3& eye);
  void FillFrameBlock(const RenderFrame& frame, const CameraView& camera, const std::vector<LightItem>& lights,
                      FrameBlock& block);
  // Appends the instances of the shadow casters a light sees; their draw indices into casters.
  void AddShadowCasters(const RenderFrame& frame, const LightItem& light, glm::mat4& lightViewProj);
  void DrawShadow(const RenderFrame& frame, std::uint32_t first, const glm::mat4& lightViewProj);
  void DrawBatches(const std::vector<Batch>& batches, const RenderQuality& quality);
  void DrawSprites(const RenderFrame& frame, const CameraView& camera);
  void PostProcess(const RenderFrame& frame, GLuint sceneTexture, int sceneWidth, int sceneHeight);
  void DrawLines(const std::vector<DebugLine>& lines, const CameraView& camera);
  void DrawUi(const UiDrawList& list);
  void Evict();
};

// Safe after an Init that stopped half way, because names that were not made are 0 and GL ignores
// those. Render target entries have texture 0 and go with their GlTarget.
Renderer::Impl::~Impl() {
  for (auto& [id, m] : meshes) FreeMesh(m);
  for (auto* map : {&textures, &uiTextures}) {
    for (auto& [key, t] : *map) {
      if (t.texture != 0) glDeleteTextures(1, &t.texture);
    }
  }
  GLuint buffers[] = {frameUbo, instanceVbo, spriteVbo, quadIbo, uiVbo, lineVbo};
  // The literal counts here and below have to match the arrays; a new buffer or vertex array needs
  // both changed.
  glDeleteBuffers(6, buffers);
  GLuint vaos[] = {spriteVao, uiVao, lineVao, emptyVao};
  glDeleteVertexArrays(4, vaos);
  glDeleteFramebuffers(1, &shadowFbo);
  GLuint texturesToFree[] = {shadowTexture, whiteTexture};
  glDeleteTextures(2, texturesToFree);
}

// Builds what does not depend on a frame: programs, fixed uniforms, shared buffers, shadow map,
// white texture and limits. It stops at the first failure with a message in `error`; Create then
// drops the Impl, which frees what was made.
bool Renderer::Impl::Init(std::string& error) {
  struct ProgramSources {
    GlProgram* program;
    std::vector<std::string> vs, fs;
  } programs[] = {
      {&lit, {"frame_block.glsl", "lit.vert"}, {"frame_block.glsl", "lit.frag"}},
      {&litLights, {"frame_block.glsl", "lit.vert"}, {"frame_block.glsl", "lit_lights.glsl", "lit.frag"}},
      {&depth, {"frame_block.glsl", "depth.vert"}, {"shadow.frag"}},
      {&shadow, {"shadow.vert"}, {"shadow.frag"}},
      {&sprite, {"frame_block.glsl", "sprite.vert"}, {"frame_block.glsl", "sprite.frag"}},
      {&bright, {"fullscreen.vert"}, {"bright.frag"}},
      {&blur, {"fullscreen.vert"}, {"blur.frag"}},
      {&composite, {"fullscreen.vert"}, {"composite.frag"}},
      {&ui, {"ui.vert"}, {"ui.frag"}},
      {&line, {"debug_line.vert"}, {"debug_line.frag"}},
  };
  for (ProgramSources& s : programs) {
    if (!s.program->Build(s.vs, s.fs, gles, error)) return false;
  }
  // Uniform values stay with their program, so the texture units are assigned once here: 0 for the
  // surface and 1 for the shadow map, the units DrawScene binds them to. glUniform acts on the
  // program in use, hence the glUseProgram first.
  for (GlProgram* p : {&lit, &litLights}) {
    p->BindBlock("FrameBlock", FRAME_BLOCK_BINDING);
    glUseProgram(p->id());
    glUniform1i(p->Uniform("uTexture"), 0);
    glUniform1i(p->Uniform("uShadowMap"), 1);
  }
  depth.BindBlock("FrameBlock", FRAME_BLOCK_BINDING);
  sprite.BindBlock("FrameBlock", FRAME_BLOCK_BINDING);
  glUseProgram(sprite.id());
  glUniform1i(sprite.Uniform("uTexture"), 0);
  glUseProgram(composite.id());
  glUniform1i(composite.Uniform("uScene"), 0);
  glUniform1i(composite.Uniform("uBloom"), 1);
  for (GlProgram* p : {&bright, &blur}) {
    glUseProgram(p->id());
    glUniform1i(p->Uniform("uSource"), 0);
  }
  glUseProgram(ui.id());
  glUniform1i(ui.Uniform("uTexture"), 0);
  glUseProgram(0);

  glGenBuffers(1, &frameUbo);
  glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
  glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
  // The block stays attached to this binding point; from now on only its contents change.
  glBindBufferBase(GL_UNIFORM_BUFFER, FRAME_BLOCK_BINDING, frameUbo);
  glGenBuffers(1, &instanceVbo);
  glGenBuffers(1, &quadIbo);

  MakeVertexArray(spriteVao, spriteVbo, sizeof(SpriteVertex),
                  {{3, offsetof(SpriteVertex, position)}, {2, offsetof(SpriteVertex, uv)}, {4, offsetof(SpriteVertex, color)}});
  // An element buffer binding is recorded in the bound vertex array, so this has to come while the
  // one just made is still bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  MakeVertexArray(uiVao, uiVbo, sizeof(UiVertex),
                  {{2, offsetof(UiVertex, position)}, {2, offsetof(UiVertex, uv)}, {4, offsetof(UiVertex, color)}});
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  MakeVertexArray(lineVao, lineVbo, sizeof(LineVertex), {{3, offsetof(LineVertex, position)}, {4, offsetof(LineVertex, color)}});
  glGenVertexArrays(1, &emptyVao);
  glBindVertexArray(0);

  glGenTextures(1, &shadowTexture);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns the result of the depth test instead of the depth, and
  // linear filtering blends the results of neighbouring texels into a softer edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
  // GLES needs a colour attachment or an explicit "no colour" to be complete.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the shadow map framebuffer is incomplete";
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Bound wherever a draw has no usable texture, so the sampler has something complete to read.
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The texture has no mipmaps and GL's default minifying filter needs them; without this line the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  if (maxSamples < 1) maxSamples = 1;
  // Core since GL 4.6, an extension before. Asking for the limit without either would raise a GL
  // error, which the check below would take for a failed start.
  if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
    glGetFloatv(MAX_ANISOTROPY, &maxAniso);
    if (maxAniso < 1.0f) maxAniso = 1.0f;
  }
  // GL assumes rows padded to 4 bytes by default. A one-channel image 3 pixels wide has 3-byte
  // rows, so the default would read each later row from the wrong place.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Catches an error left by any GL call since the last query, not just the one above.
  if (glGetError() != GL_NO_ERROR) {
    error = "OpenGL reported an error while starting the renderer";
    return false;
  }
  return true;
}

// Finds or builds the GL copy of a mesh and marks it used this frame. It may leave the mesh's
// vertex array bound or not, so callers bind it themselves.
GpuMesh& Renderer::Impl::UseMesh(const Mesh& mesh) {
  GpuMesh& m = meshes[mesh.id()];
  m.lastUsed = frameIndex;
  if (m.vao != 0 && m.version == mesh.version()) return m;
  if (m.vao == 0) {
    MakeVertexArray(m.vao, m.vbo, sizeof(Vertex),
                    {{3, offsetof(Vertex, position)}, {3, offsetof(Vertex, normal)}, {2, offsetof(Vertex, uv)}});
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Attributes from 3 up advance once per instance. Their pointers are left unset here;
    // PointInstances sets them before each draw.
    for (GLuint i = 3; i <= PROBE_DIRECTION_ATTRIBUTE; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribDivisor(i, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  } else {
    // Binding the vertex array also brings back its element buffer, which the index upload below
    // writes to.
    glBindVertexArray(m.vao);
  }
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
               mesh.vertices().data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  if (mesh.bakedLight().empty()) {
    // Meshes without baked light read it per instance: a probe's, or none.
    glVertexAttribDivisor(BAKED_LIGHT_ATTRIBUTE, 1);
  } else {
    // Divisor 0 makes the attribute advance per vertex. A new version of a mesh can gain or lose
    // baked light, so the divisor is set in both branches.
    glVertexAttribDivisor(BAKED_LIGHT_ATTRIBUTE, 0);
    if (m.bakedVbo == 0) glGenBuffers(1, &m.bakedVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.bakedVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.bakedLight().size() * sizeof(VertexLight)),
                 mesh.bakedLight().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(BAKED_LIGHT_ATTRIBUTE);
    // This pointer survives later draws because PointInstances leaves the attribute alone for
    // meshes with per-vertex light.
    glVertexAttribPointer(BAKED_LIGHT_ATTRIBUTE, 4, GL_FLOAT, GL_FALSE, sizeof(VertexLight), nullptr);
  }
  m.indexCount = static_cast<GLsizei>(mesh.indices().size());
  m.version = mesh.version();
  return m;
}

// glDrawElementsInstanced starts at instance 0, so a batch further into the buffer is reached by
// moving the attribute pointers. For first = 3 the base is 3 * 192 = 576 bytes, and the colour,
// 112 bytes into an instance, is read from 688. The mesh's vertex array has to be bound.
void Renderer::Impl::PointInstances(std::uint32_t first, bool perVertexLight) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  auto base = static_cast<std::uintptr_t>(first) * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
  }
  glVertexAttribIPointer(7, 3, GL_UNSIGNED_INT, sizeof(Instance),
                         reinterpret_cast<void*>(base + offsetof(Instance, lights)));
  for (GLuint c = 0; c < 3; ++c) {
    glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * sizeof(glm::vec3)));
  }
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, emission)));
  glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, glow)));
  if (!perVertexLight) {
    glVertexAttribPointer(BAKED_LIGHT_ATTRIBUTE, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, probe)));
  }
  glVertexAttribPointer(PROBE_DIRECTION_ATTRIBUTE, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, probeDirection)));
}

GLsizei Renderer::Impl::DrawInstances(const Mesh& mesh, std::uint32_t first, std::uint32_t count) {
  // Has to come before the bind and the pointers, since it may create or refill the buffers they
  // refer to.
  GpuMesh& gm = UseMesh(mesh);
  glBindVertexArray(gm.vao);
  // A mesh that lost its baked light in a later version still has its old buffer, so the buffer
  // alone does not prove per-vertex light.
  PointInstances(first, gm.bakedVbo != 0 && !mesh.bakedLight().empty());
  glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  ++stats.drawCalls;
  return gm.indexCount;
}

// Draws from the index buffer of the bound vertex array, which EnsureQuadIndices must have made
// large enough. The offset is in bytes: quad 10 starts at 10 * 6 * 4 = 240.
void Renderer::Impl::DrawQuads(std::uint32_t firstQuad, std::uint32_t quadCount) {
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(firstQuad) * 6 * sizeof(std::uint32_t)));
  ++stats.drawCalls;
}

// Relies on the final framebuffer and size set by DrawFrame. Blending is left on, and callers turn
// it off when they finish.
void Renderer::Impl::BeginOverlay() {
  glBindFramebuffer(GL_FRAMEBUFFER, finalFramebuffer);
  glViewport(0, 0, finalWidth, finalHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  BlendOver();
}

// Makes the target on first use and lets Ensure fit it to the texture's present size. Used both
// for drawing into the texture and for sampling it, so either counts as use for Evict.
GpuTexture& Renderer::Impl::RenderTargetEntry(const Texture& texture) {
  GpuTexture& t = textures[&texture];
  t.lastUsed = frameIndex;
  t.sourceId = texture.id;
  if (!t.target) t.target = std::make_unique<GlTarget>();
  if (t.target->Ensure(texture.width, texture.height, true, 1)) {
    t.texture = 0;  // owned by the target
    t.width = texture.width;
    t.height = texture.height;
  }
  return t;
}

// Returns the GL name to sample. Callers bind it themselves, because the paths for a render target
// and for the white texture bind nothing.
GLuint Renderer::Impl::UseTexture(const Texture& texture, const RenderQuality& quality) {
  if (!texture.Valid()) return whiteTexture;
  if (texture.renderTarget) {
    GpuTexture& t = RenderTargetEntry(texture);
    return t.target->colorTexture != 0 ? t.target->colorTexture : whiteTexture;
  }
  GpuTexture& t = textures[&texture];
  t.lastUsed = frameIndex;
  // The map is keyed by address, and a new Texture can be allocated where an old one was freed.
  // Comparing the id as well keeps it from showing the old one's picture.
  bool fresh = t.texture == 0 || t.sourceId != texture.id || t.version != texture.version || t.width != texture.width ||
               t.height != texture.height || t.channels != texture.channels;
  if (t.texture == 0) glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  if (fresh) {
    // Rows arrive top first; GL's first row is the bottom one (v = 0).
    std::size_t row = static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.channels);
    std::vector<std::uint8_t> flipped = FlipRows(texture.pixels, row, texture.height);
    Upload(t, texture.width, texture.height, texture.channels, texture.version, flipped.data());
    // The mip levels come from the picture just uploaded, and the filters below read them, so they
    // are rebuilt with each upload.
    glGenerateMipmap(GL_TEXTURE_2D);
    t.sourceId = texture.id;
    t.appliedFilter = t.appliedWrap = -1;
    t.appliedAniso = -1.0f;
  }
  const bool blend = texture.filterMode == FilterMode::Trilinear && quality.blendMipLevels;
  // Doubling frees the low bit for the blend flag, so switching that quality setting alone changes
  // the number: a mode with value 2 gives 4 or 5.
  int filter = static_cast<int>(texture.filterMode) * 2 + (blend ? 1 : 0);
  if (filter != t.appliedFilter) {
    // Linear modes without blending still use mipmaps but read just the nearest level.
    GLint minFilter = texture.filterMode == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST
                      : blend                                 ? GL_LINEAR_MIPMAP_LINEAR
                                                              : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    t.appliedFilter = filter;
  }
  int wrap = static_cast<int>(texture.wrapMode);
  if (wrap != t.appliedWrap) {
    GLint mode = texture.wrapMode == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
    t.appliedWrap = wrap;
  }
  float aniso = 1.0f;
  if (texture.filterMode != FilterMode::Point && quality.anisotropic != AnisotropicMode::Disable) {
    if (texture.anisoLevel > 1) aniso = static_cast<float>(texture.anisoLevel);
    // Forcing raises the level to at least the quality's, but a texture with level 0 opts out. A
    // level of 2 with a quality level of 8 gives 8 when forced and 2 otherwise, before the limit
    // of the driver is applied.
    if (quality.anisotropic == AnisotropicMode::ForceEnable && texture.anisoLevel != 0) {
      aniso = std::max(aniso, static_cast<float>(quality.anisoLevel));
    }
  }
  aniso = std::clamp(aniso, 1.0f, maxAniso);
  // Where the limit is 1 the parameter may be unknown to the driver, so it is not set at all.
  if (aniso != t.appliedAniso && maxAniso > 1.0f) {
    glTexParameterf(GL_TEXTURE_2D, ANISOTROPY, aniso);
    t.appliedAniso = aniso;
  }
  return t.texture;
}

// Unlike UseTexture it checks no sizes: DrawUi has already dropped textures whose pixels do not
// match. The texture is left bound.
GLuint Renderer::Impl::UseUiTexture(const UiTexture& texture) {
  GpuTexture& t = uiTextures[&texture];
  t.lastUsed = frameIndex;
  bool fresh = t.texture == 0 || t.version != texture.version || t.width != texture.width ||
               t.height != texture.height || t.channels != texture.channels;
  if (t.texture == 0) {
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // UI textures get no mipmaps, so the filter has to be one that reads only the base level.
    // Sampling is the same for them all and is set once, at creation.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, t.texture);
  if (fresh) {
    // UI texture rows are stored top first and v = 0 is the top row: uploaded as they are.
    Upload(t, texture.width, texture.height, texture.channels, texture.version, texture.pixels.data());
  }
  return t.texture;
}

// Grows the shared index pattern and leaves no vertex array bound, so callers have to bind theirs
// afterwards.
void Renderer::Impl::EnsureQuadIndices(std::size_t quads) {
  if (quads <= quadIndexCapacity) return;
  // At least doubling keeps a slowly growing UI from rebuilding the buffer each frame: from a
  // capacity of 100, a request for 101 gives 200.
  std::size_t capacity = std::max<std::size_t>(quads, quadIndexCapacity * 2);
  std::vector<std::uint32_t> indices;
  indices.reserve(capacity * 6);
  for (std::uint32_t q = 0; q < capacity; ++q) {
    std::uint32_t b = q * 4;
    // Two triangles over corners 0 to 3; quad 2 becomes 8, 9, 10 and 8, 10, 11.
    indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  // The element buffer is part of both quad VAOs' state.
  glBindVertexArray(spriteVao);
  // Written through the sprite vertex array, but the UI one refers to the same buffer object and
  // sees the new indices too.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  quadIndexCapacity = capacity;
}

void Renderer::Impl::ChooseLights(const RenderFrame& frame, const glm::vec3& eye) {
  // Directional lights first, then the lights whose reach comes closest to the camera; equals
  // keep the frame's order (sorted by index too, as a stable sort would, without its buffer).
  lightOrder.clear();
  for (std::size_t i = 0; i < frame.lights.size(); ++i) {
    const LightItem& l = frame.lights[i];
    // Lights that cannot add anything are dropped here, so they do not use up one of the limited
    // places.
    if (l.intensity <= 0.0f || (l.type != LightType::Directional && l.range <= 0.0f)) continue;
    // The key is the distance to the edge of the light's reach, negative when the eye is inside
    // it. A light 30 away with range 28 (key 2) comes before one 10 away with range 4 (key 6).
    const float key = l.type == LightType::Directional ? -1e30f : glm::length(l.position - eye) - l.range;
    lightOrder.emplace_back(key, static_cast<std::uint32_t>(i));
  }
  std::sort(lightOrder.begin(), lightOrder.end());
  chosenLights.clear();
  // The sort decides who stays: lights beyond the sixteenth are left out for the whole scene.
  for (std::size_t k = 0; k < lightOrder.size() && k < static_cast<std::size_t>(MAX_LIGHTS); ++k)
    chosenLights.push_back(frame.lights[lightOrder[k].second]);
}

// Fills everything except the shadow members, which DrawScene adds once it has chosen the shadow
// light. The caller passes at most MAX_LIGHTS lights, as ChooseLights ensures.
void Renderer::Impl::FillFrameBlock(const RenderFrame& frame, const CameraView& cam,
                                    const std::vector<LightItem>& lights, FrameBlock& b) {
  b.viewProj = cam.ViewProjection();
  b.cameraPos = glm::vec4(cam.position, 1.0f);
  b.ambient = ToVec4(frame.ambient);
  b.fogColor = ToVec4(frame.fog.color);
  b.fogParams = {frame.fog.startDistance, frame.fog.endDistance, frame.fog.enabled ? 1.0f : 0.0f, cam.unlit ? 1.0f : 0.0f};
  const GlobalShading& g = frame.globals;
  b.globals = {g.emissionMult, g.emissionSum, g.minLight, g.minLightOn ? 1.0f : 0.0f};
  b.lighterPosRange = glm::vec4(g.lighterPosition, g.lighterRange);
  b.lighterColor = {g.lighterColor.r, g.lighterColor.g, g.lighterColor.b, g.lighterOn ? 1.0f : 0.0f};
  for (std::size_t i = 0; i < lights.size(); ++i) {
    const LightItem& l = lights[i];
    // Codes for the shader: 0 directional, 1 point, 2 spot.
    float type = l.type == LightType::Directional ? 0.0f : l.type == LightType::Point ? 1.0f : 2.0f;
    glm::vec3 dir = glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
    // The spot angle is the full cone, so it is halved; the clamp keeps the half angle below 90
    // degrees and its cosine above zero.
    float halfAngle = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
    b.lightPosRange[i] = glm::vec4(l.position, l.range);
    b.lightDirType[i] = glm::vec4(dir, type);
    // The colour already carries the intensity; w holds the cosine of the cone's outer edge.
    b.lightColor[i] = glm::vec4(glm::vec3(l.color.r, l.color.g, l.color.b) * l.intensity, std::cos(halfAngle));
    // The inner edge sits at 80 percent of the half angle. A 60 degree spot has its outer edge at
    // 30 degrees (cosine 0.866) and its inner one at 24 (0.914).
    b.lightSpot[i] = glm::vec4(std::cos(halfAngle * 0.8f), 0.0f, 0.0f, 0.0f);
  }
  b.lightCount = glm::ivec4(static_cast<int>(lights.size()), 0, 0, 0);
  for (std::size_t g = 0; g < frame.lightGroups.size() && g < static_cast<std::size_t>(MAX_LIGHT_GROUPS); ++g) {
    b.lightGroups[g] = glm::vec4(frame.lightGroups[g].light, 0.0f);
  }
}

// Treats the light as a square camera looking down its cone. It appends to `instances`, so it has
// to run before the buffer is uploaded.
void Renderer::Impl::AddShadowCasters(const RenderFrame& frame, const LightItem& light, glm::mat4& lightViewProj) {
  CameraView view;
  view.position = light.position;
  view.rotation = LookRotation(light.direction);
  view.fieldOfView = std::clamp(light.spotAngle, 1.0f, 170.0f);
  view.nearClip = 0.05f;
  // Kept beyond the near plane even for a tiny range, or the projection would break down.
  view.farClip = std::max(light.range, 0.1f);
  view.pixelWidth = view.pixelHeight = shadowSize;
  lightViewProj = view.ViewProjection();
  Frustum frustum = view.frustum();
  casters.clear();
  // Goes through all the frame's draws, not the visible ones: an object outside the camera's view
  // can still throw a shadow into it.
  for (std::uint32_t i = 0; i < frame.draws.size(); ++i) {
    const DrawItem& d = frame.draws[i];
    if (d.mesh == nullptr || d.material == nullptr || !d.castShadows || !d.material->castShadows ||
        d.material->transparent) {
      continue;
    }
    if (frustum.Intersects(d.worldBounds)) casters.push_back(i);
  }
  // Brings casters of one mesh together, so DrawShadow can draw each run with one call.
  std::sort(casters.begin(), casters.end(),
            [&](std::uint32_t a, std::uint32_t b) { return frame.draws[a].mesh->id() < frame.draws[b].mesh->id(); });
  // Same order as casters, so caster s is instance firstCaster + s. Just the transform is filled
  // in; the rest is zero.
  for (std::uint32_t i : casters) instances.push_back({frame.draws[i].model, {}, {0, 0, 0}, {}, {}, {}, {}, {}});
}

// Needs the instances uploaded and casters still as AddShadowCasters left it. It changes
// framebuffer and viewport, which DrawScene sets again afterwards.
void Renderer::Impl::DrawShadow(const RenderFrame& frame, std::uint32_t first, const glm::mat4& lightViewProj) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  // glClear leaves the depth buffer untouched while depth writes are off.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  // Back faces into the map keep lit surfaces from shadowing themselves.
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more on steep surfaces, as a further
  // guard against self-shadowing.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadow.id());
  glUniformMatrix4fv(shadow.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  // Walks runs of equal meshes: casters with meshes A, A, B give one call for two instances from
  // `first` and one for a single instance from first + 2.
  for (std::size_t s = 0; s < casters.size();) {
    const Mesh* mesh = frame.draws[casters[s]].mesh;
    std::size_t e = s;
    while (e < casters.size() && frame.draws[casters[e]].mesh == mesh) ++e;
    DrawInstances(*mesh, first + static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(e - s));
    s = e;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
}

void Renderer::Impl::DrawBatches(const std::vector<Batch>& batches, const RenderQuality& quality) {
  const Texture* current = nullptr;
  // Null is a valid texture, so `current` being null cannot tell "nothing bound yet" from "no
  // texture"; this flag does.
  bool first = true;
  GLuint program = 0;
  glActiveTexture(GL_TEXTURE0);
  if (warming) warmedTextures.clear();
  for (const Batch& b : batches) {
    // Warming draws one instance per distinct texture, with both programs whatever the batch
    // itself would use.
    if (warming) {
      // Every texture once with each lit program: the variants a view may come to need.
      if (std::find(warmedTextures.begin(), warmedTextures.end(), b.texture) != warmedTextures.end()) continue;
      warmedTextures.push_back(b.texture);
      glBindTexture(GL_TEXTURE_2D, b.texture != nullptr ? UseTexture(*b.texture, quality) : whiteTexture);
      for (const GlProgram* p : {&lit, &litLights}) {
        glUseProgram(p->id());
        DrawInstances(*b.mesh, b.first, 1);
      }
      program = 0;
      continue;
    }
    // One lit instance puts the whole batch on the program with the light loop; the others have no
    // pixel lights in their lists.
    const GLuint wanted = b.lights ? litLights.id() : lit.id();
    if (wanted != program) {
      program = wanted;
      glUseProgram(program);
    }
    if (first || b.texture != current) {
      first = false;
      current = b.texture;
      glBindTexture(GL_TEXTURE_2D, current != nullptr ? UseTexture(*current, quality) : whiteTexture);
    }
    GLsizei indexCount = DrawInstances(*b.mesh, b.first, b.count);
    // Counts the colour passes only, while drawCalls also includes the depth and shadow passes.
    stats.triangles += static_cast<std::int64_t>(indexCount / 3) * b.count;
  }
}

// Draws the view into the given framebuffer, leaving it bound with depth writes on and blending
// and culling off. The CPU part fills the lists and the frame block first, since both are uploaded
// in one go before the first draw.
void Renderer::Impl::DrawScene(const RenderFrame& frame, const CameraView& camera, GLuint framebuffer, int width,
                               int height) {
  auto prepareStart = std::chrono::steady_clock::now();
  ChooseLights(frame, camera.position);
  const std::vector<LightItem>& lights = chosenLights;
  FrameBlock block;
  FillFrameBlock(frame, camera, lights, block);
  stats.lights = static_cast<int>(lights.size());

  // Warming takes every draw wherever the camera looks, so that textures out of view are covered
  // too.
  if (warming) {
    visible.resize(frame.draws.size());
    std::iota(visible.begin(), visible.end(), 0u);
  } else {
    CullVisible(frame.draws, camera, visible);
  }
  stats.visibleDraws = static_cast<int>(visible.size());
  stats.culledDraws = static_cast<int>(frame.draws.size() - visible.size());
  opaque.clear();
  transparent.clear();
  for (std::uint32_t i : visible) (frame.draws[i].material->transparent ? transparent : opaque).push_back(i);
  glm::vec3 eye = camera.position;
  distance.assign(frame.draws.size(), 0.0f);
  for (std::uint32_t i : visible) distance[i] = frame.draws[i].worldBounds.SqrDistance(eye);
  // Batches of one texture and mesh (the material's values travel with each instance), each
  // drawn near to far. Textures go by id, not by address: an order that followed the heap
  // would draw surfaces at equal depth differently from one run of the same game to the next.
  auto textureOf = [&](std::uint32_t i) {
    const Texture* texture = frame.draws[i].material->mainTexture.get();
    return texture ? texture->id : 0;
  };
  std::sort(opaque.begin(), opaque.end(), [&](std::uint32_t a, std::uint32_t b) {
    const DrawItem& x = frame.draws[a];
    const DrawItem& y = frame.draws[b];
    if (textureOf(a) != textureOf(b)) return textureOf(a) < textureOf(b);
    if (x.mesh->id() != y.mesh->id()) return x.mesh->id() < y.mesh->id();
    return distance[a] < distance[b];
  });
  // Blending needs what lies behind drawn first, so these go far to near by the centre of their
  // bounds, with no regard to mesh or texture.
  std::sort(transparent.begin(), transparent.end(), [&](std::uint32_t a, std::uint32_t b) {
    return glm::length(frame.draws[a].worldBounds.center - eye) > glm::length(frame.draws[b].worldBounds.center - eye);
  });

  // The first shadow-casting spot light gets the shadow map; the shader lights every pixel by
  // it, so it is left out of the instances' own lists.
  int shadowSpot = -1;
  // An unlit camera skips the search, and with it the whole shadow pass.
  for (std::size_t l = 0; l < lights.size() && !camera.unlit; ++l) {
    if (lights[l].type == LightType::Spot && lights[l].shadows) {
      shadowSpot = static_cast<int>(l);
      break;
    }
  }
  instances.clear();
  opaqueBatches.clear();
  transparentBatches.clear();
  // Turns sorted draws into instances and merges neighbours with the same mesh and texture into
  // batches. It relies on each new instance following the last one in `instances`.
  auto addInstances = [&](const std::vector<std::uint32_t>& items, std::vector<Batch>& batches) {
    for (std::uint32_t i : items) {
      const DrawItem& d = frame.draws[i];
      // The lights that reach the bounds; lights come sorted by importance, so when more
      // than fit reach one object the least important ones are left out for it. The list
      // holds the lights the pixels add up, then a 255, then the directional lights: those
      // light a surface the same all over, so the vertices add them up, and an object that
      // only they reach is drawn without the pixels' light loop.
      std::uint8_t list[LIGHTS_PER_OBJECT];
      std::fill(std::begin(list), std::end(list), std::uint8_t{255});
      std::uint8_t directional[LIGHTS_PER_OBJECT];
      int n = 0, nd = 0;
      for (std::size_t l = 0; l < lights.size(); ++l) {
        const LightItem& light = lights[l];
        // This light's share already reaches the object through its baked groups; adding it again
        // would light the object twice.
        const bool bakedIn = light.baked && light.group != NO_LIGHT_GROUP &&
                             std::count(std::begin(d.groups), std::end(d.groups), light.group) > 0;
        if (bakedIn || static_cast<int>(l) == shadowSpot) continue;
        const bool isDirectional = light.type == LightType::Directional;
        // Both sides are squared, which saves a root per light and object.
        if (!isDirectional && d.worldBounds.SqrDistance(light.position) > light.range * light.range) continue;
        // The slots the list takes with this light: the 255 between the two parts counts once.
        if (n + nd + 1 + (nd > 0 || isDirectional ? 1 : 0) > LIGHTS_PER_OBJECT) break;
        (isDirectional ? directional[nd++] : list[n++]) = static_cast<std::uint8_t>(l);
      }
      // Skips one slot so the 255 stays as separator. With point lights 1 and 3 and directional
      // light 0 the list reads 1, 3, 255, 0, then 255 to the end.
      std::copy(directional, directional + nd, list + n + 1);
      std::uint32_t index = static_cast<std::uint32_t>(instances.size());
      const Material& m = *d.material;
      // The glow is on when the global switch or the material's own keyword says so.
      instances.push_back(MakeInstance(d, list, frame.globals.glowOn || m.IsKeywordEnabled(Shader::GLOW_ON)));
      const Texture* texture = m.mainTexture.get();
      if (!batches.empty() && batches.back().mesh == d.mesh && batches.back().texture == texture) {
        ++batches.back().count;
        batches.back().lights = batches.back().lights || n > 0;
      } else {
        batches.push_back({d.mesh, texture, index, 1, n > 0});
      }
    }
  };
  addInstances(opaque, opaqueBatches);
  // Far to near: only neighbours in that order share a call.
  addInstances(transparent, transparentBatches);

  // The shadow map at the size the quality asks for.
  stats.shadowDrawn = false;
  const int wantedShadow = std::clamp(frame.quality.shadowResolution, 64, 4096);
  if (wantedShadow != shadowSize) {
    shadowSize = wantedShadow;
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    // New storage for the same texture object, so the framebuffer attachment and the sampling
    // settings made in Init stay valid.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
  }
  // Surfaces come first in the instance list and casters after them; this marks the border.
  std::uint32_t firstCaster = static_cast<std::uint32_t>(instances.size());
  glm::mat4 lightViewProj(1.0f);
  if (shadowSpot >= 0) {
    AddShadowCasters(frame, lights[static_cast<std::size_t>(shadowSpot)], lightViewProj);
    if (warming) casters.clear();  // the shadow pass's one variant needs no geometry
    // Maps clip coordinates from -1..1 to the 0..1 of texture and depth: -1 becomes 0 and 1 stays
    // 1. The last four numbers are the translation column.
    const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
    block.shadowMatrix = bias * lightViewProj;
    // The third value is three quarters of a shadow texel, so it follows the map's size: about
    // 0.00073 at 1024. The fourth is the light's index, stored as a float.
    block.shadowParams = {1.0f, 0.0005f, 0.75f / static_cast<float>(shadowSize), static_cast<float>(shadowSpot)};
    stats.shadowDrawn = true;
  }

  // Covers the CPU work up to here, not the uploads or draws.
  stats.prepareMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - prepareStart).count();
  // One upload of every instance of the frame, before any draw reads the buffer.
  glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
  // The whole block is replaced for each scene, because cameras with target textures and the
  // screen share this buffer.
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &block);
  StreamArray(instanceVbo, instances);
  if (stats.shadowDrawn) DrawShadow(frame, firstCaster, lightViewProj);

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  const Color& clear = camera.clearColor;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // The colour pass meets the very depths the depth pass wrote, so equal has to pass; GL_LESS
  // would reject every opaque surface.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // meshes are wound clockwise seen from outside
  glDisable(GL_BLEND);
  // Depth first: the costly lighting then runs once per pixel instead of once per layer.
  glUseProgram(depth.id());
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  for (const Batch& b : opaqueBatches) DrawInstances(*b.mesh, b.first, warming ? 1 : b.count);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The depth is final after the pass above, so the colour pass just tests against it.
  glDepthMask(GL_FALSE);
  // The shadow map goes on unit 1 and stays there; DrawBatches switches back to unit 0 for surface
  // textures.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  DrawBatches(opaqueBatches, frame.quality);

  glEnable(GL_BLEND);
  BlendOver();
  // Transparent surfaces and sprites are hidden by opaque ones but write no depth, so they do not
  // cut holes into what is blended after them.
  glDepthMask(GL_FALSE);
  DrawBatches(transparentBatches, frame.quality);
  DrawSprites(frame, camera);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// Collects all particles and texts into one vertex list, uploads it once, then draws it in runs in
// the frame's order. Expects blending on and depth writes off, as DrawScene leaves them.
void Renderer::Impl::DrawSprites(const RenderFrame& frame, const CameraView& camera) {
  spriteVertices.clear();
  std::vector<SpriteRun>& runs = spriteRuns;
  runs.clear();
  glm::mat3 camRot = glm::mat3_cast(camera.rotation);
  // The columns of the rotation are the camera's axes in the world, which is what turns quads
  // towards the viewer.
  glm::vec3 right = camRot[0], up = camRot[1], forward = camRot[2];
  // Corners go round the quad; uv holds the first corner's u and v in x and y and the opposite
  // corner's in z and w.
  auto quad = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec4& col,
                  const glm::vec4& uv) {
    spriteVertices.push_back({a, {uv.x, uv.y}, col});
    spriteVertices.push_back({b, {uv.z, uv.y}, col});
    spriteVertices.push_back({c, {uv.z, uv.w}, col});
    spriteVertices.push_back({d, {uv.x, uv.w}, col});
  };
  for (const ParticleBatch& batch : frame.particles) {
    std::uint32_t first = static_cast<std::uint32_t>(spriteVertices.size() / 4);
    for (const Particle& p : batch.particles) {
      glm::vec4 col = ToVec4(p.color);
      float h = p.size * 0.5f;
      if (batch.shape == ParticleShape::Streak) {
        // A ribbon from the particle back along its motion, turned to face the camera.
        glm::vec3 tail = p.position - p.velocity * batch.streakLength;
        glm::vec3 along = p.position - tail;
        glm::vec3 side = glm::cross(along, forward);
        // The cross product vanishes when the particle stands still or moves along the line of
        // sight; the camera's right axis then gives the width.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) * h : right * h;
        quad(p.position - side, p.position + side, tail + side, tail - side, col, {0, 0, 1, 1});
      } else if (batch.shape == ParticleShape::Ring) {
        // Rings lie flat in the world's xz plane and do not turn to the camera.
        const glm::vec3 x(h, 0, 0), z(0, 0, h);
        quad(p.position - x - z, p.position + x - z, p.position + x + z, p.position - x + z, col, {0, 0, 1, 1});
      } else {
        quad(p.position - right * h - up * h, p.position + right * h - up * h, p.position + right * h + up * h,
             p.position - right * h + up * h, col, {0, 0, 1, 1});
      }
    }
    std::uint32_t count = static_cast<std::uint32_t>(spriteVertices.size() / 4) - first;
    const int shape = batch.shape == ParticleShape::Streak ? 2 : batch.shape == ParticleShape::Ring ? 3 : 0;
    if (count > 0) runs.push_back({first, count, shape, batch.additive, nullptr});
  }
  for (const TextItem& text : frame.texts) {
    if (text.atlas == nullptr || text.glyphs.empty()) continue;
    std::uint32_t first = static_cast<std::uint32_t>(spriteVertices.size() / 4);
    glm::vec4 col = ToVec4(text.color);
    for (const GlyphQuad& g : text.glyphs) {
      // Glyph corners are laid out in the text's own plane at z = 0 and placed in the world by its
      // matrix.
      auto at = [&](float x, float y) { return glm::vec3(text.model * glm::vec4(x, y, 0.0f, 1.0f)); };
      quad(at(g.x0, g.y0), at(g.x1, g.y0), at(g.x1, g.y1), at(g.x0, g.y1), col, {g.u0, g.v0, g.u1, g.v1});
    }
    runs.push_back({first, static_cast<std::uint32_t>(spriteVertices.size() / 4) - first, 1, false, text.atlas});
  }
  if (runs.empty()) return;
  // Before the bind below, because growing the indices unbinds the vertex array.
  EnsureQuadIndices(spriteVertices.size() / 4);
  glBindVertexArray(spriteVao);
  StreamArray(spriteVbo, spriteVertices);
  glUseProgram(sprite.id());
  // Text and rings can be seen from behind, so neither side is dropped.
  glDisable(GL_CULL_FACE);
  GLint uShape = sprite.Uniform("uShape"), uAdditive = sprite.Uniform("uAdditive");
  for (const SpriteRun& run : runs) {
    glUniform1i(uShape, run.shape);
    glUniform1i(uAdditive, run.additive ? 1 : 0);
    if (run.additive) {
      // Adds the sprite to the picture without weighing it by alpha; the shader is told through
      // uAdditive that blending will not do so.
      glBlendFunc(GL_ONE, GL_ONE);
    } else {
      BlendOver();
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, run.atlas != nullptr ? UseTexture(*run.atlas, frame.quality) : whiteTexture);
    DrawQuads(run.firstQuad, run.quadCount);
  }
}

// Combines the scene texture with bloom, vignette and tint into the final framebuffer. It runs
// even with all effects off, since this is also the step that brings the scene there at its final
// size.
void Renderer::Impl::PostProcess(const RenderFrame& frame, GLuint sceneTexture, int sceneWidth, int sceneHeight) {
  const PostSettings& post = frame.post;
  // Both the scene's settings and the quality level have to ask for bloom, and an intensity of 0
  // skips its passes altogether.
  bool bloom = post.enabled && post.bloom && post.bloomIntensity > 0.0f && frame.quality.bloom;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao);
  glActiveTexture(GL_TEXTURE0);
  if (bloom) {
    // A 1920 by 1080 scene blooms at 480 by 270; the lower bound keeps tiny scenes from getting an
    // empty target.
    int bw = std::max(1, sceneWidth / 4), bh = std::max(1, sceneHeight / 4);
    bloomA.Ensure(bw, bh, false, 1);
    bloomB.Ensure(bw, bh, false, 1);
    // Two passes (each render target is a wait on a software rasteriser): the bright part
    // blurred across into A, then down into B. The taps are spread wider than a texel so one
    // blur reaches as far as two did.
    glViewport(0, 0, bw, bh);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomA.framebuffer);
    glUseProgram(bright.id());
    glUniform1f(bright.Uniform("uThreshold"), post.bloomThreshold);
    // The step is in texture coordinates: at a width of 480 it is 1.5 / 480 = 0.003125, sideways
    // only.
    glUniform2f(bright.Uniform("uStep"), BLOOM_SPREAD / static_cast<float>(bw), 0.0f);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomB.framebuffer);
    glUseProgram(blur.id());
    glUniform2f(blur.Uniform("uStep"), 0.0f, BLOOM_SPREAD / static_cast<float>(bh));
    glBindTexture(GL_TEXTURE_2D, bloomA.colorTexture);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls += 2;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, finalFramebuffer);
  glViewport(0, 0, finalWidth, finalHeight);
  glUseProgram(composite.id());
  bool vignette = post.enabled && post.vignette;
  bool tint = post.enabled && post.colorize;
  // Effects are switched by flags in x and z with their strengths in y and w, so one program
  // serves all combinations.
  glUniform4f(composite.Uniform("uPost"), bloom ? 1.0f : 0.0f, post.bloomIntensity, vignette ? 1.0f : 0.0f,
              post.vignetteIntensity);
  const Color& c = post.colorizeColor;
  // The alpha is the strength of the tint; 0 turns it off.
  glUniform4f(composite.Uniform("uTint"), c.r, c.g, c.b, tint ? std::clamp(c.a, 0.0f, 1.0f) : 0.0f);
  glBindTexture(GL_TEXTURE_2D, sceneTexture);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, bloom ? bloomB.colorTexture : whiteTexture);
  // Back to unit 0, where the other passes expect to bind their textures.
  glActiveTexture(GL_TEXTURE0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

// Two vertices per line, all in one call. An empty list returns before any GL state is touched.
void Renderer::Impl::DrawLines(const std::vector<DebugLine>& lines, const CameraView& camera) {
  if (lines.empty()) return;
  lineVertices.clear();
  lineVertices.reserve(lines.size() * 2);
  for (const DebugLine& l : lines) {
    lineVertices.push_back({l.from, ToVec4(l.color)});
    lineVertices.push_back({l.to, ToVec4(l.color)});
  }
  // Into the finished picture: post-processing neither blooms, tints nor darkens them, and
  // with no depth test they show through walls, which is what following a monster needs.
  BeginOverlay();
  glBindVertexArray(lineVao);
  StreamArray(lineVbo, lineVertices);
  glUseProgram(line.id());
  // This program is not attached to the frame block, so it gets the matrix as its own uniform.
  glUniformMatrix4fv(line.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(camera.ViewProjection()));
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVertices.size()));
  ++stats.drawCalls;
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Gathers the quads, then draws them in list order so that later ones cover earlier ones.
void Renderer::Impl::DrawUi(const UiDrawList& list) {
  uiVertices.clear();
  std::vector<UiRun>& runs = uiRuns;
  runs.clear();
  for (const UiQuad& q : list.quads) {
    // A fully transparent quad changes nothing; a texture that does not match its size is skipped.
    if (q.a <= 0.0f) continue;
    const UiTexture* tex = q.texture;
    if (tex != nullptr) {
      // GL reads width * height * channels bytes from the pointer it is given, so a shorter buffer
      // would be read past its end.
      bool valid = tex->width > 0 && tex->height > 0 && (tex->channels == 1 || tex->channels == 4) &&
                   tex->pixels.size() == static_cast<std::size_t>(tex->width) * static_cast<std::size_t>(tex->height) *
                                             static_cast<std::size_t>(tex->channels);
      if (!valid) continue;
    }
    std::uint32_t index = static_cast<std::uint32_t>(uiVertices.size() / 4);
    glm::vec4 col(q.r, q.g, q.b, std::min(q.a, 1.0f));
    uiVertices.push_back({{q.x0, q.y0}, {q.u0, q.v0}, col});
    uiVertices.push_back({{q.x1, q.y0}, {q.u1, q.v0}, col});
    uiVertices.push_back({{q.x1, q.y1}, {q.u1, q.v1}, col});
    uiVertices.push_back({{q.x0, q.y1}, {q.u0, q.v1}, col});
    // Only neighbours are merged, as reordering would change what covers what: textures A, A, B, A
    // take three calls.
    if (!runs.empty() && runs.back().texture == tex) {
      ++runs.back().count;
    } else {
      runs.push_back({index, 1, tex});
    }
  }
  if (runs.empty()) return;
  EnsureQuadIndices(uiVertices.size() / 4);
  BeginOverlay();
  glBindVertexArray(uiVao);
  StreamArray(uiVbo, uiVertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  glUseProgram(ui.id());
  // UI coordinates are in the list's screen pixels, stretched over the output picture.
  float sw = list.screenWidth > 0 ? static_cast<float>(list.screenWidth) : static_cast<float>(output.width);
  float sh = list.screenHeight > 0 ? static_cast<float>(list.screenHeight) : static_cast<float>(output.height);
  // When the list gives no screen size, the output's size is used, so one UI unit is one output
  // pixel.
  glUniform2f(ui.Uniform("uScreen"), sw, sh);
  GLint uMode = ui.Uniform("uMode");
  glActiveTexture(GL_TEXTURE0);
  for (const UiRun& run : runs) {
    if (run.texture != nullptr) {
      glBindTexture(GL_TEXTURE_2D, UseUiTexture(*run.texture));
      // Modes for the shader: 0 for no texture, 1 for a single channel, 4 for RGBA.
      glUniform1i(uMode, run.texture->channels == 1 ? 1 : 4);
    } else {
      glBindTexture(GL_TEXTURE_2D, whiteTexture);
      glUniform1i(uMode, 0);
    }
    DrawQuads(run.first, run.count);
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Advances the frame counter and frees what has not been used for a while. Runs last in DrawFrame,
// when no reference to an entry is held any more.
void Renderer::Impl::Evict() {
  ++frameIndex;
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frameIndex - it->second.lastUsed > EVICT_AFTER_FRAMES) {
      FreeMesh(it->second);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto* map : {&textures, &uiTextures}) {
    for (auto it = map->begin(); it != map->end();) {
      if (frameIndex - it->second.lastUsed > EVICT_AFTER_FRAMES) {
        // Render target entries have 0 here; erasing the entry drops their GlTarget and the
        // picture in it, and a later use starts with a new one.
        if (it->second.texture != 0) glDeleteTextures(1, &it->second.texture);
        it = map->erase(it);
      } else {
        ++it;
      }
    }
  }
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Renderer::~Renderer() = default;

// Returns null with the reason in `error` when Init fails.
std::unique_ptr<Renderer> Renderer::Create(bool gles, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->gles = gles;
  if (!impl->Init(error)) return nullptr;
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// Finishes the frame in the output picture, where ReadOutput finds it.
void Renderer::Render(const RenderFrame& frame, int outputWidth, int outputHeight) {
  _impl->DrawFrame(frame, outputWidth, outputHeight, false, 0, 0);
}

void Renderer::Warm(const RenderFrame& frame, int outputWidth, int outputHeight) {
  Impl& r = *_impl;
  r.warming = true;
  // The scissor limits drawing, clearing and blitting to one pixel while each pass still runs and
  // its shaders get built. The output picture is therefore not a usable frame afterwards.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  r.DrawFrame(frame, outputWidth, outputHeight, false, 0, 0);
  glDisable(GL_SCISSOR_TEST);
  // The flag and the scissor have to be undone, or the next frame would draw one instance per
  // batch into one pixel.
  r.warming = false;
}

// The frame is finished in the window, so the output picture keeps what an earlier Render put
// there and ReadOutput does not return this frame.
void Renderer::RenderToWindow(const RenderFrame& frame, int outputWidth, int outputHeight, int windowWidth,
                              int windowHeight) {
  _impl->DrawFrame(frame, outputWidth, outputHeight, true, windowWidth, windowHeight);
}

void Renderer::Impl::DrawFrame(const RenderFrame& frame, int outputWidth, int outputHeight, bool toWindow,
                               int windowWidth, int windowHeight) {
  stats = {};
  outputWidth = std::max(outputWidth, 1);
  outputHeight = std::max(outputHeight, 1);
  float scale = std::clamp(frame.quality.renderScale, 0.1f, 2.0f);
  // An output 1920 wide at a scale of 0.75 gives a scene 1440 wide; the scaling back happens in
  // PostProcess.
  int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(outputWidth) * scale)));
  int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(outputHeight) * scale)));
  int samples = std::clamp(frame.quality.msaaSamples, 1, maxSamples);
  output.Ensure(outputWidth, outputHeight, false, 1);
  // Framebuffer 0 is the window's own.
  finalFramebuffer = toWindow ? 0 : output.framebuffer;
  finalWidth = toWindow ? std::max(windowWidth, 1) : outputWidth;
  finalHeight = toWindow ? std::max(windowHeight, 1) : outputHeight;
  // The scene target needs its own depth only when the scene is drawn into it directly.
  bool msaa = samples > 1 && msaaTarget.Ensure(sw, sh, true, samples);
  sceneTarget.Ensure(sw, sh, !msaa, 1);
  CameraView camera = frame.camera;
  // The camera keeps the output's size rather than the scaled one, so the render scale does not
  // alter the view.
  camera.pixelWidth = outputWidth;
  camera.pixelHeight = outputHeight;
  if (msaa) {
    DrawScene(frame, camera, msaaTarget.framebuffer, sw, sh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaTarget.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneTarget.framebuffer);
    // Resolves the samples into a plain texture that PostProcess can read. Both rectangles have
    // the same size, as a multisample resolve requires; depth is not needed any more.
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    DrawScene(frame, camera, sceneTarget.framebuffer, sw, sh);
  }
  // The order decides what covers what: lines go over the finished scene and the UI over both.
  PostProcess(frame, sceneTarget.colorTexture, sw, sh);
  DrawLines(frame.lines, camera);
  if (frame.ui != nullptr) DrawUi(*frame.ui);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Evict();
}

// Draws just the scene: no post-processing, lines or UI. The frame counter does not move, so what
// is used here counts as used in the coming DrawFrame.
void Renderer::RenderToTexture(const RenderFrame& frame, const Texture& target) {
  Impl& r = *_impl;
  if (!target.renderTarget || !target.Valid()) return;
  // The reference stays good while DrawScene adds other textures, since an unordered_map does not
  // move its elements when it grows.
  GpuTexture& entry = r.RenderTargetEntry(target);
  if (entry.target->framebuffer == 0) return;
  CameraView camera = frame.camera;
  camera.pixelWidth = target.width;
  camera.pixelHeight = target.height;
  r.stats = {};
  r.DrawScene(frame, camera, entry.target->framebuffer, target.width, target.height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns an empty picture when nothing has set up the output yet. Reading waits until the GPU has
// finished its drawing, so this is costly within a running game.
Picture Renderer::ReadOutput() const {
  const Impl& r = *_impl;
  Picture image;
  if (r.output.framebuffer == 0) return image;
  image.width = r.output.width;
  image.height = r.output.height;
  std::size_t row = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(image.height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, r.output.framebuffer);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  image.rgba = FlipRows(bottomUp, row, image.height);
  return image;
}

const RenderStats& Renderer::stats() const { return _impl->stats; }

// Asks GL for the level in force. The result is 0 for a texture that has not been uploaded or is a
// render target, and 1 where the driver has no anisotropic filtering.
float Renderer::TextureAnisotropy(const Texture& texture) const {
  auto it = _impl->textures.find(&texture);
  if (it == _impl->textures.end() || it->second.texture == 0) return 0.0f;
  if (_impl->maxAniso <= 1.0f) return 1.0f;
  GLfloat level = 0.0f;
  glBindTexture(GL_TEXTURE_2D, it->second.texture);
  glGetTexParameterfv(GL_TEXTURE_2D, ANISOTROPY, &level);
  glBindTexture(GL_TEXTURE_2D, 0);
  return level;
}
int Renderer::maxSamples() const { return _impl->maxSamples; }

// Looks for known software rasterisers in the driver's renderer name; a missing name counts as
// hardware.
bool Renderer::softwareRasterizer() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (name == nullptr) return false;
  const std::string renderer = name;
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
    if (renderer.find(software) != std::string::npos) return true;
  }
  return false;
}

}  // namespace lurk
