// The widgets' fonts at the start and as new letters come: the game's start (fonts found through
// fontconfig, whose own start reads its configuration, then the Latin letters rasterised; goal:
// within 2 times the rasterising alone, which is what the start paid before fonts were looked up),
// and the build that adds a name in Chinese letters from a fallback font (goal: within 3 times the
// Latin build; it happens once for each new name, between two frames). Names set by the shaper: the
// build after a board of Arabic and Hebrew names and a typed accent was shaped (goal: within 3 times
// the Latin build, once for such a board), and the board's names shaped again for a frame (kept from
// before; goal: within the letter-by-letter shaper's time for them, which every frame paid before).
// Needs a display (run-benchmarks.sh gives it a virtual one) for the OpenGL texture.
#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <memory>

#include "Reporting.h"
#include "backend/gl/FontAtlas.h"
#include "backend/gl/TextShaper.h"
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

const char* const kBoard[] = {"\u0645\u062D\u0645\u062F", "\u05E9\u05E8\u05D4", "Jose\u0301",
                              "\u0639\u0628\u062F \u0627\u0644\u0644\u0647", "\u05D3\u05E0\u05D9 7"};

// The build after the board's names were shaped: their letters and positioned glyphs added.
void NamesShaped(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto atlas = std::make_unique<desktop::FontAtlas>();
        atlas->Build(kHeight, false);
        for (const char* name : kBoard) atlas->Pick(24, false, atlas->Shape(name, false));
        state.ResumeTiming();
        atlas->Build(kHeight, false);
        benchmark::DoNotOptimize(atlas->textureWidth());
        state.PauseTiming();
        atlas.reset();
        state.ResumeTiming();
    }
}

// The board's names for one frame, shaped before.
void BoardFrame(benchmark::State& state) {
    desktop::FontAtlas atlas;
    for (const char* name : kBoard) benchmark::DoNotOptimize(atlas.Shape(name, false));
    for (auto _ : state)
        for (const char* name : kBoard) benchmark::DoNotOptimize(atlas.Shape(name, false));
}

// The same with the letter-by-letter shaper, as every frame did before.
void BoardFrameLetterByLetter(benchmark::State& state) {
    for (auto _ : state)
        for (const char* name : kBoard) benchmark::DoNotOptimize(desktop::ShapeForDrawing(name));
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
    benchmark::RegisterBenchmark("NamesShaped", NamesShaped)->Unit(benchmark::kMillisecond)->Repetitions(5);
    benchmark::RegisterBenchmark("BoardFrame", BoardFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);
    benchmark::RegisterBenchmark("BoardFrameLetterByLetter", BoardFrameLetterByLetter)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto* start = reporter.Fastest("Start");
    const auto* latin = reporter.Fastest("LatinBuild");
    const auto* han = reporter.Fastest("NameInHan");
    const auto* shaped = reporter.Fastest("NamesShaped");
    const auto* frame = reporter.Fastest("BoardFrame");
    const auto* letters = reporter.Fastest("BoardFrameLetterByLetter");
    int code = 0;
    if (!start || !latin || !han || !shaped || !frame || !letters || latin->GetAdjustedRealTime() <= 0 ||
        letters->GetAdjustedRealTime() <= 0) {
        code = bench::Missing("FontAtlasBench");
    } else {
        bench::Goals goals;
        std::printf(
            "\nfastest of five, same run: start %.2f ms, Latin build %.2f ms, with a Han name %.2f ms\n",
            start->GetAdjustedRealTime(), latin->GetAdjustedRealTime(), han->GetAdjustedRealTime());
        goals.AtMost("start / Latin build", start->GetAdjustedRealTime() / latin->GetAdjustedRealTime(), 2.0);
        goals.AtMost("build with a Han name / Latin build",
                     han->GetAdjustedRealTime() / latin->GetAdjustedRealTime(), 3.0);
        std::printf(
            "build with shaped names %.2f ms; a board's names for a frame %.2f us, letter by letter "
            "%.2f us\n",
            shaped->GetAdjustedRealTime(), frame->GetAdjustedRealTime(), letters->GetAdjustedRealTime());
        goals.AtMost("build with shaped names / Latin build",
                     shaped->GetAdjustedRealTime() / latin->GetAdjustedRealTime(), 3.0);
        goals.AtMost("a board's shaped names for a frame / letter by letter",
                     frame->GetAdjustedRealTime() / letters->GetAdjustedRealTime(), 1.0);
        code = goals.ExitCode();
    }
    benchmark::Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}
