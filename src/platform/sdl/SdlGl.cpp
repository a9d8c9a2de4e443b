#include "platform/sdl/SdlGl.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlTexture.h"
#include "platform/KitSystem.h"

namespace sdl_gl {

namespace {

const char* const VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColour;
layout(location = 3) in int aFlags;
uniform vec2 uFrameSize;
out vec2 vTexCoord;
out vec4 vColour;
flat out int vFlags;
void main() {
    vec2 ndc = aPos / uFrameSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColour = aColour;
    vFlags = aFlags;
}
)";

// One sampler, bilinear, and no branch. A nearest-neighbour vertex (VERTEX_NEAREST) moves
// its coordinate to the centre of the texel it falls in, where the bilinear filter answers
// that texel alone; so either filter shares a batch. uInvert 1 inverts the texel's colour;
// uPremultiply 1 premultiplies the colour by its alpha (for the blend equations that need
// it) and zeroes an additive vertex's alpha, so that one blend function
// (src + dst * (1 - alpha)) mixes alpha draws and adds additive ones in the same batch.
const char* const FRAGMENT_SHADER = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColour;
flat in int vFlags;
uniform sampler2D uTexture;
uniform float uInvert;
uniform float uPremultiply;
out vec4 fragColour;
void main() {
    float additive = float(vFlags & 1);
    float nearest = float((vFlags >> 1) & 1);
    vec2 size = vec2(textureSize(uTexture, 0));
    vec2 uv = mix(vTexCoord, (floor(vTexCoord * size) + 0.5) / size, nearest);
    vec4 texel = textureLod(uTexture, uv, 0.0);
    texel.rgb = mix(texel.rgb, vec3(1.0) - texel.rgb, uInvert);
    vec4 c = texel * vColour;
    c.a = clamp(c.a, 0.0, 1.0);
    c.rgb = mix(c.rgb, clamp(c.rgb, 0.0, 1.0) * c.a, uPremultiply);
    c.a *= 1.0 - uPremultiply * additive;
    fragColour = c;
}
)";

// Enough for several thousand sprites per call; a fuller queue is sent early.
constexpr size_t kMaxBatchVertices = 6 * 8192;

struct stBatchKey {
    int blendSetup = 0;  // BlendSetupOf(mode)
    unsigned texture = 0;
    bool operator==(const stBatchKey&) const = default;
};

struct Renderer {
    GLuint program = 0;
    GLint frameSizeUniform = -1, invertUniform = -1, premultiplyUniform = -1, textureUniform = -1;
    GLuint vao = 0, vbo = 0;
    GLuint whiteTexture = 0;
    GLuint sampler = 0;  // bilinear, clamped at the edges
    // The off-screen frame, only while the window's drawable differs from the frame (the
    // frame is then scaled into it at presenting); otherwise draws go straight to the back
    // buffer.
    GLuint frameTexture = 0, frameBuffer = 0;
    int frameWidth = 0, frameHeight = 0;
    stBatchKey pending;              // what the next triangles are drawn with
    stBatchKey queuedKey;            // what the queued triangles are drawn with
    std::vector<stVertex> queued;
    long drawCalls = 0;
    bool readBack = false;
    std::vector<uint32_t> presented;
    int presentedWidth = 0, presentedHeight = 0;
};
Renderer g_R;
stDrawState g_State;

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
    g_R.invertUniform = glGetUniformLocation(g_R.program, "uInvert");
    g_R.premultiplyUniform = glGetUniformLocation(g_R.program, "uPremultiply");
    g_R.textureUniform = glGetUniformLocation(g_R.program, "uTexture");
    return true;
}

void DeleteFrame() {
    if (g_R.frameBuffer) glDeleteFramebuffers(1, &g_R.frameBuffer);
    if (g_R.frameTexture) glDeleteTextures(1, &g_R.frameTexture);
    g_R.frameBuffer = g_R.frameTexture = 0;
}

