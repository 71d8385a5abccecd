/*
 * Keeps up to three framebuffers of one size: a multisampled one to draw into, a plain one that is
 * shown and read, and a colour-only copy of the finished 3D view. Ensure has to come first. A
 * frame then runs Bind, draw, Resolve, BindResolved for the interface, and Present or ReadPixels.
 * SaveScene belongs between the resolve and the interface, and RestoreScene can later stand in for
 * drawing and resolving. The methods that copy or read leave framebuffer 0 bound, so bind again
 * before drawing.
 */
#include "platform/desktop/render/render_target.h"

#include <algorithm>

namespace hg::desktop {

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Release() {
    // Nothing made, nothing to free (and maybe no context to free it in).
    if (!fbo_ && !msFbo_) return;
    // Names that are still zero may stay in the arrays, since GL ignores them. The saved scene
    // goes too, so SaveScene makes it anew at the new size.
    GLuint fbos[3] = {msFbo_, fbo_, sceneFbo_};
    GLuint rbs[5] = {msColor_, msDepth_, color_, depth_, sceneColor_};
    glDeleteFramebuffers(3, fbos);
    glDeleteRenderbuffers(5, rbs);
    msFbo_ = msColor_ = msDepth_ = fbo_ = color_ = depth_ = sceneFbo_ = sceneColor_ = 0;
}

void RenderTarget::Ensure(int width, int height, int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The count is settled before it is compared with samples_. Otherwise asking for 16 where the
    // driver allows 8 would rebuild the buffers on each call. One sample smooths nothing and
    // counts as 0.
    if (samples > maxSamples) samples = maxSamples;
    if (samples < 2) samples = 0;
    if (width == width_ && height == height_ && samples == samples_) return;
    Release();
    width_ = width, height_ = height, samples_ = samples;
    auto make = [&](GLuint& fbo, GLuint& color, GLuint& depth, int n) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    };
    // With 0 samples the multisample storage call makes ordinary storage, so one lambda serves
    // both buffers.
    make(fbo_, color_, depth_, 0);
    if (samples_ > 0) make(msFbo_, msColor_, msDepth_, samples_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::BindResolved() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::Resolve() {
    // Without multisampling Bind already drew into fbo_. Otherwise the blit replaces all of its
    // colour, which is why the interface has to come after it. Depth is not carried over.
    if (!msFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::SaveScene() {
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Needs a SaveScene since the buffers were last rebuilt: with sceneFbo_ at zero the blit would
// read the window instead.
void RenderTarget::RestoreScene() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::Present(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Same size: a plain copy (much cheaper than filtering on a software renderer).
    const GLenum filter = windowWidth == width_ && windowHeight == height_ ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> RenderTarget::ReadPixels() const {
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // GL pads rows to this alignment; 1 keeps each at exactly width times 4 bytes, as the vector
    // was sized.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<uint8_t> topDown(bottomUp.size());
    // GL returns the bottom row first. With a height of 3, output row 0 comes from row 2, and row
    // 2 from row 0.
    for (size_t y = 0; y < static_cast<size_t>(height_); ++y)
        std::copy_n(
            bottomUp.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(height_) - 1 - y) * row), row,
            topDown.begin() + static_cast<std::ptrdiff_t>(y * row));
    // The picture is opaque whatever the blending left in alpha.
    for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    return topDown;
}

}  // namespace hg::desktop
