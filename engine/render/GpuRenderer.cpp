/*
 * Draws a world and its 2D overlay with OpenGL. Create builds the programs, buffers and
 * placeholder textures and needs a current context; Render then draws a frame in an order the
 * passes rely on. Opaque meshes write depth first, shadow discs, sprites and particles follow, and
 * labels and overlay go on top without a depth test. DrawMeshes also gathers shadows in discData_,
 * to which Render appends the particles, so both share one upload. The mesh pass and Draw2D both
 * reuse scratch_, so its contents do not outlast a pass.
 */
#include "engine/render/GpuRenderer.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Bitmaps.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldLabel.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Lit per vertex: the primitives have smooth normals and few pixels each, and the
// software rasterizer spends most of a frame in fragment work.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iRim;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
out vec4 vColor;
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  // Inverse-transpose of rotation times scale, without a matrix inverse per vertex.
  vec3 s2 = vec3(dot(iModel[0].xyz, iModel[0].xyz), dot(iModel[1].xyz, iModel[1].xyz),
                 dot(iModel[2].xyz, iModel[2].xyz));
  vec3 n = normalize(mat3(iModel) * (aNormal / max(s2, vec3(1e-8))));
  vec3 v = normalize(uEye - w.xyz);
  if (dot(n, v) < 0.0) n = -n;  // the far side of flat meshes
  float diffuse = max(dot(n, -uLightDir), 0.0);
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * iRim.a;
  vColor = vec4(iColor.rgb * (uAmbient + uLightColor * diffuse) + iRim.rgb * rim, iColor.a);
  gl_Position = uViewProj * w;
})";

// Passes on the colour lit in the vertex shader. Blending is off in the mesh pass, so a low alpha
// does not make a mesh see-through.
const char* kMeshFs = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

// Blobs lie flat on the floor; particles face the camera. Both are soft discs.
const char* kBlobVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreRadius;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uAxisU;
uniform vec3 uAxisV;
out vec2 vLocal;
out vec4 vColor;
void main() {
  vLocal = aCorner;
  vColor = iColor;
  vec3 p = iCentreRadius.xyz + (uAxisU * aCorner.x + uAxisV * aCorner.y) * iCentreRadius.w;
  gl_Position = uViewProj * vec4(p, 1.0);
})";

const char* kBlobFs = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float d = length(vLocal);
  if (d >= 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.2, 1.0, d)));
})";

// Maps pixels with a top-left origin to clip space, turning y over. On a 1280x720 target, pixel
// (320, 180) lands at (-0.5, 0.5).
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vFill;
void main() {
  vUv = aUv;
  vColor = aColor;
  vFill = aFill;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

// vFill: xy position within the quad (0..1, y down), z radial flag, w fill amount.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vFill;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
  if (vFill.z > 0.5) {
    vec2 d = vFill.xy - vec2(0.5);
    float turn = atan(d.x, -d.y) / 6.28318531;  // 0 at the top, clockwise
    if (turn < 0.0) turn += 1.0;
    if (turn > vFill.w) discard;
  }
  vec4 t = texture(uTex, vUv);
  if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = t * vColor;
})";

// Returns 0 on failure with the driver's log in error; the shader is already deleted then, so the
// caller has nothing to free.
uint32_t Compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
#ifdef MEADOW_GLES
  // The same shaders in the ES dialect: its own version line, and the precisions it wants.
  const char* body = std::strchr(source, '\n');
  // A version line has to come first in the source, so the desktop one is cut off at the first
  // newline and this one takes its place.
  const char* parts[2] = {"#version 300 es\nprecision highp float;\nprecision highp int;\n",
                          body ? body + 1 : source};
  glShaderSource(s, 2, parts, nullptr);
#else
  glShaderSource(s, 1, &source, nullptr);
#endif
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

uint32_t Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is merely marked for deletion here and goes away with the program, so
  // deleting the program later frees all three.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader does not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Gives -1 for a name the linked program does not use. GL ignores values set at -1, so callers
// need no check.
GLint U(uint32_t program, const char* name) {
  return glGetUniformLocation(program, name);
}

