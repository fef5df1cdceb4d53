/*
 * Keeps two square pictures that are drawn off screen and then read as textures, one of depth
 * alone and one of a single colour channel with smaller copies. Begin makes the texture and its
 * framebuffer anew when the size asked for differs from the one held, then binds, sets the
 * viewport and clears, so that drawing can follow at once. The coverage map needs Finish after
 * that drawing, as its smaller copies are made there. The map's framebuffer and viewport stay set
 * afterwards, so the caller binds the next target itself.
 */
#include "backend/desktop/GlRendererMaps.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace desktop {

DepthMap::~DepthMap() {
    Release();
}

// The size goes back to 0 together with the names, so a later Begin with a real size makes
// everything anew. The GL context has to be current, also when the destructor calls this.
void DepthMap::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    size_ = 0;
}

bool DepthMap::Begin(int size) {
    if (size <= 0) {
        Release();
        return false;
    }
    if (size != size_) {
        Release();
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Sixteen bits of depth are enough for the sun's view of a level (a few hundred units deep)
        // and half the memory and reading of more.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        // Compared as it is read, with the four neighbours blended: soft-edged shadows in one read.
        const GLint filter = GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With these two settings a read gives 1 where the asked depth is not beyond the stored
        // one and 0 where it is, which is what a sampler2DShadow in the shaders expects.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        // There is no colour attachment, so drawing and reading colour are switched off; the
        // default would name one that is missing and leave the framebuffer incomplete.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Release();
            return false;
        }
        // Kept only once the framebuffer is complete: after a failure the size is 0 and the next
        // call tries again.
        size_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    // A clear obeys the depth mask, so a pass that left depth writes off would otherwise keep the
    // old depths here.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    return true;
}

CoverageMap::~CoverageMap() {
    Release();
}

void CoverageMap::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    size_ = 0;
}

void CoverageMap::Begin(int size) {
    if (size != size_) {
        Release();
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        int levels = 0;
        // The chain runs down to one texel, or the mipmapped filter below would find the texture
        // incomplete: a size of 256 gives nine levels, 256, 128 and so on to 1.
        for (int s = size; s > 0; s >>= 1) {
            glTexImage2D(GL_TEXTURE_2D, levels++, GL_R8, s, s, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        size_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Fills the levels below the drawn one. The sea's vertex shader fetches level 2, where a texel
// stands for 4 by 4 of the drawn ones.
void CoverageMap::Finish() {
    glBindTexture(GL_TEXTURE_2D, texture_);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace desktop
