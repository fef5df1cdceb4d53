// icefloe-bare-window: the least a game can show on this display, measured the way the game measures
// itself. A window of the game's size with its OpenGL context and its sound device; each frame one
// shader draws one triangle over a cleared picture, and the picture waits for its time and is swapped
// as the game's are. Prints the same frame figures as `icefloe --frame-stats`; what it takes of
// the display's evenness and of memory is what any game pays here before it draws anything of its
// own (the benchmarks measure the game beside it).
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>

#include "app/cli/CommandLine.h"
#include "backend/gl/FramePacer.h"
#include "backend/gl/FrameStats.h"
#include "backend/gl/OpenAlDevice.h"
#include "backend/gl/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

const char* kVertex = R"(#version 330 core
const vec2 corners[3] = vec2[3](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(0.0, 0.5));
void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }
)";
const char* kFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) throw std::runtime_error("the triangle's shader does not compile");
    return shader;
}

int Run(double seconds, double statsAfter, bool sound) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) throw std::runtime_error(SDL_GetError());
    const Clock::time_point start = Clock::now();
    desktop::WindowOptions options;
    options.title = "icefloe-bare-window";
    desktop::Window window(options);
    std::unique_ptr<engine::AudioDevice> audio = sound ? desktop::OpenAudioDevice() : nullptr;
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    const GLint color = glGetUniformLocation(program, "uColor");
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);

    desktop::FramePacer pacer;
    desktop::FrameStats stats;
    Clock::time_point previous{};
    double firstFrame = 0;
    for (int64_t frame = 0;; ++frame) {
        const Clock::time_point frameStart = Clock::now();
        if (frame > 0 && Seconds(frameStart - start) >= seconds) break;
        bool quit = false;
        for (SDL_Event event; SDL_PollEvent(&event);) quit = quit || event.type == SDL_QUIT;
        if (quit) break;
        glViewport(0, 0, window.drawableWidth(), window.drawableHeight());
        glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniform4f(color, 0.9f, 0.95f, 1.0f, static_cast<float>(frame % 2));
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        const desktop::PresentTiming timing = desktop::Present(
            pacer.PresentAt(frameStart, 1.0 / 60.0, window.vsync()), [] { glFinish(); },
            [&] { window.Swap(); });
        const Clock::time_point done = Clock::now();
        if (frame == 0) firstFrame = Seconds(done - start);
        stats.Record(previous, frameStart, done, timing.waited, true,
                     Seconds(frameStart - start) >= statsAfter);
        previous = frameStart;
        pacer.Done(true, timing.waited, timing.swap, done);
    }
    std::cout << "renderer: " << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << ", "
              << window.drawableWidth() << "x" << window.drawableHeight() << ", a bare window"
              << (sound ? " with sound" : "") << "\n"
              << stats.Report(firstFrame);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 16, statsAfter = 2;
    bool sound = true;
    cli::CommandLine line("icefloe-bare-window",
                          "A bare window of the game's size, drawn and paced as the game's frames: "
                          "the display's own evenness and memory, to measure the game beside.");
    line.Number("--seconds", seconds, 0, true, std::numeric_limits<double>::max(), "S",
                "how long it runs (default 16)");
    line.Number("--stats-after", statsAfter, 0, false, std::numeric_limits<double>::max(), "S",
                "leave the first S seconds out of the frame times (default 2)");
    line.Flag("--no-sound", sound, false, "open no sound device");
    const cli::CommandLine::Outcome outcome = line.Parse(argc, argv);
    if (!outcome.run) {
        (outcome.exitCode == 0 ? std::cout : std::cerr) << outcome.message;
        return outcome.exitCode;
    }
    int code = 0;
    try {
        code = Run(seconds, statsAfter, sound);
    } catch (const std::exception& e) {
        std::cerr << "icefloe-bare-window: " << e.what() << "\n";
        code = 1;
    }
    SDL_Quit();
    return code;
}