void Push(std::vector<float>& out, const glm::vec4& v) {
  out.insert(out.end(), {v.x, v.y, v.z, v.w});
}

// These counts must match what is pushed per instance and the attributes the shaders read: 16 + 4
// + 4 floats for a mesh, 4 + 4 for a disc.
constexpr int kMeshInstanceFloats = 24;   // model matrix, colour, rim colour
constexpr int kPointFloats = 8;           // centre + radius, colour
constexpr float kCoarseBelowPixels = 40;  // projected size under which coarse meshes do

}  // namespace

// Replaces the buffer's contents from the start and leaves it bound. Empty data does nothing but
// bind.
void GpuRenderer::Upload(StreamBuffer& buffer, const std::vector<float>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
  const size_t bytes = data.size() * sizeof(float);
  // Each buffer is filled once a frame, after the last frame's draws are done with it, so
  // writing into the storage it has is safe; it is made anew only to grow, with room.
  if (bytes > buffer.capacity) {
    // At least doubling keeps reallocations rare: from 1000 bytes, a need of 1200 gives 2000 and a
    // need of 5000 gives 5000. The old contents are dropped, which is fine because the full data
    // is written next.
    buffer.capacity = std::max(bytes, buffer.capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(buffer.capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data.data());
}

// A renderer whose Init fails is destroyed here; the caller gets null and finds the reason in
// error.
std::unique_ptr<GpuRenderer> GpuRenderer::Create(std::string& error) {
  std::unique_ptr<GpuRenderer> r(new GpuRenderer());
  if (!r->Init(error)) return nullptr;
  return r;
}

bool GpuRenderer::Init(std::string& error) {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
#ifdef MEADOW_GLES
  constexpr int kNeeded = 30;
  const char* api = "OpenGL ES 3.0";
#else
  constexpr int kNeeded = 33;
  const char* api = "OpenGL 3.3";
#endif
  // Major and minor are read as two digits, so 3.2 becomes 32 and falls short of 33, while 4.1
  // becomes 41 and passes.
  if (major * 10 + minor < kNeeded) {
    error = std::string(api) + " is needed, the context offers " + std::to_string(major) + "." +
            std::to_string(minor);
    return false;
  }
  if (!(meshProgram_ = Link(kMeshVs, kMeshFs, error))) return false;
  if (!(discProgram_ = Link(kBlobVs, kBlobFs, error))) return false;
  if (!(uiProgram_ = Link(kUiVs, kUiFs, error))) return false;
  uint32_t spriteProgram = Link(SpritePass::kVertexShader, SpritePass::kFragmentShader, error);
  if (!spriteProgram) return false;
  sprites_.Init(spriteProgram);
  // Filled by position, so the order of these lookups has to follow the order of the struct's
  // fields.
  meshUniforms_ = {U(meshProgram_, "uViewProj"), U(meshProgram_, "uLightDir"),
                   U(meshProgram_, "uLightColor"), U(meshProgram_, "uAmbient"),
                   U(meshProgram_, "uEye")};
  discUniforms_ = {U(discProgram_, "uViewProj"), U(discProgram_, "uAxisU"),
                   U(discProgram_, "uAxisV")};
  uiUniforms_ = {U(uiProgram_, "uScreen"), U(uiProgram_, "uTex"), U(uiProgram_, "uAlphaOnly")};

  glGenBuffers(1, &instances_.vbo);
  // Indices from kPrimitiveCount up hold the coarse versions of the same shapes. DrawMeshes
  // numbers its buckets the same way, so bucket i is drawn with mesh i.
  for (int i = 0; i < kMeshCount; ++i) {
    PrimitiveMesh pm =
        PrimitiveMesh::Build(PrimitiveType(i % kPrimitiveCount), i >= kPrimitiveCount);
    Mesh& m = meshes_[i];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pm.vertices.size() * sizeof(PrimitiveMesh::Vertex)),
                 pm.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveMesh::Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveMesh::Vertex),
                          reinterpret_cast<void*>(sizeof(glm::vec3)));
    glGenBuffers(1, &m.ibo);
    // The vertex array remembers its index buffer, so this binding must happen while m.vao is
    // bound; drawing then needs just the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pm.indices.size() * sizeof(uint32_t)),
                 pm.indices.data(), GL_STATIC_DRAW);
    m.indexCount = int(pm.indices.size());
    // Attributes 2 to 5 are the columns of the model matrix, 6 and 7 the two colours. A divisor of
    // 1 advances them per instance instead of per vertex. Their pointers are set in DrawMeshes,
    // because the offsets change with each frame's buckets.
    for (int a = 2; a <= 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }

  // Two triangles covering the square from -1 to 1, shared by every shadow and particle.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &quadVao_);
  glBindVertexArray(quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &discs_.vbo);
  // Per-instance centre with radius, and colour. DrawDiscs sets the pointers, since shadows and
  // particles start at different offsets in one buffer.
  for (int a = 1; a <= 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }

  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &ui_.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, ui_.vbo);
  // Position, texture coordinate, colour and fill data make 12 floats, starting at 0, 2, 4 and 8.
  // The vertex lambda in Draw2D writes them in this order. Growing the buffer keeps its name, so
  // these pointers stay valid.
  const GLsizei stride = 12 * sizeof(float);
  const int sizes[] = {2, 2, 4, 4};
  size_t offset = 0;
  for (int a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += size_t(sizes[a]);
  }
  glBindVertexArray(0);

  glGenTextures(3, textures_.data());
  for (uint32_t t : textures_) {
    glBindTexture(GL_TEXTURE_2D, t);
    // A single white pixel lets quads draw in their plain colour until a real bitmap arrives.
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default here expects mipmaps. None are made, so without this line a larger bitmap would
    // leave the texture incomplete and unusable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  textureChannels_.fill(4);
  // GL holds an error until it is asked for, so one check at the end covers the calls above.
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
    return false;
  }
  return true;
}

