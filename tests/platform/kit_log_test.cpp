// The kit log: when Log.txt cannot be opened, its lines go to standard error instead.
#include <gtest/gtest.h>

#include "platform/KitSystem.h"
#include "support/TempDir.h"

TEST(KitLog, LinesGoToStandardErrorWhenTheLogFileCannotBeOpened) {
    testsupport::TempDir dir;
    dir.WriteFile("save", "a file where the folder should be");
    const std::string folder = (dir / "save").string();
    SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
    EnableKitLogFile(1);
    testing::internal::CaptureStderr();
    KitLog("first line");
    KitLog("second line");
    const std::string err = testing::internal::GetCapturedStderr();
    EnableKitLogFile(0);
    EXPECT_NE(err.find(folder + "/Log.txt cannot be opened (Not a directory); the log goes to standard error"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(": first line\n"), std::string::npos);
    EXPECT_NE(err.find(": second line\n"), std::string::npos);
    EXPECT_EQ(err.find("cannot be opened"), err.rfind("cannot be opened"));  // the reason once

    // A log that is switched off says nothing anywhere.
    testing::internal::CaptureStderr();
    KitLog("unheard");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
