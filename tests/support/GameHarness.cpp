#include "support/GameHarness.h"

#include <unistd.h>

#include <filesystem>

#include "game/GameMain.h"
#include "platform/common/Utf.h"
#include "platform/os/Os.h"

namespace testsupport {

GameHarness::GameHarness() {
    headless::Reset();
    os::SetModulePathOverride(kit::FromUtf8(ProgramPath()));
    os::SetLaunchHook([this](const std::u16string& program, const std::u16string& arguments) {
        m_Launches.push_back({program, arguments});
        return true;
    });
    os::SetExitHook([](int code) { throw ProcessExit{code}; });
    m_Args = {ProgramPath()};
    // A data folder, even empty, is data enough to start; without any the game ends at once.
    std::filesystem::create_directories(m_Folder.Path() / "data");
}

GameHarness::~GameHarness() {
    os::SetModulePathOverride(u"");
    os::SetLaunchHook(nullptr);
    os::SetExitHook(nullptr);
    // The game made the program folder its working folder; leave it before it goes away.
    if (::chdir("/") != 0) {
    }
}

std::string GameHarness::ProgramPath() const { return (m_Folder.Path() / "kaliso2").string(); }

std::string GameHarness::SavePath(const std::string& name) const { return (m_Folder.Path() / "save" / name).string(); }

void GameHarness::SetArguments(const std::vector<std::string>& args) {
    m_Args = {ProgramPath()};
    m_Args.insert(m_Args.end(), args.begin(), args.end());
}

void GameHarness::SetInput(std::function<void(int, headless::stInputFrame&)> script) {
    headless::SetInputScript(std::move(script));
}

int GameHarness::Run(int frames) {
    std::vector<const char*> argv;
    for (const auto& a : m_Args) argv.push_back(a.c_str());
    os::SetArguments(static_cast<int>(argv.size()), argv.data());
    headless::SetFrameLimit(frames);
    try {
        return RunApplication();
    } catch (const ProcessExit& e) {
        m_Exited = true;
        return e.code;
    }
}

}  // namespace testsupport
