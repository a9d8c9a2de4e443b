// messagebox_probe CAPTION: asks SDL, as the game's helper does, to show a message box with
// that caption, so that the no-data test can tell a display that cannot show one (no core
// fonts on the X server, say) from a game that fails to. It runs in a process group of its
// own, with the process SDL forks for the box, for the test to end both at once. Exit code 1
// and SDL's reason on standard error when no box could be shown; 0 once it is closed.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::setpgid(0, 0);
    const char* caption = argc > 1 ? argv[1] : "messagebox_probe";
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, "Can this display show a message box?", nullptr) == 0)
        return 0;
    std::fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
}
