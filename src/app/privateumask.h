#pragma once

#include <sys/stat.h>

// While it lives, files and folders this process makes are the OS user's alone. Programs
// started meanwhile inherit the umask.
class PrivateUmask {
public:
    PrivateUmask()
        : m_previous(::umask(0077))
    {
    }
    ~PrivateUmask() { ::umask(m_previous); }
    PrivateUmask(const PrivateUmask &) = delete;
    PrivateUmask &operator=(const PrivateUmask &) = delete;

private:
    mode_t m_previous;
};
