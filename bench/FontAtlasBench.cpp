// The widgets' fonts at the start and as new letters come: the game's start (fonts found through
// fontconfig, whose own start reads its configuration, then the Latin letters rasterised; goal:
// within 2 times the rasterising alone, which is what the start paid before fonts were looked up),
// and the build that adds a name in Chinese letters from a fallback font (goal: within 3 times the
// Latin build; it happens once for each new name, between two frames).
// Needs a display (run-benchmarks.sh gives it a virtual one) for the OpenGL texture.
#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <memory>

#include "Reporting.h"
#include "backend/gl/FontAtlas.h"
#include "engine/Log.h"

namespace {

constexpr int kHeight = 1080;

// A fresh atlas and the Latin build: what the game's start does.
void Start(benchmark::State& state) {
    for (auto _ : state) {
        desktop::FontAtlas atlas;
        atlas.Build(kHeight, false);
        benchmark::DoNotOptimize(atlas.textureWidth());
    }
}

// The Latin build alone, the fonts already found.
void LatinBuild(benchmark::State& state) {
    desktop::FontAtlas atlas;
    for (auto _ : state) {
        atlas.Build(kHeight, false);
        benchmark::DoNotOptimize(atlas.textureWidth());
    }
}

// The build after a name in Han letters was drawn: the fallback font read, its letters added.
void NameInHan(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto atlas = std::make_unique<desktop::FontAtlas>();
        atlas->Build(kHeight, false);
        atlas->Pick(24, false, "李小龍");
        state.ResumeTiming();
        atlas->Build(kHeight, false);
        benchmark::DoNotOptimize(atlas->textureWidth());
        state.PauseTiming();
        atlas.reset();
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("goal: a window for the font texture (%s): MISSED\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("fonts", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::printf("goal: an OpenGL context for the font texture (%s): MISSED\n", SDL_GetError());
        return 1;
    }
    ImGui::CreateContext();
    engine::Log::SetStderr(false);
    using Body = void (*)(benchmark::State&);
    const std::pair<const char*, Body> kinds[] = {
        {"Start", Start}, {"LatinBuild", LatinBuild}, {"NameInHan", NameInHan}};
    for (const auto& [name, body] : kinds)
        benchmark::RegisterBenchmark(name, body)->Unit(benchmark::kMillisecond)->Repetitions(5);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto* start = reporter.Fastest("Start");
    const auto* latin = reporter.Fastest("LatinBuild");
    const auto* han = reporter.Fastest("NameInHan");
    int code = 0;
    if (!start || !latin || !han || latin->GetAdjustedRealTime() <= 0) {
        code = bench::Missing("FontAtlasBench");
    } else {
        bench::Goals goals;
        std::printf(
            "\nfastest of five, same run: start %.2f ms, Latin build %.2f ms, with a Han name %.2f ms\n",
            start->GetAdjustedRealTime(), latin->GetAdjustedRealTime(), han->GetAdjustedRealTime());
        goals.AtMost("start / Latin build", start->GetAdjustedRealTime() / latin->GetAdjustedRealTime(), 2.0);
        goals.AtMost("build with a Han name / Latin build",
                     han->GetAdjustedRealTime() / latin->GetAdjustedRealTime(), 3.0);
        code = goals.ExitCode();
    }
    benchmark::Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}
