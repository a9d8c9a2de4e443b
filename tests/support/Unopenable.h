// Files a test makes that are there but cannot be opened: without the rights to read them, or a
// loop of links. Rights deny nothing to root, which passes over them, and tests may run as root:
// while a cRightsBind lives, its thread is held to file rights as any user is (root's
// capabilities that pass over them, CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, are set aside and
// taken back at its end). They are a thread's own: the opens a test makes of such files must
// stay on the thread that made the bind.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

enum class eUnopenable {
    NoRights,  // a file its owner may not read (mode 000)
    LinkLoop,  // a link to itself
};

// Makes the file at `path` (its folders too) there but unopenable in the given way.
void MakeUnopenable(const std::filesystem::path& path, eUnopenable how);

// What open(2) says of the file on this thread: strerror's text, or "" when it opens. A test
// checks with it that its file is what it means it to be before it asks the code under test.
std::string WhyNotOpened(const std::filesystem::path& path);

class cRightsBind {
public:
    cRightsBind();
    ~cRightsBind();
    cRightsBind(const cRightsBind&) = delete;
    cRightsBind& operator=(const cRightsBind&) = delete;

private:
    bool m_Changed = false;
    unsigned m_Effective = 0;  // the first word of the effective set before
};

}  // namespace testsupport