// Makes GL calls, so the context must still be current when the renderer is destroyed.
GpuRenderer::~GpuRenderer() {
  for (Mesh& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  uint32_t buffers[] = {instances_.vbo, quadVbo_, discs_.vbo, ui_.vbo};
  glDeleteBuffers(4, buffers);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteTextures(3, textures_.data());
  glDeleteProgram(meshProgram_);
  glDeleteProgram(discProgram_);
  glDeleteProgram(uiProgram_);
}

// Brings each texture up to date with the bitmap of the same index; an unchanged version costs one
// comparison.
void GpuRenderer::UploadTextures() {
  for (int i = 0; i < 3; ++i) {
    const Bitmap& b = Bitmaps::Get(Texture2D(i));
    if (b.version == textureVersions_[i] || b.width <= 0 || b.height <= 0) continue;
    // GL would read past the end of a pixel buffer smaller than its stated size. The version is
    // not recorded on this path, so the bitmap is tried again next frame.
    if (b.pixels.size() < size_t(b.width) * size_t(b.height) * size_t(b.channels)) continue;
    glBindTexture(GL_TEXTURE_2D, textures_[i]);
    // Rows are packed tightly. With GL's default alignment of 4, a one-channel row 5 pixels wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool single = b.channels == 1;
    glTexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, b.width, b.height, 0,
                 single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, b.pixels.data());
    textureVersions_[i] = b.version;
    textureChannels_[i] = b.channels;
  }
}

