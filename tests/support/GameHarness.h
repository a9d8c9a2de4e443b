// The game harness: the whole game on the headless kit, in a temporary program folder
// holding the data a test gives it, for a number of frames with a per-frame input script.
// The tests' main puts the game's globals back before every test (support/FreshGame.h), so each
// run starts as the program would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessKit.h"
#include "support/TempDir.h"

namespace testsupport {

// Thrown in place of ending the process (a relaunch path of the start-up).
struct ProcessExit {
    int code;
};

struct LaunchRecord {
    std::u16string program;
    std::u16string arguments;
};

class GameHarness {
public:
    GameHarness();
    ~GameHarness();

    // The program folder: the game behaves as if kaliso2 lay here. It starts with an empty
    // data folder.
    TempDir& Folder() { return m_Folder; }
    std::string ProgramPath() const;
    std::string SavePath(const std::string& name) const;

    void SetArguments(const std::vector<std::string>& args);
    void SetInput(std::function<void(int frame, headless::stInputFrame& input)> script);

    // Runs RunApplication for at most `frames` frames (the window is closed after them).
    // Returns its exit code; a relaunch that ends the process is recorded in Exited().
    int Run(int frames);

    bool Exited() const { return m_Exited; }
    const std::vector<LaunchRecord>& Launches() const { return m_Launches; }

private:
    TempDir m_Folder;
    std::vector<std::string> m_Args;
    bool m_Exited = false;
    std::vector<LaunchRecord> m_Launches;
};

}  // namespace testsupport
