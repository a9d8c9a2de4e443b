#include "game/StartupReports.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/App.h"
#include "framework/file/Mount.h"
#include "platform/KitSystem.h"
#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"
#include "platform/common/Utf.h"

namespace {

void ToStandardError(const std::string& message) { std::fprintf(stderr, "kaliso2: %s\n", message.c_str()); }

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::string WithoutTrailingSlash(std::u16string name) {
    if (!name.empty() && name.back() == u'/') name.pop_back();
    return kit::ToUtf8(name);
}

}  // namespace

void ReportUnusableSaveFolder() {
    const std::string folder = kit::ResolvePath(g_SaveFolder);
    std::string reason;
    if (!std::filesystem::exists(folder)) {
        reason = "it does not exist and could not be made";
    } else if (!IsFolder(folder)) {
        reason = "it is not a folder";
    } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        reason = std::strerror(errno);
    } else {
        return;
    }
    const std::string message =
        "The save folder " + folder + " cannot be written (" + reason + "): progress, options and key bindings will not be kept";
    ToStandardError(message);
    // The log lives in that folder; a line it cannot take is not sent anywhere else, so the
    // report is still said once. Opened as the log opens it, never through a link.
    if (const int log = kit::OpenForAppending(kit::ResolvePath(g_SaveFolder + u"Log.txt"), kit::eLink::Refuse);
        log >= 0) {
        ::close(log);
        KitLogError(message);
    }
}

bool HasGameData() {
    for (const stMount& mount : g_Mounts) {
        if (mount.m_Archive) return true;
        if (!mount.m_Folder.empty() && IsFolder(kit::ResolvePath(g_RootFolder + u"/" + mount.m_Folder))) return true;
    }
    return false;
}

void ReportMissingGameData() {
    std::string archives, folders;
    for (const stMountSlot& slot : g_MountSlots) {
        if (!slot.m_Archive.empty()) archives += (archives.empty() ? "" : ", ") + kit::ToUtf8(slot.m_Archive);
        if (!slot.m_Folder.empty()) folders += (folders.empty() ? "" : ", ") + WithoutTrailingSlash(slot.m_Folder);
    }
    // Mended: an archive that was there but could not be used (no rights to read it) was told as
    // no data at all; each such one is named, with why.
    std::string refused;
    for (const stRefusedArchive& archive : g_RefusedArchives)
        refused += (refused.empty() ? ": " : "; ") + kit::NativePath(archive.m_Archive) + " is not used: " +
                   archive.m_Why;
    const std::string message = (refused.empty() ? "No game data was found in " : "No game data could be read in ") +
                                kit::NativePath(g_RootFolder) + " (looked for " + archives + " and the folders " +
                                folders + ")" + refused +
                                ". Put the game's data there, or make the demo data set: run scripts/run from the "
                                "source folder, which builds the game and writes data.bin beside it.";
    ToStandardError(message);
    KitLogError(message);
    ShowErrorMessage(g_WindowCaption.c_str(), kit::FromUtf8(message).c_str());
}

void ReportKitStartFailure() {
    ToStandardError("The game cannot start: " + KitStartupFailure() +
                    ". It needs a display (an X11 or Wayland session) with OpenGL 3.3 or later.");
}

void ReportSaveFolderInUse(long holder) {
    std::string folder = kit::ResolvePath(g_SaveFolder);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string message = "Another copy of the game" +
                                (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
                                " is using the save folder " + folder +
                                ". This copy ends without touching it; close the other copy first.";
    ToStandardError(message);
    // Not in the log: Log.txt lies in that folder and is the other copy's.
    ShowErrorMessage(g_WindowCaption.c_str(), kit::FromUtf8(message).c_str());
}
