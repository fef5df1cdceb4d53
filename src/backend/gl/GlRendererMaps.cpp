#include "backend/gl/GlRendererMaps.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "backend/gl/GlRendererShaders.h"

namespace desktop {

DepthMap::~DepthMap() {
    Release();
}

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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Release();
            return false;
        }
        size_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    return true;
}

CoverageMap::~CoverageMap() {
    Release();
}

void CoverageMap::Release() {
    if (blurProgram_) glDeleteProgram(blurProgram_);
    if (blurArray_) glDeleteVertexArrays(1, &blurArray_);
    if (blurFramebuffer_) glDeleteFramebuffers(1, &blurFramebuffer_);
    if (blurred_) glDeleteTextures(1, &blurred_);
    blurProgram_ = blurArray_ = blurFramebuffer_ = blurred_ = 0;
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    size_ = 0;
}

namespace {
unsigned NewMap(int size) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}
}  // namespace

void CoverageMap::Begin(int size) {
    if (size != size_) {
        Release();
        // The drawn map, and the sea's blurred copy of it (a texture of its own: no picture is read
        // while it is drawn into, which a browser would refuse).
        texture_ = NewMap(size);
        blurred_ = NewMap(std::max(1, size / kShrink));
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

namespace {

// The sea's copy of the map, made in one pass over the drawn one: each texel the mean of four means of
// 2 x 2 texels, each kept to eight bits as a copy of half the size would keep it. (The driver's own
// mipmap making compiles programs of its own the first time, tens of milliseconds of a software
// rasteriser's start, and makes every copy down to one texel.)
#ifdef __EMSCRIPTEN__
constexpr const char* kVersion = "#version 300 es\nprecision highp float;\nprecision highp sampler2D;\n";
#else
constexpr const char* kVersion = "#version 330 core\n";
#endif
constexpr const char* kBlurVertex = R"(
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";
constexpr const char* kBlurFragment = R"(
uniform sampler2D uMap;
out vec4 fragColor;
float Quarter(ivec2 q) {
    float a = texelFetch(uMap, q, 0).r + texelFetch(uMap, q + ivec2(1, 0), 0).r +
              texelFetch(uMap, q + ivec2(0, 1), 0).r + texelFetch(uMap, q + ivec2(1, 1), 0).r;
    return floor(a * 0.25 * 255.0 + 0.5) / 255.0;
}
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy) * 4;
    float sum = Quarter(p) + Quarter(p + ivec2(2, 0)) + Quarter(p + ivec2(0, 2)) + Quarter(p + ivec2(2, 2));
    fragColor = vec4(sum * 0.25, 0.0, 0.0, 1.0);
}
)";

unsigned LinkBlur() {
    return LinkSources(std::string(kVersion) + kBlurVertex, std::string(kVersion) + kBlurFragment,
                       "sea's blur");
}

}  // namespace

void CoverageMap::Finish() {
    if (!blurProgram_) {
        blurProgram_ = LinkBlur();
        glGenVertexArrays(1, &blurArray_);
        glGenFramebuffers(1, &blurFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, blurFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurred_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, blurFramebuffer_);
    glViewport(0, 0, std::max(1, size_ / kShrink), std::max(1, size_ / kShrink));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUseProgram(blurProgram_);
    glBindVertexArray(blurArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace desktop
