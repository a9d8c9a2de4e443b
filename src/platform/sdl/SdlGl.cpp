#include "platform/sdl/SdlGl.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "platform/sdl/SdlInternal.h"
#include "platform/KitSystem.h"

namespace sdl_gl {

namespace {

const char* const VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColour;
uniform vec2 uFrameSize;
out vec4 vColour;
void main() {
    vec2 ndc = aPos / uFrameSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    vColour = aColour;
}
)";

const char* const FRAGMENT_SHADER = R"(#version 330 core
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

struct Renderer {
    GLuint program = 0;
    GLint frameSizeUniform = -1;
    GLuint vao = 0, vbo = 0;
    GLuint frameTexture = 0, frameBuffer = 0;
    int frameWidth = 0, frameHeight = 0;
    bool readBack = false;
    std::vector<uint32_t> presented;
    int presentedWidth = 0, presentedHeight = 0;
};
Renderer g_R;

GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        KitLog(std::string("shader compile failed: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool BuildProgram() {
    GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    g_R.program = glCreateProgram();
    glAttachShader(g_R.program, vs);
    glAttachShader(g_R.program, fs);
    glLinkProgram(g_R.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(g_R.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(g_R.program, sizeof log, nullptr, log);
        KitLog(std::string("shader link failed: ") + log);
        return false;
    }
    g_R.frameSizeUniform = glGetUniformLocation(g_R.program, "uFrameSize");
    return true;
}

void DeleteFrame() {
    if (g_R.frameBuffer) glDeleteFramebuffers(1, &g_R.frameBuffer);
    if (g_R.frameTexture) glDeleteTextures(1, &g_R.frameTexture);
    g_R.frameBuffer = g_R.frameTexture = 0;
}

bool MakeFrame(int width, int height) {
    DeleteFrame();
    glGenTextures(1, &g_R.frameTexture);
    glBindTexture(GL_TEXTURE_2D, g_R.frameTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &g_R.frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, g_R.frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_R.frameTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        KitLog("the frame buffer of " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
        DeleteFrame();
        return false;
    }
    g_R.frameWidth = width;
    g_R.frameHeight = height;
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

}  // namespace

stFit FitFrame(int fw, int fh, int dw, int dh) {
    if (fw <= 0 || fh <= 0 || dw <= 0 || dh <= 0) return {0, 0, 0, 0};
    if (fw == dw && fh == dh) return {0, 0, fw, fh};
    const double scale = std::min(static_cast<double>(dw) / fw, static_cast<double>(dh) / fh);
    const int w = std::min(dw, static_cast<int>(fw * scale + 0.5));
    const int h = std::min(dh, static_cast<int>(fh * scale + 0.5));
    return {(dw - w) / 2, (dh - h) / 2, w, h};
}

bool Init(int frameWidth, int frameHeight) {
    if (!BuildProgram()) return false;
    glGenVertexArrays(1, &g_R.vao);
    glGenBuffers(1, &g_R.vbo);
    glBindVertexArray(g_R.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g_R.vbo);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(stVertex), reinterpret_cast<void*>(offsetof(stVertex, x)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(stVertex), reinterpret_cast<void*>(offsetof(stVertex, r)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    return MakeFrame(frameWidth, frameHeight);
}

void Shutdown() {
    DeleteFrame();
    if (g_R.vbo) glDeleteBuffers(1, &g_R.vbo);
    if (g_R.vao) glDeleteVertexArrays(1, &g_R.vao);
    if (g_R.program) glDeleteProgram(g_R.program);
    g_R = Renderer();
}

bool ResizeFrame(int frameWidth, int frameHeight) {
    if (frameWidth == g_R.frameWidth && frameHeight == g_R.frameHeight) return true;
    return MakeFrame(frameWidth, frameHeight);
}

void FrameSize(int& width, int& height) {
    width = g_R.frameWidth;
    height = g_R.frameHeight;
}

void Clear(const stKitRect* rect, int red, int green, int blue) {
    glBindFramebuffer(GL_FRAMEBUFFER, g_R.frameBuffer);
    glViewport(0, 0, g_R.frameWidth, g_R.frameHeight);
    if (rect) {
        const int left = std::clamp(std::min(rect->left, rect->right), 0, g_R.frameWidth);
        const int right = std::clamp(std::max(rect->left, rect->right), 0, g_R.frameWidth);
        const int top = std::clamp(std::min(rect->top, rect->bottom), 0, g_R.frameHeight);
        const int bottom = std::clamp(std::max(rect->top, rect->bottom), 0, g_R.frameHeight);
        if (left == right || top == bottom) return;
        glEnable(GL_SCISSOR_TEST);
        glScissor(left, g_R.frameHeight - bottom, right - left, bottom - top);
    }
    glClearColor((red & 255) / 255.0f, (green & 255) / 255.0f, (blue & 255) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void SetBlend(int mode) {
    if (mode == 0) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }
}

void DrawTriangles(const stVertex* vertices, int count) {
    if (count <= 0 || !g_R.program) return;
    glBindFramebuffer(GL_FRAMEBUFFER, g_R.frameBuffer);
    glViewport(0, 0, g_R.frameWidth, g_R.frameHeight);
    glUseProgram(g_R.program);
    glUniform2f(g_R.frameSizeUniform, static_cast<float>(g_R.frameWidth), static_cast<float>(g_R.frameHeight));
    glBindVertexArray(g_R.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g_R.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(stVertex) * static_cast<size_t>(count)), vertices, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, count);
}

void Present(SDL_Window* window, bool smooth) {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    // The frame keeps its shape: a drawable of another shape (full screen on a desktop of
    // another aspect) gets black bars.
    const stFit fit = FitFrame(g_R.frameWidth, g_R.frameHeight, dw, dh);
    if (fit.w != dw || fit.h != dh) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (g_R.frameBuffer && fit.w > 0 && fit.h > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g_R.frameBuffer);
        const bool sameSize = fit.w == g_R.frameWidth && fit.h == g_R.frameHeight;
        glBlitFramebuffer(0, 0, g_R.frameWidth, g_R.frameHeight, fit.x, fit.y, fit.x + fit.w, fit.y + fit.h,
                          GL_COLOR_BUFFER_BIT, smooth && !sameSize ? GL_LINEAR : GL_NEAREST);
    }
    if (g_R.readBack && dw > 0 && dh > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        std::vector<uint32_t> rows(static_cast<size_t>(dw) * static_cast<size_t>(dh));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, dw, dh, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        g_R.presented.resize(rows.size());
        for (int y = 0; y < dh; ++y) {
            std::copy_n(rows.begin() + static_cast<ptrdiff_t>(y) * dw, dw,
                        g_R.presented.begin() + static_cast<ptrdiff_t>(dh - 1 - y) * dw);
        }
        g_R.presentedWidth = dw;
        g_R.presentedHeight = dh;
    }
    SDL_GL_SwapWindow(window);
    glBindFramebuffer(GL_FRAMEBUFFER, g_R.frameBuffer);
}

void EnableReadBack(bool on) { g_R.readBack = on; }

bool LastPresented(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (g_R.presented.empty()) return false;
    pixels = g_R.presented;
    width = g_R.presentedWidth;
    height = g_R.presentedHeight;
    return true;
}

}  // namespace sdl_gl
