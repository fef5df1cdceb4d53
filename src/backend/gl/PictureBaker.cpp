#include "backend/gl/PictureBaker.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {
// Smoothed edges reach a unit beyond a shape, line widths half their width: room round the box.
constexpr int kMargin = 3;
// Frames a texture is kept without being shown (two seconds at 60 a second).
constexpr uint64_t kKeptFrames = 120;

// The texture holds colour already multiplied by its coverage (what drawing over a clear texture with
// the widgets' blending leaves): it goes onto the frame as such.
void PremultipliedBlending(const ImDrawList*, const ImDrawCmd*) {
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Release(unsigned& texture, unsigned& framebuffer) {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (texture) glDeleteTextures(1, &texture);
    texture = framebuffer = 0;
}
}  // namespace

PictureBaker::~PictureBaker() {
    for (Baked& b : baked_) Release(b.texture, b.framebuffer);
}

void PictureBaker::NextFrame() {
    ++frame_;
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (it->shownIn + kKeptFrames < frame_) {
            Release(it->texture, it->framebuffer);
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
}

bool PictureBaker::Bake(Baked& baked, ImVec2 scale, const Shapes& shapes) {
    GLint previousTexture = 0, previousFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    if (!baked.texture) {
        glGenTextures(1, &baked.texture);
        glBindTexture(GL_TEXTURE_2D, baked.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, baked.width, baked.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Shown texel for pixel, on the pixel grid it was drawn on.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glGenFramebuffers(1, &baked.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, baked.framebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, baked.texture, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, baked.framebuffer);
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);

        // The shapes are laid out in the widgets' units as the frame lays them out, then put on the
        // texture's pixels as the frame would put them on its own.
        ImDrawList list(ImGui::GetDrawListSharedData());
        list._ResetForNewFrame();
        list.Flags = baked.flags;
        list.PushClipRect(ImVec2(-1e6f, -1e6f), ImVec2(1e6f, 1e6f));
        list.PushTextureID(ImGui::GetIO().Fonts->TexID);
        shapes(list);
        const ImVec2 origin(static_cast<float>(baked.x), static_cast<float>(baked.y));
        for (ImDrawVert& v : list.VtxBuffer)
            v.pos = ImVec2(v.pos.x * scale.x - origin.x, v.pos.y * scale.y - origin.y);
        for (ImDrawCmd& cmd : list.CmdBuffer)
            cmd.ClipRect = ImVec4(0, 0, static_cast<float>(baked.width), static_cast<float>(baked.height));
        ImDrawList* lists[] = {&list};
        ImDrawData data;
        data.Valid = true;
        data.CmdLists = lists;
        data.CmdListsCount = 1;
        data.TotalVtxCount = list.VtxBuffer.Size;
        data.TotalIdxCount = list.IdxBuffer.Size;
        data.DisplayPos = ImVec2(0, 0);
        data.DisplaySize = ImVec2(static_cast<float>(baked.width), static_cast<float>(baked.height));
        data.FramebufferScale = ImVec2(1, 1);
        ImGui_ImplOpenGL3_RenderDrawData(&data);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        ++bakes_;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    return complete;
}

void PictureBaker::Draw(ImDrawList& list, const engine::Picture& picture, ImVec2 boxMin, ImVec2 boxMax,
                        ImVec2 scale, uint32_t look, const Shapes& shapes) {
    const float x0 = boxMin.x * scale.x, y0 = boxMin.y * scale.y;
    const float x1 = boxMax.x * scale.x, y1 = boxMax.y * scale.y;
    const int width = static_cast<int>(std::ceil(x1) - std::floor(x0)) + 2 * kMargin;
    const int height = static_cast<int>(std::ceil(y1) - std::floor(y0)) + 2 * kMargin;
    if (!baking_ || width <= 2 * kMargin || height <= 2 * kMargin || width > 4096 || height > 4096) {
        shapes(list);
        return;
    }
    const int x = static_cast<int>(std::floor(x0)) - kMargin, y = static_cast<int>(std::floor(y0)) - kMargin;
    const int fractionX = static_cast<int>(std::lround((x0 - std::floor(x0)) * 64));
    const int fractionY = static_cast<int>(std::lround((y0 - std::floor(y0)) * 64));
    auto same = [&](const Baked& b) {
        return b.picture == &picture && b.width == width && b.height == height && b.fractionX == fractionX &&
               b.fractionY == fractionY && b.look == look && b.flags == list.Flags;
    };
    auto found = std::find_if(baked_.begin(), baked_.end(), same);
    if (found == baked_.end()) {
        // A texture of that size that nothing showed in the last frame is drawn over (a picture
        // sliding in takes one texture, not one a frame); else a new one.
        found = std::find_if(baked_.begin(), baked_.end(), [&](const Baked& b) {
            return b.width == width && b.height == height && b.shownIn + 1 < frame_;
        });
        if (found == baked_.end()) {
            baked_.emplace_back();
            found = baked_.end() - 1;
            found->width = width;
            found->height = height;
        }
        found->picture = &picture;
        found->fractionX = fractionX;
        found->fractionY = fractionY;
        found->look = look;
        found->flags = list.Flags;
        found->x = x;
        found->y = y;
        if (!Bake(*found, scale, shapes)) {
            Release(found->texture, found->framebuffer);
            baked_.erase(found);
            shapes(list);
            return;
        }
    }
    found->shownIn = frame_;
    // The shapes' pixels sit where the picture is now: whole pixels from where it was drawn.
    const ImVec2 from(static_cast<float>(x) / scale.x, static_cast<float>(y) / scale.y);
    const ImVec2 to(static_cast<float>(x + width) / scale.x, static_cast<float>(y + height) / scale.y);
    list.AddCallback(PremultipliedBlending, nullptr);
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(found->texture)), from, to,
                  ImVec2(0, 1), ImVec2(1, 0));
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

}  // namespace desktop
