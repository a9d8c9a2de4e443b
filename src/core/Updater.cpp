/*
 * Locates the program's folder from the module path, swaps a waiting ".new" copy over the updater
 * in that folder, and starts programs through the os layer.
 */
#include "core/Updater.h"

#include "platform/os/Os.h"

namespace {
const char16_t* const UPDATER_NAME = u"Kaliso2_Updater.exe";
}

std::u16string GetExeFolder() {
    std::u16string path = os::GetModulePath();
    // Either separator counts: "C:\g\a.exe" gives "C:\g", a bare name gives ".", and a path whose
    // only separator is the first character gives "/".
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
