/*
 * Creates a unique folder under the system temporary folder and removes it recursively on
 * destruction; WriteFile, ReadFile and Exists work on paths relative to it.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kaliso-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so tmpl then holds the created folder's
    // name.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    m_Path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The owner's rights on the folder are added back first, in case a test removed them; the
    // error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_Path, ec);
}

void TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
    auto path = m_Path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::ReadFile(const std::string& relative) const {
    // A missing file gives an empty string.
    std::ifstream in(m_Path / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::Exists(const std::string& relative) const { return std::filesystem::exists(m_Path / relative); }

}  // namespace testsupport
