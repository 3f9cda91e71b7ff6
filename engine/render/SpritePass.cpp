/*
 * Draws each visible sprite as two triangles in its own draw call, with corners moved to world
 * space on the CPU and one small vertex buffer rewritten every time. Init must run first, in a
 * current GL context; until then Draw returns 0. Draw drops the GL textures of freed pictures,
 * sets up blending and depth testing, then for each sprite lets Bind find or refresh its texture.
 * The uploads map carries those textures from frame to frame.
 */
#include "engine/render/SpritePass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GL.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace engine {

const char* const SpritePass::kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPos, 1.0);
})";

// Discarded pixels write no depth either, so the clear parts of a sprite do not hide what is drawn
// later behind them.
const char* const SpritePass::kFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv) * uTint;
  if (c.a < 0.01) discard;
  fragColor = c;
})";

void SpritePass::Init(uint32_t program) {
  program_ = program;
  viewProj_ = glGetUniformLocation(program, "uViewProj");
  tex_ = glGetUniformLocation(program, "uTex");
  tint_ = glGetUniformLocation(program, "uTint");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Room for one sprite: 6 vertices of 5 floats, three for position and two for texture
  // coordinates.
  glBufferData(GL_ARRAY_BUFFER, 6 * 5 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
}

// Deletes the program given to Init as well, so the GL context must still be current here.
SpritePass::~SpritePass() {
  for (auto& [key, u] : uploads_) glDeleteTextures(1, &u.name);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

void SpritePass::Forget() {
  for (auto it = uploads_.begin(); it != uploads_.end();) {
    if (it->second.texture.expired()) {
      glDeleteTextures(1, &it->second.name);
      it = uploads_.erase(it);
    } else {
      ++it;
    }
  }
}

uint32_t SpritePass::Bind(const std::shared_ptr<Texture>& texture) {
  // The map is keyed by address, and a weak pointer tells whether the entry still belongs to the
  // same picture without keeping it alive.
  Upload& u = uploads_[texture.get()];
  if (u.texture.lock() != texture) {  // a new texture, perhaps at a freed one's address
    if (u.name) glDeleteTextures(1, &u.name);
    u = Upload{texture, 0, 0};
  }
  if (!u.name) {
    glGenTextures(1, &u.name);
    glBindTexture(GL_TEXTURE_2D, u.name);
    // The default minifying filter needs mipmaps, which are not uploaded here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, u.name);
  // A new entry has version 0 and textures start at 1, so the first call uploads; afterwards it
  // takes an Apply to cause another upload.
  if (u.version != texture->version()) {
    const auto& pixels = texture->GetPixels();
    bytes_.resize(pixels.size() * 4);
    // Clamping comes first so the byte cannot wrap: 1.5 becomes 255, and 0.5 gives 127.5, rounded
    // to 128.
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (size_t i = 0; i < pixels.size(); ++i) {
      bytes_[i * 4 + 0] = byte(pixels[i].r);
      bytes_[i * 4 + 1] = byte(pixels[i].g);
      bytes_[i * 4 + 2] = byte(pixels[i].b);
      bytes_[i * 4 + 3] = byte(pixels[i].a);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, bytes_.data());
    u.version = texture->version();
  }
  return u.name;
}

int SpritePass::Draw(World& world, const glm::mat4& viewProj) {
  auto* renderers = world.FindSystem<SpriteRenderers>();
  if (!program_ || !renderers || renderers->list.empty()) return 0;
  Forget();
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  // A sprite can be seen from behind or mirrored by a negative scale, so both windings are drawn.
  glDisable(GL_CULL_FACE);
  int drawn = 0;
  for (SpriteRenderer* r : renderers->list) {
    const Sprite& s = r->sprite;
    if (!r->visible || !s.texture || s.rect.z <= 0 || s.rect.w <= 0) continue;
    const glm::mat4 model = r->transform()->localToWorld();
    const glm::vec2 size = s.size();
    // A 256 pixel side at 32 pixels per unit is 8 units; with pivot 0.5 it runs from -4 to 4
    // around the object.
    const glm::vec2 lo = -s.pivot * size, hi = (1.0f - s.pivot) * size;
    const glm::vec2 tw(s.texture->width(), s.texture->height());
    const glm::vec2 uv0 = glm::vec2(s.rect.x, s.rect.y) / tw;
    const glm::vec2 uv1 = glm::vec2(s.rect.x + s.rect.z, s.rect.y + s.rect.w) / tw;
    auto corner = [&](float x, float y, float u, float v, float* out) {
      const glm::vec4 p = model * glm::vec4(x, y, 0, 1);
      out[0] = p.x, out[1] = p.y, out[2] = p.z, out[3] = u, out[4] = v;
    };
    float quad[30];
    corner(lo.x, lo.y, uv0.x, uv0.y, quad);
    corner(hi.x, lo.y, uv1.x, uv0.y, quad + 5);
    corner(hi.x, hi.y, uv1.x, uv1.y, quad + 10);
    corner(lo.x, lo.y, uv0.x, uv0.y, quad + 15);
    corner(hi.x, hi.y, uv1.x, uv1.y, quad + 20);
    corner(lo.x, hi.y, uv0.x, uv1.y, quad + 25);
    Bind(s.texture);
    const Color tint = r->GetColor();
    glUniform4f(tint_, tint.r, tint.g, tint.b, tint.a);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++drawn;
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return drawn;
}

}  // namespace engine
