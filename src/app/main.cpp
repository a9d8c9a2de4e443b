// kaliso2: the game's executable.
#include "core/StepGuard.h"
#include "game/GameMain.h"
#include "platform/KitSystem.h"
#include "platform/os/Os.h"

int main(int argc, char** argv) {
    // The message-box helper (the game started again to show a box) keeps its own clean
    // signal state; it never returns from here.
    RunKitHelperIfAsked(argc, argv);
    // From the first moment: an end signal during start-up (the -pid wait, the kit's start, the
    // loads) ends the program through its own orderly path, as it does once the window runs.
    os::CatchEndSignals();
    os::SetArguments(argc, argv);
    SetStepGuardLimit(kStepGuardLimit);
    return RunApplication();
}
