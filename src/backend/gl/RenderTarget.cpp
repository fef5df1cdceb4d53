/*
 * Begin binds either the window's own framebuffer or an offscreen one, and Finish copies the
 * offscreen image to the window when there is one. Finish uses the sizes and sample count that the
 * last Begin stored, so it has to follow Begin in the frame. The images live across frames and are
 * rebuilt only when the drawn size or sample count changes.
 */
#include "backend/gl/RenderTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace desktop {

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Release() {
    if (drawFramebuffer_) glDeleteFramebuffers(1, &drawFramebuffer_);
    if (resolveFramebuffer_) glDeleteFramebuffers(1, &resolveFramebuffer_);
    if (drawColor_) glDeleteRenderbuffers(1, &drawColor_);
    if (drawDepth_) glDeleteRenderbuffers(1, &drawDepth_);
    if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
    // Zeroed names let a later Release, such as the destructor's, skip what is already deleted.
    drawFramebuffer_ = resolveFramebuffer_ = drawColor_ = drawDepth_ = resolveColor_ = 0;
}

void RenderTarget::Begin(int windowWidth, int windowHeight, engine::PixelSize scene, int samples) {
    // An image without width or height would leave the framebuffer incomplete. A 0 by 0 scene
    // becomes 1 by 1, which in a 0 by 0 window counts as another size and goes offscreen.
    const int w = std::max(1, scene.width), h = std::max(1, scene.height);
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    const bool offscreen = samples > 0 || w != windowWidth || h != windowHeight;
    if (!offscreen) {
        if (offscreen_) Release();
        offscreen_ = false;
        width_ = w;
        height_ = h;
        samples_ = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        return;
    }
    if (!offscreen_ || w != width_ || h != height_ || samples != samples_) {
        Release();
        glGenFramebuffers(1, &drawFramebuffer_);
        glGenRenderbuffers(1, &drawColor_);
        glGenRenderbuffers(1, &drawDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, drawColor_);
        // With 0 samples this gives plain single-sample storage, so one path serves both cases.
        // Colour and depth must have the same count for the framebuffer to be complete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, drawDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, drawDepth_);
        if (samples > 0) {
            // Multisampled pixels are resolved at the drawn size first; only then can they be scaled.
            glGenFramebuffers(1, &resolveFramebuffer_);
            glGenRenderbuffers(1, &resolveColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        offscreen_ = true;
        width_ = w;
        height_ = h;
        samples_ = samples;
    }
    // Creating the resolve framebuffer leaves that one bound, so the one to draw into is bound
    // here whether or not anything was rebuilt.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(0, 0, w, h);
}

void RenderTarget::Finish() {
    if (offscreen_) {
        unsigned source = drawFramebuffer_;
        if (samples_ > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
            glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolveFramebuffer_;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const bool scaled = width_ != windowWidth_ || height_ != windowHeight_;
        // Only colour is copied; the scene's depth stays behind. Linear filtering is for a real
        // change of size, such as 1280 by 720 into 1920 by 1080.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth_, windowHeight_, GL_COLOR_BUFFER_BIT,
                          scaled ? GL_LINEAR : GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth_, windowHeight_);
}

}  // namespace desktop
