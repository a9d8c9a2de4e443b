// kaliso2: the game's executable.
#include "game/GameMain.h"
#include "platform/KitSystem.h"
#include "platform/os/Os.h"

int main(int argc, char** argv) {
    RunKitHelperIfAsked(argc, argv);
    os::SetArguments(argc, argv);
    return RunApplication();
}
