// A virtual X server of a test's own (Xvfb), on a display number the server picks itself, so
// that tests running at the same time never share one. Stopped by its process id.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace nkmidi::test {

class VirtualDisplay {
public:
    // On the lowest display number free, or, when a number is given, on that one: a server that
    // a test ends keeps its number from the servers of other tests, which take the lowest ones.
    explicit VirtualDisplay(int number = -1) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        server_ = ::fork();
        if (server_ == 0) {
            ::close(ready[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 2); // it reports every display number it finds taken
            const std::string fd = std::to_string(ready[1]);
            const std::string display = ":" + std::to_string(number);
            if (number >= 0) {
                ::execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-nolisten",
                         "tcp", "-noreset", "-screen", "0", "800x600x24",
                         static_cast<char*>(nullptr));
            } else {
                ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset",
                         "-screen", "0", "800x600x24", static_cast<char*>(nullptr));
            }
            ::_exit(127);
        }
        ::close(ready[1]);
        // The server writes its display number and then a line end once it accepts clients;
        // the pipe stays open until the line end came, or the server would fail to write it.
        std::string text;
        pollfd waiting{ready[0], POLLIN, 0};
        char byte = 0;
        while (server_ > 0 && text.find('\n') == std::string::npos &&
               ::poll(&waiting, 1, 20000) == 1 && ::read(ready[0], &byte, 1) == 1) {
            text += byte;
        }
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
            name_ = ":" + text;
        }
        ::close(ready[0]);
    }
    ~VirtualDisplay() {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when no server could be started.
    const std::string& Name() const { return name_; }

    // True when a top-level window with this title is on the display.
    bool ShowsWindow(const std::string& title) const {
        const std::string command = "xwininfo -root -tree -display " + name_ + " 2>/dev/null";
        std::string tree;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
                tree += buffer;
            }
            ::pclose(pipe);
        }
        return tree.find("\"" + title + "\"") != std::string::npos;
    }

private:
    pid_t server_ = -1;
    std::string name_;
};

} // namespace nkmidi::test
