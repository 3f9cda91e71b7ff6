/*
 * Draws one frame of a world into a temporary framebuffer, reads the pixels back and can save them
 * as a PNG. Capture chains Render and WritePng, and an empty pixel list is the sign of failure
 * between them. Render borrows the render system's attached context or makes a hidden window for
 * one; at the end the GL objects, the context and the window are given up in that order.
 */
#include "engine/render/Screenshot.h"

#include <cstring>
#include <memory>

#include "engine/platform/Window.h"
#include "engine/render/GL.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

// The single-header writer is built here, private to this file, and not held to our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

std::vector<uint8_t> Screenshot::Render(World& world, int width, int height, std::string& error) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384) {
    error = "screenshot size " + std::to_string(width) + "x" + std::to_string(height) +
            " is out of range";
    return {};
  }
  RenderSystem& rs = world.System<RenderSystem>();
  std::unique_ptr<Window> window;
  // Remembered before attaching, so that only a context made here is detached at the end.
  bool ownContext = !rs.attached();
  if (ownContext) {
    Window::Options o;
    o.hidden = true;
    o.vsync = false;
    o.width = width;
    o.height = height;
    // The window lives until this function returns, so its context outlasts the detach at the end.
    // A failure here returns before any framebuffer exists.
    window = Window::Create(o, error);
    if (!window) return {};
    if (!rs.AttachContext(error)) return {};
  }

  GLuint fbo = 0, rb[2] = {};
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(2, rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);

  std::vector<uint8_t> pixels;
  // An incomplete framebuffer skips the drawing but still goes through the cleanup below, and
  // pixels stays empty.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "cannot create an offscreen framebuffer of " + std::to_string(width) + "x" +
            std::to_string(height);
  } else {
    // Projection and labels follow the target's size for this frame only.
    int oldW = Screen::width(), oldH = Screen::height();
    rs.SetTargetSize(width, height);
    rs.Render();
    pixels.resize(size_t(width) * size_t(height) * 4);
    // Rows come back without padding, so row y starts at y * width * 4, as the flip below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    rs.SetTargetSize(oldW, oldH);
    // GL rows run bottom up; images run top down.
    size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle: of 5 rows, 0 trades with 4 and 1 with 3, while
    // row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
      uint8_t* a = pixels.data() + size_t(y) * row;
      uint8_t* b = pixels.data() + size_t(height - 1 - y) * row;
      std::memcpy(tmp.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // opaque image
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(2, rb);
  glDeleteFramebuffers(1, &fbo);
  if (ownContext) rs.DetachContext();
  return pixels;
}

bool Screenshot::Capture(World& world, const std::string& path, int width, int height,
                         std::string& error) {
  std::vector<uint8_t> pixels = Render(world, width, height, error);
  return !pixels.empty() && WritePng(path, width, height, pixels, error);
}

bool Screenshot::WritePng(const std::string& path, int width, int height,
                          const std::vector<uint8_t>& rgba, std::string& error) {
  // rgba must hold width * height * 4 bytes, as the stride of width * 4 promises the writer, which
  // returns 0 on failure.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write the picture to " + path;
    return false;
  }
  return true;
}

}  // namespace engine
