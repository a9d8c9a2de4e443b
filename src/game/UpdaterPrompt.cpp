#include "game/UpdaterPrompt.h"

#include <unistd.h>

#include "core/FrameLoop.h"
#include "core/Updater.h"
#include "frontend/Title.h"
#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"

stUpdaterPrompt g_UpdaterPrompt;

static void TouchForAppend(const std::u16string& path) {
    // Opened for appending only to learn whether the folder is writable; contents stay.
    // Mended: a FIFO under the name held the first frame for good, waiting for a reader.
    const int fd = kit::OpenForAppending(kit::ResolvePath(path), kit::eLink::Follow);
    if (fd >= 0) ::close(fd);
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
        g_GameMode = GAME_MODE_TITLE;
    }
    ++s.m_Counter;
    DrawUpdaterPrompt();
}

void DrawUpdaterPrompt() { EndFrame(0xFF000000u); }