// Without a camera the frame is cleared to black and gets the overlay alone, as labels_ stays
// empty.
void GpuRenderer::Render(World& world, const DrawList2D* overlay, int width, int height) {
  stats_ = {};
  glViewport(0, 0, width, height);
  // Clearing obeys both the scissor rectangle and the depth mask, so state left by earlier drawing
  // must be reset before glClear.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  Camera* camera = Camera::Main(&world);
  Color bg = camera ? camera->backgroundColor : Color::Black();
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  labels_.Clear();
  if (camera) {
    glm::mat4 viewProj = camera->viewProjection();
    glm::vec3 eye = camera->transform()->position();
    const RenderSystem& rs = world.System<RenderSystem>();
    // Emptied before DrawMeshes, which appends the shadows.
    discData_.clear();
    DrawMeshes(rs.renderers(), Light::Main(&world), viewProj, eye, *camera);
    // Shadows on the floor, then (after the sprites) particles facing the camera, from one
    // upload.
    const size_t shadows = discData_.size() / kPointFloats;
    for (ParticleSystem* ps : rs.particleSystems())
      for (const ParticleSystem::Particle& p : ps->particles()) {
        // A particle's size is its full width, the disc wants a radius.
        Push(discData_, {p.position, p.size * 0.5f});
        Push(discData_, ps->ColorAt(p).ToVec4());
      }
    // Both kinds must be in the list by now, since the two DrawDiscs calls below read ranges of
    // this one buffer.
    Upload(discs_, discData_);
    // The world's x and z axes lay these discs flat.
    stats_.shadows = DrawDiscs(0, shadows, viewProj, {1, 0, 0}, {0, 0, 1});
    sprites_.Draw(world, viewProj);
    // Particles follow the shadows in the buffer: with 3 shadows and 10 particles there are 104
    // floats, so this draws 104 / 8 - 3 = 10 discs from number 3 on.
    stats_.particles = DrawDiscs(shadows, discData_.size() / kPointFloats - shadows, viewProj,
                                 camera->transform()->right(), camera->transform()->up());
    WorldLabel::DrawAll(*camera, labels_);
  }
  // Comes after the labels are gathered and before Draw2D samples the textures, so bitmaps changed
  // up to here show in this same frame.
  UploadTextures();
  Draw2D(labels_, overlay, width, height);
  // With no vertex array of ours bound, later buffer bindings elsewhere cannot alter one.
  glBindVertexArray(0);
}

