#include "app/GameProgram.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "adv/ScriptLimits.h"
#include "core/StepGuard.h"
#include "game/GameMain.h"
#include "platform/KitSystem.h"
#include "platform/os/Os.h"

namespace {

// The end signals are caught before anything of the program runs: an entry of the executable's
// .preinit_array runs as soon as the loader has mapped and linked the libraries, before any
// library's initializers and the program's static constructors. A signal from then on only notes
// the end, and the program ends through its own orderly path (nothing is read or written before
// main, so one that came before main ends the start at once). A signal while the loader still
// maps the libraries ends the program as the signal does: it has not run one instruction of its
// own, and has read and written nothing. The message-box helper (the game started again to show
// a box) keeps the signal state it was started with. SIGPIPE is taken from then on as well: the
// X server's socket closed under a write would otherwise end the program on the spot, unsaved.
void CatchEndSignalsFirst(int argc, char** argv, char**) {
    if (IsKitHelperStart(argc, argv)) return;
    os::CatchEndSignals();
    os::SurviveClosedPipes();
}
[[gnu::used, gnu::section(".preinit_array")]] void (*const g_CatchEndSignalsFirst)(int, char**, char**) =
    CatchEndSignalsFirst;

}  // namespace

// exit() for every library the game loads (the executable's definition comes first): one a
// library calls in the middle of the run ends the game at once, its saves written, before
// anything of the program is destroyed under the game thread's frame (TakeForeignExit). Any other
// goes on as the C library's.
extern "C" void exit(int status) noexcept {
    TakeForeignExit(status);
    static const auto next = reinterpret_cast<void (*)(int)>(::dlsym(RTLD_NEXT, "exit"));
    if (next) next(status);
    ::_exit(status);
}

int RunGameProgram(int argc, char** argv) {
    // The helper never returns from here.
    RunKitHelperIfAsked(argc, argv);
    os::SetArguments(argc, argv);
    // After the program's global objects are made: the catch runs before they are destroyed.
    CatchForeignExits();
    SetStepGuardLimit(ScriptLimits::StepGuardLimitBeyond(ScriptLimits::DefaultTimeLimit()));
    const int code = RunApplication();
    os::MarkOwnExit();
    return code;
}
