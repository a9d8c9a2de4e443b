// The demo data in a temporary folder of its own, made by the demodata tool once per run of a
// benchmark program and removed at its end.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

class DemoDataFolder {
public:
    explicit DemoDataFolder(const char* name) {
        m_Path = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
        std::error_code error;
        std::filesystem::create_directories(m_Path, error);
        const std::string make = std::string("'") + KALISO_DEMODATA + "' '" + m_Path.string() + "' '" +
                                 KALISO_SOURCE_DIR + "' > /dev/null";
        m_Ready = !error && std::system(make.c_str()) == 0;
    }
    ~DemoDataFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_Path, error);
    }
    DemoDataFolder(const DemoDataFolder&) = delete;
    DemoDataFolder& operator=(const DemoDataFolder&) = delete;

    bool m_Ready = false;
    std::filesystem::path m_Path;
};

}  // namespace bench