// Sorts the visible renderers into one bucket per mesh, noting their shadows on the way, then
// draws each filled bucket with a single instanced call.
void GpuRenderer::DrawMeshes(const std::vector<MeshRenderer*>& renderers, const Light* light,
                             const glm::mat4& viewProj, const glm::vec3& eye,
                             const Camera& camera) {
  for (auto& b : buckets_) b.clear();
  float floorY = light ? light->shadowHeight : 0;
  float strength = light ? light->shadowStrength : 0.35f;
  // Frustum planes (normal . p + d >= 0 inside) for culling by bounding sphere.
  glm::mat4 t = glm::transpose(viewProj);
  // A point is in view when x, y and z lie between -w and w in clip space. The condition w + x >=
  // 0 is the matrix's last row plus its first, hence these sums and differences; the transpose
  // turns rows into glm's columns.
  std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                     t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Unit normals make the plane distances world units, comparable with the bounding radius.
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  glm::vec3 forward = camera.transform()->forward();
  // Pixels covered by one unit at distance 1. At 1080 pixels and 60 degrees that is about 935, so
  // a mesh of scale 0.3 at distance 10 spans 28 pixels and goes coarse, while at distance 5 it
  // spans 56 and does not.
  float pixelsPerUnit =
      float(Screen::height()) / (2 * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
  for (MeshRenderer* r : renderers) {
    if (!r->visible) continue;
    glm::mat4 model = r->transform()->localToWorld();
    glm::vec3 centre(model[3]);
    // The columns' lengths are the scales along the three axes; taking the largest keeps the
    // sphere big enough for a stretched mesh.
    float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                            glm::length(glm::vec3(model[2]))});
    // Unit primitives reach at most 1.12 from their centre (the cylinder's rim), planes 7.1.
    float bound = scale * (r->mesh == PrimitiveType::Plane ? 7.1f : 1.12f);
    bool inside = true;
    // Rejects a sphere that lies wholly behind one plane. One just outside a corner of the view
    // may pass, which costs a draw but loses nothing visible.
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -bound) inside = false;
    if (!inside) {
      ++stats_.culled;
      continue;
    }
    // Measured along the view axis. The test for a positive distance below keeps centres beside or
    // behind the eye out of the division.
    float distance = glm::dot(centre - eye, forward);
    bool coarse = distance > 0 && r->mesh != PrimitiveType::Plane &&
                  scale * pixelsPerUnit / distance < kCoarseBelowPixels;
    auto& bucket = buckets_[size_t(r->mesh) + (coarse ? kPrimitiveCount : 0)];
    const float* m = glm::value_ptr(model);
    // Matrix, colour, rim: the order in which attributes 2 to 7 read them.
    bucket.insert(bucket.end(), m, m + 16);
    Push(bucket, r->GetColor(Renderer::kColorId).ToVec4());
    Push(bucket, r->GetColor(Renderer::kRimColorId).ToVec4());
    if (r->castShadow) {
      glm::vec3 p = centre;
      float height = p.y - floorY;
      // The mesh itself is already in its bucket, so this skips the shadow alone.
      if (height < -0.05f) continue;  // below the floor: nothing to shade
      float radius = std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2])));
      // Higher objects get a fainter, slightly wider shadow. On the floor fade is 1 and the radius
      // factor 0.75; at height 3 they are 0.5 and 0.825; from 4.8 up fade stays at 0.2.
      float fade = std::clamp(1 - height / 6, 0.2f, 1.0f);
      // Lifted by 0.01 so the disc does not fight the floor for the same depth.
      Push(discData_, {p.x, floorY + 0.01f, p.z, radius * 0.75f * (1.2f - 0.2f * fade)});
      Push(discData_, {0, 0, 0, strength * fade});
    }
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Meshes wind counter-clockwise seen from outside; the flip from the left-handed world
  // to GL's view space mirrors that, so front faces arrive clockwise.
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);

  scratch_.clear();
  // Joined in mesh order, so one upload serves all draws and each bucket is a contiguous range.
  for (auto& b : buckets_) scratch_.insert(scratch_.end(), b.begin(), b.end());
  if (!scratch_.empty()) {
    Upload(instances_, scratch_);
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(meshUniforms_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glm::vec3 dir = light ? light->direction() : glm::vec3(0.3f, -1, 0.4f);
    // The shader uses the direction in a dot product as it stands, so it must have unit length.
    dir = glm::normalize(dir);
    Color lc = light ? light->color : Color::White();
    float li = light ? light->intensity : 1;
    Color amb = camera.ambientColor;
    glUniform3f(meshUniforms_.lightDir, dir.x, dir.y, dir.z);
    glUniform3f(meshUniforms_.lightColor, lc.r * li, lc.g * li, lc.b * li);
    glUniform3f(meshUniforms_.ambient, amb.r, amb.g, amb.b);
    glUniform3f(meshUniforms_.eye, eye.x, eye.y, eye.z);
    // Counts instances already drawn. After a bucket of 2, the next one starts at float 2 * 24 =
    // 48.
    size_t first = 0;
    for (int i = 0; i < kMeshCount; ++i) {
      size_t count = buckets_[i].size() / kMeshInstanceFloats;
      if (count == 0) continue;
      const Mesh& mesh = meshes_[i];
      glBindVertexArray(mesh.vao);
      // Attribute pointers capture the buffer bound at the time of the call. Instanced draws at
      // this GL level have no starting instance, so the bucket's start goes into the pointer
      // offsets.
      glBindBuffer(GL_ARRAY_BUFFER, instances_.vbo);
      const GLsizei stride = kMeshInstanceFloats * sizeof(float);
      for (int a = 0; a < 6; ++a)
        glVertexAttribPointer(
            2 + a, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>((first * kMeshInstanceFloats + size_t(a) * 4) * sizeof(float)));
      // Flat meshes are seen from both sides.
      auto type = PrimitiveType(i % kPrimitiveCount);
      if (type == PrimitiveType::Plane || type == PrimitiveType::Quad)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                              GLsizei(count));
      ++stats_.drawCalls;
      stats_.meshInstances += int(count);
      first += count;
    }
  }
  // Off again for the flat discs, which should show from either side.
  glDisable(GL_CULL_FACE);
}

