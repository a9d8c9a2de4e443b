// One temporary folder per fuzzing process, removed at exit, and made the working folder:
// names under test also reach loose files through the raw-path fallback, and working inside
// this folder keeps that to the fixture, whatever folder the fuzzer was run from.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline const std::filesystem::path& FuzzFolder(const char* name) {
    static const std::filesystem::path folder = [name] {
        std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("kaliso-fuzz-") + name + "-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(FuzzFolder(nullptr), ec);
        });
        if (::chdir(tmpl.c_str()) != 0) std::abort();
        return std::filesystem::path(tmpl);
    }();
    return folder;
}
