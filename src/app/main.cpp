// kaliso2: the game's executable.
#include "core/App.h"
#include "platform/os/Os.h"

int main(int argc, char** argv) {
    os::SetArguments(argc, argv);
    return RunApplication();
}