// Draws a range of the discs already uploaded to discs_ and returns how many. The two axes span
// the plane the discs lie in.
int GpuRenderer::DrawDiscs(size_t first, size_t count, const glm::mat4& viewProj,
                           const glm::vec3& axisU, const glm::vec3& axisV) {
  if (count == 0) return 0;
  // Blended over the opaque pass, tested against it but leaving depth alone.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(discProgram_);
  glUniformMatrix4fv(discUniforms_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3f(discUniforms_.axisU, axisU.x, axisU.y, axisU.z);
  glUniform3f(discUniforms_.axisV, axisV.x, axisV.y, axisV.z);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, discs_.vbo);
  for (int a = 1; a <= 2; ++a)
    glVertexAttribPointer(
        a, 4, GL_FLOAT, GL_FALSE, kPointFloats * sizeof(float),
        reinterpret_cast<void*>((first * kPointFloats + size_t(a - 1) * 4) * sizeof(float)));
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(count));
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  return int(count);
}

// Draws labels first and the overlay over them, in list order, with y counted down from the top.
void GpuRenderer::Draw2D(const DrawList2D& labels, const DrawList2D* overlay, int width,
                         int height) {
  // Every quad of the frame goes up in one upload; then one draw per run of quads that
  // share a texture and a clip rectangle.
  scratch_.clear();
  batches_.clear();
  auto add = [&](const DrawList2D& list) {
    for (const Quad2D& q : list.quads) {
      // Dropped before batching, so an invisible quad does not split a run.
      if (q.color.a <= 0) continue;  // nothing to see
      // Compared with the last batch alone, because blending depends on draw order. White, White,
      // Font, White gives three batches of 12, 6 and 6 vertices.
      bool same = !batches_.empty() && batches_.back().texture == q.texture &&
                  batches_.back().clipMin == q.clipMin && batches_.back().clipMax == q.clipMax;
      // There are 12 floats to a vertex, so the division gives the index of the batch's first
      // vertex.
      if (!same) batches_.push_back({scratch_.size() / 12, 0, q.texture, q.clipMin, q.clipMax});
      float radial = q.fillRadial ? 1.0f : 0.0f;
      auto vertex = [&](float u, float v) {
        glm::vec2 p = glm::mix(q.min, q.max, glm::vec2(u, v));
        glm::vec2 uv = glm::mix(q.uvMin, q.uvMax, glm::vec2(u, v));
        scratch_.insert(scratch_.end(), {p.x, p.y, uv.x, uv.y, q.color.r, q.color.g, q.color.b,
                                         q.color.a, u, v, radial, q.fillAmount});
      };
      // Two triangles per quad. Their winding does not matter, as culling is off.
      vertex(0, 0), vertex(1, 0), vertex(1, 1), vertex(0, 0), vertex(1, 1), vertex(0, 1);
      batches_.back().vertices += 6;
    }
  };
  add(labels);
  if (overlay) add(*overlay);
  if (batches_.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(uiUniforms_.screen, float(width), float(height));
  glUniform1i(uiUniforms_.tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  Upload(ui_, scratch_);
  for (const Batch2D& b : batches_) {
    // An empty rectangle means no clipping. With a height of 720, a clip from y 100 to 300 becomes
    // a scissor starting at 420 with height 200.
    bool clipped = b.clipMax.x > b.clipMin.x && b.clipMax.y > b.clipMin.y;
    if (clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Clip rectangles are y-down; GL's scissor counts from the bottom.
      glScissor(int(b.clipMin.x), int(float(height) - b.clipMax.y), int(b.clipMax.x - b.clipMin.x),
                int(b.clipMax.y - b.clipMin.y));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    auto t = size_t(b.texture);
    glBindTexture(GL_TEXTURE_2D, textures_[t]);
    // A one-channel bitmap holds coverage in red, which the shader then uses as alpha over white.
    glUniform1i(uiUniforms_.alphaOnly, textureChannels_[t] == 1 ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.vertices));
    ++stats_.drawCalls;
    stats_.quads2D += int(b.vertices / 6);
  }
  // Left on, the last rectangle would also cut whatever is drawn next.
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
