// Kit operations: start and end, the window and its settings, the clock, the log and
// background loading.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// Start and end. StartupKit answers -1 when the window or the machine cannot be set up (no
// display, no usable video driver, no OpenGL 3.3 context); KitStartupFailure then says why
// (empty after a start that worked). The reason is also in the kit's log.
int StartupKit();
std::string KitStartupFailure();
int ShutdownKit();
// Processes the window's events; not 0 once the program must end (window closed, or an end
// signal: SIGTERM, SIGINT, SIGHUP).
int PumpMessages();
// Whether the program has been asked to end (window closed, or an end signal), looked at
// without running a frame; not 0 once it has. Start-up asks between its load steps, and before
// the kit starts (an end signal caught from the program's start).
int IsEndRequested();
// A message the player must see before the program ends, in a box when a display is
// available; -1 when none could be shown.
int ShowErrorMessage(const char16_t* title, const char16_t* text);
// The same box, shown by a process of its own that outlives the program: it returns once that
// process has started, and the box stays until the player closes it (for a program that ends at
// once, from any thread). -1 when it could not be started.
int ShowErrorMessageApart(const char16_t* title, const char16_t* text);
// The program's exit code when the display its window is on went away in the middle of the run.
constexpr int EXIT_DISPLAY_LOST = 5;
// Called when the display the window is on goes away (its X server ended, or the link to it
// dropped), with what happened in words; it must end the program and never return. The kit never
// returns into a library that has lost its connection: should no handler be set, or one return,
// the kit ends the process itself with EXIT_DISPLAY_LOST, running none of the program's static
// destructors.
using KitDisplayLostHandler = void (*)(const std::string& what);
void SetKitDisplayLostHandler(KitDisplayLostHandler handler);
// The kit's helper processes are the program started again with a private first argument:
// main() calls this first. For such a start it does the helper's work and ends the process;
// otherwise it returns at once.
void RunKitHelperIfAsked(int argc, char** argv);
// Whether this start is one of those helpers' (which keep the signal state they were started
// with). Looks only at the arguments: safe before the program's static objects are made.
bool IsKitHelperStart(int argc, char** argv);

// Window settings. Before StartupKit they are only recorded; afterwards they apply at once.
int SetWindowCaption(const char16_t* caption);
int ChangeWindowMode(int windowed);
int SetBackBufferMode(int width, int height, int colourBits, int refreshRate);
int ResetDrawClip();
int EnableVSync(int on);
int SetFullScreenModeChoice(int choice);
int SetClearColor(int red, int green, int blue);
int SetRenderTarget(int target);  // -2 is the back buffer
int SetScreenStretchFilter(int filter, int parameter);
int SetDisplayModeFallback(int on);
int SelectRenderer(int choice);
int SetRunWhileInactive(int on);
int EnableDepthTest(int on);
int EnableDepthWrite(int on);
int SetImageCreateOption(int option);

// The kit's log file ("Log.txt" in the log folder); written only while enabled. When it opens
// (enabled with the folder set, or the folder set while enabled), the Log.txt there (a file, or a
// link, never written through) is kept as Log.old.txt, a Log.old.txt over a file's bound is cut
// to its last part, and the log begins afresh, once per file for the run. Lines logged before
// the log first opens are held (a few hundred, 64 KB) and written then; once it has opened,
// lines logged while it is switched off are dropped.
int EnableKitLogFile(int on);
int SetKitLogFolder(const char16_t* folder);
// Appends one line to the kit's log (also used by the framework for its own reports), its
// control characters escaped (\n, \xHH) so that it stays one line. The run writes at most 4 MB
// into a file: ordinary lines stop short of that, leaving room for the end's lines and for the
// first error line of each kind, with one line saying the log is full. Past the first 50 lines
// of a kind (the line with each run of digits as one), one line says more are left out, and they
// are counted. Lines that go to standard error, the file failing, are bounded alike.
void KitLog(const std::string& line);
// The run's end begins: one line per kind folded says how many of it were left out (one line for
// the kinds no longer followed), one says how many a full log left out and how many of those were
// errors, and from then on lines may take the room kept for the end. Once per run; ShutdownKit
// calls it before its last line.
void KitLogEndBegins();
// One line of the end, past the ordinary lines' bound, from a thread that must not block: it
// waits for the log at most `wait` (another thread may hold it, its write hanging on a dead
// disk). False when it could not have the log in that time.
bool KitLogLast(const std::string& line, std::chrono::milliseconds wait);
// The log's folder became another copy's (the save folder, taken by a second copy of the game
// while this one ran): this copy's lines go to standard error from now on, none into that copy's
// Log.txt.
void KitLogLeaveFolder();
// A line that reports a fault (a file that should be there and is not, a broken file, a failed
// device): written with an "error: " prefix and counted. Expected absences are plain lines.
void KitLogError(const std::string& line);
// Error lines since the process started (or the last ResetKitSettings), whether or not the log
// file is enabled.
int KitLogErrorCount();

// The kit's current folder (the process's working folder).
int GetKitDirectory(std::u16string& folder);
int SetKitDirectory(const char16_t* folder);

// Clocks: microseconds (the argument is unused and kept for the callers' shape) and
// milliseconds, both from an arbitrary start; the millisecond clock wraps at 31 bits.
int64_t GetTimeUs(int unused);
int GetTimeMs();
int WaitMilliseconds(int ms);

// Background loading: while on, loads return their handle at once and finish on the
// kit's worker threads.
int EnableAsyncLoading(int on);
int IsAsyncLoadingEnabled();
// Drops the background loads not yet started and waits for the running ones to end, so no
// worker reads a file any more; a later background load starts the workers again. Shutdown
// calls it before it takes the mounts and the root folder away.
int StopAsyncLoading();

// What the kit settings hold now (read by both back-ends and by tests).
struct stKitSettings {
    std::u16string caption;
    int windowed = 1;
    int width = 640;
    int height = 480;
    int colourBits = 32;
    int refreshRate = 60;
    int vsync = 1;
    int clearRed = 0, clearGreen = 0, clearBlue = 0;
    int runWhileInactive = 0;
    int renderer = 0;
    int fullScreenChoice = 0;
    int stretchFilter = 0;
    int asyncLoading = 0;
    bool started = false;
};
const stKitSettings& GetKitSettings();
// The settings and the count of error lines back to a kit that never started (for programs
// that start the game more than once in a process, as the tests do). Shut the kit down first.
void ResetKitSettings();
