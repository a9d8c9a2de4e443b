// The last resort against a game thread that never hands its frame back.
//
// A talk script is stopped by its budget and its clock (adv/ScriptLimits.h) within one step,
// but some single steps inside Lua's own C code (a table whose keys all fall into one chain
// when it grows, say) can run for minutes, and no hook, flag or clock reaches into them. The
// guard bounds every such step, known or not: while the game thread does a script's work (a
// section below) and has shown no progress for the limit, a thread of its own ends the program
// cleanly. It writes the saves as they stood at the end of the last finished frame (or the last
// save), never anything when the saves were not read yet; says on standard error and in the log
// which script was running and that a single step ran past the limit; shows the player why in a
// box of its own process when there is a window, and ends the program with
// EXIT_SCRIPT_STEP_TOO_LONG.
//
// A read of a file (platform/common/FileReadWatch.h) is such a step too, on any thread and at
// any time of the run once the limit is set, start-up included: a mount that hangs holds a read
// inside the system, where nothing reaches it. The report then names the file the step was
// reading.
//
// It also ends the program when an end signal (SIGTERM, SIGINT, SIGHUP) has come and the game
// thread has not begun its orderly end soon after (it is inside one long step, blocked on a
// file, or still setting the window up): with the same save, and with code 0, as the orderly end
// would have. And it bounds the orderly end itself, however it began (an end signal, the window
// closed, the title's Quit): the end writes the saves first, and the program is gone within two
// seconds of the signal or of the end's beginning, whichever came first, with a line saying
// what began the end, which saves were not written and why, and which file's read held the end.
// An end cut at its bound, whichever it was, puts no file more in place, removes the temporary
// file of the save it was writing and gives the save folder up (its lock file goes), as an end
// that finishes does.
#pragma once

#include <chrono>
#include <string>

// The program's exit code when the guard ended it.
constexpr int EXIT_SCRIPT_STEP_TOO_LONG = 4;

// The game's limit: more than three times the script clock, so that whatever the clock can stop
// (it stops a stretch within three seconds and one step) never meets the guard.
constexpr std::chrono::milliseconds kStepGuardLimit{10000};
// How long an end signal waits for the game thread to end its frame before the guard ends the
// program itself.
constexpr std::chrono::milliseconds kEndSignalGrace{600};
// The program ends within this of an end signal or of the orderly end's beginning, whichever
// came first, whatever its end (the orderly one or the guard's) is doing by then. The guard looks
// every 50 ms, and the line said at the bound may take 0.2 s more (standard error may block): the
// program is gone within two seconds.
constexpr std::chrono::milliseconds kEndSignalBound{1700};

// The limit of the program's runs from now on; zero (the default) leaves the guard off, as in
// the tests that run the game in their own process. The game and the replay tool set it. File
// reads are watched from the moment it is set.
void SetStepGuardLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds StepGuardLimit();

// The bound of an orderly end that no end signal began (the window closed, the title's Quit):
// kEndSignalBound, as the player sees it. The replay tool, whose runs are the tests', gives its
// own end as long as a step of its script work, so that a busy machine's slow end (the loads in
// flight finishing) is not taken for one that hangs. Zero or less puts the game's back.
void SetOrderlyEndBound(std::chrono::milliseconds bound);

// Called last before the program ends by the guard, on the guard's thread, with the exit code
// (the replay tool copies its saves out and removes its private folder).
void SetStepGuardEndHook(void (*hook)(int code));

// The program's run, from RunApplication's first line (for the replay tool, each run), on the
// thread of the run: the guard's thread starts (nothing while the limit is zero) and from then on
// looks for end signals until the process ends. The end of an earlier run in the process is
// forgotten.
void StartEndGuard();

// The game thread's orderly end begins, to end the program with `code`: it writes the saves and
// returns from main, whose static objects then go. The two ends exclude each other: from here on
// the guard never begins its own end, and should the guard's end have begun already, this never
// returns (that end ends the process). While the limit is set, the program ends within
// kEndSignalBound of this call (or of an end signal before it) whatever the end is doing: with
// `code`, and a line naming what began the end (the end signal when one came before this call,
// else `begunBy`: "the window was closed"), the files the end did not get to write
// (core/SaveFile.h, SaveReport) and the read that held it. Also ends the watch of script steps.
// Called again by the same end, it only takes the new code.
void BeginOrderlyEnd(int code, const std::string& begunBy);

// Gives the save folder up at the program's end (ReleaseSaveFolder): the orderly end's last step,
// which the bound of that end may take at the same moment.
void GiveTheSaveFolderUp();

// The program's surroundings end it in the middle of its run: its display went away
// (EXIT_DISPLAY_LOST), or a library it uses called exit(). Ends it as the guard's own end does,
// from whichever thread found it, never returning: writes the saves as they stood at the end of
// the last finished frame (nothing when they were not read yet), says `what` happened and what
// was written on standard error and in the log, gives the save folder up (its lock file goes)
// and ends the process with `code`, running none of the static destructors. Bounded as the
// guard's end is: cut after five seconds, with a line that names `what`. Should the orderly end
// be under way, met on the run's thread, that end's saves stand (the last finished frame's are
// written when it had not begun them) and the program ends with that end's code; met on another
// thread, the orderly end goes on, bounded as ever. Should the guard's own end be under way, that
// one ends the program.
[[noreturn]] void EndForLostSurroundings(const std::string& what, int code);

// From here to the process's end, an exit() that is not the program's own (os::MarkOwnExit: main
// returning, os::ExitProcess), called by a library in the middle of the run, ends the program
// through EndForLostSurroundings with the code it asked for, before the program's global objects
// are destroyed under a frame half done. Once per process, from main: the game's executable.
void CatchForeignExits();

// An exit(`status`) about to begin, seen before it runs anything (the game's executable defines
// exit() for every library it loads): a library's, once CatchForeignExits has been called, ends the
// program here, before any object of it is destroyed; the program's own, and any before the catch,
// return to go on as exit() does. Without it, the objects made after the catch (a function's
// statics) were destroyed first, under the game thread's frame.
void TakeForeignExit(int status);

// The game's run: the guard watches the script steps of the game thread (the run's, which called
// StartEndGuard) from StartStepGuard (once the game's data is found) to StopStepGuard or
// BeginOrderlyEnd (the frame loop has ended and the orderly end takes over). Nothing while the
// limit is zero.
void StartStepGuard();
void StopStepGuard();

// Script work of the game thread. The limit runs from the latest entry or exit of a section, or
// RestartStepGuard; `what` names the script for the report. Sections nest, and cost a lock and
// a clock read while the guard watches, nothing otherwise.
class cStepGuardSection {
public:
    explicit cStepGuardSection(const std::string& what);
    ~cStepGuardSection();
    cStepGuardSection(const cStepGuardSection&) = delete;
    cStepGuardSection& operator=(const cStepGuardSection&) = delete;

private:
    std::string m_Outer;  // the name of the section around this one
};

// The game thread shows progress within a section (a new stretch of script begins).
void RestartStepGuard();
