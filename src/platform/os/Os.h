// Linux stand-ins for the Windows calls the game makes: the program's own path and folder,
// folders and files, waiting for and starting processes, and run-time libraries.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace os {

// The program's arguments as given (index 0 is the program name), set once by main().
void SetArguments(int argc, const char* const* argv);
const std::vector<std::u16string>& GetArguments();

// The program's own path, from /proc/self/exe. A test may point it elsewhere (the game then
// behaves as if it lay in that folder); an empty override restores the real path.
std::u16string GetModulePath();
void SetModulePathOverride(const std::u16string& path);

// Paths here are the game's (any separators, UTF-16).
bool SetCurrentDirectory(const std::u16string& folder);
bool CreateDirectory(const std::u16string& folder);
bool PathFileExists(const std::u16string& path);
// Puts `replacement` in place of `target` in one step; the replacement is consumed.
bool ReplaceFile(const std::u16string& target, const std::u16string& replacement);

uint32_t GetCurrentProcessId();
// Waits until the process has ended, or until an end signal is caught (see below); false when
// it cannot be watched (it does not exist).
bool WaitForProcess(uint32_t pid);

// The end signals: SIGTERM, SIGINT and SIGHUP (a closed terminal or an ended session).
inline constexpr int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// While caught, the end signals only note that the program must end, so that it ends through
// its own shutdown (saves written, exit code 0) rather than on the spot. One the program was
// started with ignored (SIGHUP under nohup) stays ignored: whoever started it asked for the
// program to outlive it. The calls nest: the first installs the handlers and forgets an end
// noted before, the last restores the handlers found.
void CatchEndSignals();
void ReleaseEndSignals();
// Whether an end signal arrived since the handlers were installed.
bool EndSignalCaught();
// Which one came first (SIGTERM, ...); 0 when none has.
int EndSignal();
// When the first of them arrived (std::chrono::steady_clock's time, in nanoseconds); 0 when none
// has.
long long EndSignalTime();

// Starts the program with the argument text split at blanks; true when it started.
// A test can catch the start instead.
bool LaunchProgram(const std::u16string& program, const std::u16string& arguments);
using LaunchHook = std::function<bool(const std::u16string& program, const std::u16string& arguments)>;
void SetLaunchHook(LaunchHook hook);

// Starts the program at `path` with `argv` (null-terminated) in a process group of its own, so
// that it can be ended together with whatever it starts: no signal blocked, and SIGTERM,
// SIGINT, SIGHUP, SIGQUIT, SIGPIPE and SIGCHLD as a fresh program has them whatever this one
// does with them; standard input /dev/null, standard output `output` and standard error
// `errorOutput` unless they are -1. The process id, or -1 with errno's reason in `error`.
int StartProcessGroup(const char* path, const char* const* argv, int output, int& error, int errorOutput = -1);

// Ends the process. A test can turn the end into an exception of its own.
[[noreturn]] void ExitProcess(int code);
void SetExitHook(std::function<void(int code)> hook);

// The program's own exits (main returning, ExitProcess) are told apart from an exit() called by a
// library it uses, which the program ends as an end of its own (core/StepGuard.h).
void MarkOwnExit();
bool IsOwnExit();

// A write into a pipe or socket whose reader went away (the X server's socket once the server has
// ended, standard error into a closed pipe) fails with EPIPE rather than killing the program on
// the spot with its progress unsaved: SIGPIPE is caught by a handler that does nothing. One the
// program was started with ignored stays ignored; a program it starts gets it as usual.
void SurviveClosedPipes();

// Run-time libraries, only by absolute path.
void* LoadLibrary(const std::u16string& absolutePath);
void* GetProcAddress(void* library, const char* name);
void FreeLibrary(void* library);

}  // namespace os
