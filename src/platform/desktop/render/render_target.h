#pragma once
// The frame is drawn into an offscreen target (multisampled at the higher quality levels), then
// resolved: into the window, or read back for a picture.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/render/gl.h"
#include "platform/desktop/render/png.h"

namespace hg::desktop {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size or the sample count changed.
    void Ensure(int width, int height, int samples);
    // The buffer the 3D view is drawn into (multisampled when asked).
    void Bind() const;
    // Resolves the samples into the plain buffer that is shown and read.
    void Resolve();
    // The plain buffer: the interface is drawn here after the resolve (it smooths its own edges).
    void BindResolved() const;
    void Present(int windowWidth, int windowHeight) const;
    // Keeps a copy of the resolved 3D view, and puts it back, so that an unchanged view under a
    // changed interface is not drawn again.
    void SaveScene();
    void RestoreScene() const;
    // The resolved picture, rows from the top, 4 bytes a pixel.
    std::vector<uint8_t> ReadPixels() const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void Release();
    int width_ = 0, height_ = 0, samples_ = -1;
    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    GLuint sceneFbo_ = 0, sceneColor_ = 0;
};

}  // namespace hg::desktop
