// The folder a replay runs the game in: a private copy of the folder it was given, so that the
// run reads that folder's data and saves but never writes there, and two runs on one folder
// start from the same files.
#pragma once

#include <filesystem>
#include <string>

namespace replay {

// While the folder stands, the end signals (os::END_SIGNALS: SIGTERM, SIGINT and SIGHUP; those
// the program does not ignore) remove it before they end the program: a run ended that way, as a test's time limit ends
// one, leaves nothing behind. One such folder at a time.
class cPrivateFolder {
public:
    cPrivateFolder() = default;
    ~cPrivateFolder();
    cPrivateFolder(const cPrivateFolder&) = delete;
    cPrivateFolder& operator=(const cPrivateFolder&) = delete;

    // A new folder under the system's temporary folder standing for `source`: each of its
    // entries is linked in, except what the game writes beside itself (its save folder and
    // the files its update check opens for writing), which is copied. False with `error`.
    bool Make(const std::filesystem::path& source, std::string& error);
    const std::filesystem::path& Path() const { return m_Path; }
    // Removes the folder now (the run ends without its destructor).
    void Remove();

private:
    std::filesystem::path m_Path;
};

// Copies what the save folder `saves` holds into `destination` (made when missing), over files
// of the same names, each as the game writes a save (kit::ReplaceWholeFile): however the run
// ends meanwhile, each file there holds its old bytes or its new ones. A missing save folder
// copies nothing. False with `error`.
bool CopySaves(const std::filesystem::path& saves, const std::filesystem::path& destination, std::string& error);

}  // namespace replay
