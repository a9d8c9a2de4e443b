#include "core/Updater.h"

#include <cstdio>

#include "core/FrameLoop.h"
#include "frontend/Title.h"
#include "platform/common/Paths.h"
#include "platform/os/Os.h"

stUpdaterPrompt g_UpdaterPrompt;

namespace {
const char16_t* const UPDATER_NAME = u"Kaliso2_Updater.exe";
}

std::u16string GetExeFolder() {
    std::u16string path = os::GetModulePath();
    size_t slash = path.find_last_of(u"/\\");
    if (slash == std::u16string::npos) return u".";
    if (slash == 0) return u"/";
    return path.substr(0, slash);
}

bool ReplaceUpdater() {
    std::u16string target = GetExeFolder() + u"\\" + UPDATER_NAME;
    std::u16string replacement = target + u".new";
    if (!os::PathFileExists(replacement)) return true;
    return os::ReplaceFile(target, replacement);
}

bool LaunchElevated(const std::u16string& program, const std::u16string& arguments) {
    return os::LaunchProgram(program, arguments);
}

bool LaunchDeElevated(const std::u16string& program, const std::u16string& arguments) {
    return os::LaunchProgram(program, arguments);
}

static void TouchForAppend(const std::u16string& path) {
    // Opened for appending only to learn whether the folder is writable; contents stay.
    if (FILE* f = std::fopen(kit::ResolvePath(path).c_str(), "ab")) std::fclose(f);
}

void UpdateUpdaterPrompt() {
    auto& s = g_UpdaterPrompt;
    if (!s.m_Initialised) {
        TouchForAppend(GetExeFolder() + u"\\UpdateURL.dat");
        TouchForAppend(GetExeFolder() + u"\\Version.dat");
        s.m_Step = 0;
        s.m_Initialised = true;
    }
    if (s.m_Step == 0) {
        s.m_Counter = 0;
        s.m_Step = 3;
    }
    if (s.m_Step == 3) {
        s.m_LoadList.Finish();
        ResetTitle();
        g_GameMode = 0;
    }
    ++s.m_Counter;
    DrawUpdaterPrompt();
}

void DrawUpdaterPrompt() { EndFrame(0xFF000000u); }
