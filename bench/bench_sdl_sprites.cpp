// The SDL kit drawing a busy frame: 5,000 sprites (image rectangles and sheet frames, some
// turned, flipped or clipped, in the game's blend kinds) queued, sorted, drawn through GL
// and presented; and, in the same run, SDL's own renderer (SDL_Renderer) drawing the same
// sprites from the same sheet, to which the kit's frame time is compared at the end. Frames
// per second are reported. It needs an X display (run it under xvfb-run); without one it
// says so and ends successfully.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SpriteScene.h"
#include "framework/draw/DrawQueue.h"
#include "platform/Kit.h"

namespace {

constexpr int kSprites = 5000;
constexpr int kWidth = 1280, kHeight = 720;

// The scene: alpha x4 and additive x4 sheets, and a third of the requests image rectangles.
std::unique_ptr<bench::SpriteScene> MakeScene(const char* name) {
    return std::make_unique<bench::SpriteScene>(name, kSprites, std::vector<int>{6, 7}, 3);
}

// The SDL kit started with a 1280 x 720 window.
struct stSpriteBench {
    bool started = false;
    std::unique_ptr<bench::SpriteScene> scene;

    stSpriteBench() {
        SetWindowCaption(u"bench_sdl_sprites");
        SetBackBufferMode(kWidth, kHeight, 32, 60);
        EnableVSync(0);
        started = StartupKit() == 0;
        if (started) scene = MakeScene("kaliso_bench_sdl");
    }
    ~stSpriteBench() {
        if (!started) return;
        scene.reset();
        ShutdownKit();
    }
};

// One sprite as SDL_Renderer takes it.
struct stSdlSprite {
    SDL_Texture* texture;
    SDL_Rect source;
    SDL_FRect destination;
    double degrees;
    SDL_RendererFlip flip;
    Uint8 red, green, blue, alpha;
    SDL_BlendMode blend;
};

// The scene's requests as SDL_Renderer draws: back to front, each sprite with its set's
// filter and blend, its tint and opacity, turned and flipped. Sheet frames are drawn whole
// at their scaled size about their position (clipping and trim offsets change no cost).
std::vector<stSdlSprite> SdlSprites(const bench::SpriteScene& scene, SDL_Texture* nearest, SDL_Texture* smooth) {
    std::vector<stDrawRequest> requests = scene.Requests();
    std::stable_sort(requests.begin(), requests.end(),
                     [](const stDrawRequest& a, const stDrawRequest& b) { return a.m_Priority > b.m_Priority; });
    std::vector<stSdlSprite> sprites;
    for (const stDrawRequest& r : requests) {
        const CSpriteSet& set = *r.m_Set;
        const stColor colour(r.m_Color);
        // Blend kinds 6 and 7 multiply the tint by 4 (64 is the picture's own colour).
        const int unit = set.m_BlendKind == 6 || set.m_BlendKind == 7 ? 4 : 1;
        stSdlSprite s{};
        s.texture = set.m_Smooth ? smooth : nearest;
        s.red = Uint8(std::min(255, colour.Red() * unit));
        s.green = Uint8(std::min(255, colour.Green() * unit));
        s.blue = Uint8(std::min(255, colour.Blue() * unit));
        s.alpha = Uint8(colour.Alpha());
        s.blend = set.m_BlendKind == 2 || set.m_BlendKind == 7 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        s.degrees = double(r.m_Angle) * 360.0 / 65536.0;
        s.flip = SDL_RendererFlip(((r.m_Flip & 1) ? SDL_FLIP_HORIZONTAL : 0) | ((r.m_Flip & 2) ? SDL_FLIP_VERTICAL : 0));
        if (r.m_Kind == DRAW_IMAGE_RECT) {
            s.source = {int(r.m_Source.x), int(r.m_Source.y), int(r.m_Source.w), int(r.m_Source.h)};
            s.destination = {r.m_Destination.x, r.m_Destination.y, r.m_Destination.w, r.m_Destination.h};
        } else {
            const stSpriteFrame& f = scene.Frames()[size_t(r.m_Frame)];
            s.source = {f.x, f.y, f.w, f.h};
            const float w = float(f.w) * r.m_ScaleX, h = float(f.h) * r.m_ScaleY;
            s.destination = {r.m_X - w / 2, r.m_Y - h / 2, w, h};
        }
        sprites.push_back(s);
    }
    return sprites;
}

// The frame times of the two benchmarks, taken from their reports.
std::map<std::string, double> g_MsPerFrame;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports)
            if (!run.error_occurred) g_MsPerFrame[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(reports);
    }
};

}  // namespace