bool MakeFrameBuffer() {
    DeleteFrame();
    glGenTextures(1, &g_R.frameTexture);
    glBindTexture(GL_TEXTURE_2D, g_R.frameTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g_R.frameWidth, g_R.frameHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &g_R.frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, g_R.frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_R.frameTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        KitLog("the frame buffer of " + std::to_string(g_R.frameWidth) + "x" + std::to_string(g_R.frameHeight) +
               " is incomplete");
        DeleteFrame();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

// Where the frame's draws go: the back buffer itself when the drawable is the frame's size,
// else the off-screen frame, made on the first need. False when that cannot be made.
bool ChooseTarget() {
    int dw = 0, dh = 0;
    if (SDL_Window* window = sdl_kit::Window()) SDL_GL_GetDrawableSize(window, &dw, &dh);
    const bool direct = dw == g_R.frameWidth && dh == g_R.frameHeight;
    if (direct) {
        DeleteFrame();
    } else if (!g_R.frameBuffer && !MakeFrameBuffer()) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g_R.frameBuffer);
    glViewport(0, 0, g_R.frameWidth, g_R.frameHeight);
    return true;
}

bool SetFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        KitLog("a frame of " + std::to_string(width) + "x" + std::to_string(height) + " cannot be drawn");
        return false;
    }
    DeleteFrame();
    g_R.frameWidth = width;
    g_R.frameHeight = height;
    if (!ChooseTarget()) return false;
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
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(stVertex), reinterpret_cast<void*>(offsetof(stVertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(stVertex), reinterpret_cast<void*>(offsetof(stVertex, r)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribIPointer(3, 1, GL_INT, sizeof(stVertex), reinterpret_cast<void*>(offsetof(stVertex, flags)));
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Untextured draws sample one white texel, so one shader serves every draw.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g_R.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, g_R.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glGenSamplers(1, &g_R.sampler);
    glSamplerParameteri(g_R.sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(g_R.sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(g_R.sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(g_R.sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_R.queued.reserve(kMaxBatchVertices);
    return SetFrameSize(frameWidth, frameHeight);
}

void Shutdown() {
    g_R.queued.clear();
    DropAllTextures();
    if (g_R.whiteTexture) glDeleteTextures(1, &g_R.whiteTexture);
    if (g_R.sampler) glDeleteSamplers(1, &g_R.sampler);
    DeleteFrame();
    if (g_R.vbo) glDeleteBuffers(1, &g_R.vbo);
    if (g_R.vao) glDeleteVertexArrays(1, &g_R.vao);
    if (g_R.program) glDeleteProgram(g_R.program);
    g_R = Renderer();
    g_State = stDrawState();
}

bool ResizeFrame(int frameWidth, int frameHeight) {
    Flush();
    if (frameWidth == g_R.frameWidth && frameHeight == g_R.frameHeight) return ChooseTarget();
    return SetFrameSize(frameWidth, frameHeight);
}

void FrameSize(int& width, int& height) {
    width = g_R.frameWidth;
    height = g_R.frameHeight;
}

void Clear(const stKitRect* rect, int red, int green, int blue) {
    Flush();
    if (!rect) {
        // A whole frame begins: the window may have changed size since the last one.
        ChooseTarget();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, g_R.frameBuffer);
        glViewport(0, 0, g_R.frameWidth, g_R.frameHeight);
    }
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

stDrawState& DrawState() { return g_State; }

void StateColour(stVertex& v, float r, float g, float b) {
    const stDrawState& st = g_State;
    const int mode = st.blendMode;
    // Modes 12 and 13 multiply the colour by 4: a tint of 64 is the picture's own colour
    // and 128 twice as bright. Dividing by 64 rather than 255/4 keeps 64 exact.
    const float unit = mode == 12 || mode == 13 ? 64.0f : 255.0f;
    const float half = mode == 15 ? 0.5f : 1.0f;
    v.r = r * static_cast<float>(std::clamp(st.tintR, 0, 255)) / unit * half;
    v.g = g * static_cast<float>(std::clamp(st.tintG, 0, 255)) / unit * half;
    v.b = b * static_cast<float>(std::clamp(st.tintB, 0, 255)) / unit * half;
    // Modes that copy the source or keep the destination take no opacity.
    const bool usesParam = mode != 0 && mode != 8 && mode != 14;
    v.a = usesParam ? static_cast<float>(std::clamp(st.blendParam, 0, 255)) / 255.0f : 1.0f;
    v.flags = mode == 2 || mode == 13 || mode == 15 ? VERTEX_ADDITIVE : 0;
}

namespace {

// The blend equation of each kit mode. The game's sprite sets use only 1, 2, 12 and 13;
// the others follow what the kit's modes are named for. Alpha below is the texel's alpha
// times the blend parameter / 255; the frame's own alpha is never changed.
//   0  none: the source replaces the frame (alpha ignored)
//   1  alpha: src * a + dst * (1 - a)
//   2  additive: dst + src * a
//   3  subtractive: dst - src * a
//   8  destination colour: the frame is kept as it is (nothing shows)
//   9  inverted destination: src * a * (1 - dst) + dst * (1 - a) (white source: the frame inverted)
//   10 inverted source: as 1 with the source colour inverted
//   11 multiply with alpha: dst * (src * a + 1 - a)
//   12 alpha with the colour x4 (as 1)
//   13 additive with the colour x4 (as 2)
//   14 source colour: the source replaces the frame (as 0)
//   15 half additive: dst + src * a / 2 (the halving is in the vertex colour)
// Any other mode draws as 1. The alpha and additive modes (1, 2, 12, 13, 15 and the rest)
// share one GL state through premultiplied colour, so a frame that interleaves them, as
// the game's sets do, is not split into a call per sprite.
struct stBlendSetup {
    bool enabled;
    GLenum equation, srcFactor, dstFactor;
    int sourceOp;
};

stBlendSetup BlendSetup(int mode) {
    switch (mode) {
        case 0:
        case 14: return {false, GL_FUNC_ADD, GL_ONE, GL_ZERO, 0};
        case 3: return {true, GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE, 0};
        case 8: return {true, GL_FUNC_ADD, GL_ZERO, GL_ONE, 0};
        case 9: return {true, GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, 2};
        case 10: return {true, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 1};
        case 11: return {true, GL_FUNC_ADD, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, 2};
        default: return {true, GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, 2};
    }
}

// Modes of one blend setup share batches.
int BlendSetupOf(int mode) {
    switch (mode) {
        case 0:
        case 14: return 0;
        case 3:
        case 8:
        case 9:
        case 10:
        case 11: return mode;
        default: return 1;
    }
}

}  // namespace

void SetBlend(int mode) { g_R.pending.blendSetup = BlendSetupOf(mode); }

void SetTexture(unsigned texture) { g_R.pending.texture = texture; }

void DrawTriangles(const stVertex* vertices, int count) {
    if (count <= 0 || !g_R.program) return;
    if (!(g_R.pending == g_R.queuedKey) || g_R.queued.size() + static_cast<size_t>(count) > kMaxBatchVertices) {
        Flush();
        g_R.queuedKey = g_R.pending;
    }
    g_R.queued.insert(g_R.queued.end(), vertices, vertices + count);
}

void Flush() {
    if (g_R.queued.empty() || !g_R.program) return;
    const stBatchKey& key = g_R.queuedKey;
    const stBlendSetup blend = BlendSetup(key.blendSetup);
    glBindFramebuffer(GL_FRAMEBUFFER, g_R.frameBuffer);
    glViewport(0, 0, g_R.frameWidth, g_R.frameHeight);
    if (blend.enabled) {
        glEnable(GL_BLEND);
        glBlendEquationSeparate(blend.equation, GL_FUNC_ADD);
        glBlendFuncSeparate(blend.srcFactor, blend.dstFactor, GL_ZERO, GL_ONE);
    } else {
        glDisable(GL_BLEND);
    }
    glUseProgram(g_R.program);
    glUniform2f(g_R.frameSizeUniform, static_cast<float>(g_R.frameWidth), static_cast<float>(g_R.frameHeight));
    glUniform1f(g_R.invertUniform, blend.sourceOp == 1 ? 1.0f : 0.0f);
    glUniform1f(g_R.premultiplyUniform, blend.sourceOp == 2 ? 1.0f : 0.0f);
    glUniform1i(g_R.textureUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, key.texture ? key.texture : g_R.whiteTexture);
    glBindSampler(0, g_R.sampler);
    glBindVertexArray(g_R.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g_R.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(stVertex) * g_R.queued.size()), g_R.queued.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g_R.queued.size()));
    ++g_R.drawCalls;
    g_R.queued.clear();
}

long DrawCallCount() { return g_R.drawCalls; }

void Present(SDL_Window* window, bool smooth) {
    Flush();
    // Textures whose images are gone are given back once per frame, with nothing queued
    // that could still sample them.
    DropStaleTextures();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    if (g_R.frameBuffer) {
        // The frame keeps its shape: a drawable of another shape (full screen on a desktop
        // of another aspect) gets black bars.
        const stFit fit = FitFrame(g_R.frameWidth, g_R.frameHeight, dw, dh);
        if (fit.w != dw || fit.h != dh) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (fit.w > 0 && fit.h > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, g_R.frameBuffer);
            const bool sameSize = fit.w == g_R.frameWidth && fit.h == g_R.frameHeight;
            glBlitFramebuffer(0, 0, g_R.frameWidth, g_R.frameHeight, fit.x, fit.y, fit.x + fit.w, fit.y + fit.h,
                              GL_COLOR_BUFFER_BIT, smooth && !sameSize ? GL_LINEAR : GL_NEAREST);
        }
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
    ChooseTarget();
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
