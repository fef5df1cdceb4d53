// A page starts no programs: Emscripten's C library declares posix_spawnp without defining it, and
// the desktop's system shell (compiled here with the rest of the desktop backend, but replaced by
// web::WebShell) refers to it.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