// One whole frame: clear, queue, sort, draw, present.
static void BM_SdlFrameOf5000Sprites(benchmark::State& state) {
    stSpriteBench bench;
    if (!bench.started) {
        state.SkipWithError("the kit could not start");
        return;
    }
    for (auto _ : state) {
        PumpMessages();
        ClearDrawTarget(nullptr);
        g_DrawQueue = bench.scene->Requests();
        FlushDrawQueue();
        PresentBackBuffer();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SdlFrameOf5000Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same sprites through SDL_Renderer, one SDL_RenderCopyExF each, in a window of its own.
static void BM_SdlRendererFrameOf5000Sprites(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("SDL video could not start");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench_sdl_sprites (SDL_Renderer)", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    {
        auto scene = renderer ? MakeScene("kaliso_bench_sdl_renderer") : nullptr;
        // The scene's temporary path is plain ASCII.
        const std::string path = scene ? std::string(scene->ImagePath().begin(), scene->ImagePath().end()) : "";
        SDL_Surface* surface = scene ? SDL_LoadBMP(path.c_str()) : nullptr;
        SDL_Texture* textures[2] = {};
        if (surface) {
            for (int smooth = 0; smooth < 2; ++smooth) {
                textures[smooth] = SDL_CreateTextureFromSurface(renderer, surface);
                const SDL_ScaleMode mode = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
                if (textures[smooth]) SDL_SetTextureScaleMode(textures[smooth], mode);
            }
            SDL_FreeSurface(surface);
        }
        if (!textures[0] || !textures[1]) {
            state.SkipWithError("SDL_Renderer could not be set up");
        } else {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(renderer, &info);
            state.SetLabel(std::string("driver ") + info.name);
            const std::vector<stSdlSprite> sprites = SdlSprites(*scene, textures[0], textures[1]);
            for (auto _ : state) {
                SDL_Event e;
                while (SDL_PollEvent(&e)) {
                }
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
                for (const stSdlSprite& s : sprites) {
                    SDL_SetTextureColorMod(s.texture, s.red, s.green, s.blue);
                    SDL_SetTextureAlphaMod(s.texture, s.alpha);
                    SDL_SetTextureBlendMode(s.texture, s.blend);
                    SDL_RenderCopyExF(renderer, s.texture, &s.source, &s.destination, s.degrees, nullptr, s.flip);
                }
                SDL_RenderPresent(renderer);
            }
            state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
            state.SetItemsProcessed(state.iterations() * kSprites);
        }
        for (SDL_Texture* t : textures)
            if (t) SDL_DestroyTexture(t);
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_SdlRendererFrameOf5000Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::printf("bench_sdl_sprites: skipped, no X display (run it under xvfb-run)\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto kitFrame = g_MsPerFrame.find("BM_SdlFrameOf5000Sprites");
    const auto sdlFrame = g_MsPerFrame.find("BM_SdlRendererFrameOf5000Sprites");
    if (kitFrame != g_MsPerFrame.end() && sdlFrame != g_MsPerFrame.end() && sdlFrame->second > 0)
        std::printf("kit frame / SDL_Renderer frame: %.2fx\n", kitFrame->second / sdlFrame->second);
    return 0;
}
