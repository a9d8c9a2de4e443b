// A test of the game's file layer over a data folder: the kit started with loads done at once, a
// program folder mounted with the start-up's slots (data_ps4/ first), the kit's file access
// through the mounts, and the kit's log in a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/file/KitFileHooks.h"
#include "framework/file/Mount.h"
#include "platform/Kit.h"
#include "platform/KitFile.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace datafolder {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(StartupKit(), 0);
        EnableAsyncLoading(0);
        SetKitLogFolder(kit::FromUtf8(m_LogDir.Path().string()).c_str());
        EnableKitLogFile(1);
    }
    void TearDown() override {
        EnableKitLogFile(0);
        SetFileAccessTable(nullptr);
        ShutdownKit();
    }
    // Mounts what the program folder holds by then.
    void Mount() {
        m_Root.MountDefaultSlots();
        InstallKitFileHooks();
    }
    std::string Log() const { return m_LogDir.Exists("Log.txt") ? m_LogDir.ReadFile("Log.txt") : std::string(); }

    testsupport::TempDir m_Dir;
    testsupport::TempDir m_LogDir;
    testsupport::FileRoot m_Root{m_Dir.Path()};
};

}  // namespace datafolder
