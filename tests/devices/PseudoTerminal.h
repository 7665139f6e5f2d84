// A pseudo-terminal whose other side stands in for a serial device: opened, granted and
// unlocked when made, its controlling side closed with the object and never inherited by a
// program the test starts.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace nkmidi::test {

class PseudoTerminal {
public:
    PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            path_ = ::ptsname(master_);
        }
    }
    ~PseudoTerminal() {
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The device path, empty when the pseudo-terminal could not be made.
    const std::string& Path() const { return path_; }

private:
    int master_;
    std::string path_;
};

} // namespace nkmidi::test
