// A program started by a test, with its standard input, output and error on pipes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace nkcom::testing {

// A child that failed to start leaves pid_ at -1, so a test checks started() before it talks to
// the child. The object owns the three parent-side descriptors, hence no copying.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> arguments) {
        int in[2], out[2], err[2];
        // Close-on-exec keeps the parent's ends out of the child. With its own copy of in[1], the
        // child would never see the end of its input. The copies made by adddup2 on 0, 1 and 2
        // stay open across the exec.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The child's ends must be closed here too: while the parent holds out[1] or err[1], a
        // read never reports the end of the stream.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        input_ = in[1];
        output_ = out[0];
        error_ = err[0];
    }
    ~ChildProcess() {
        CloseInput();
        // An exitCode_ of -2 means not yet reaped, so only such a child is killed, then waited for
        // to leave no zombie.
        if (pid_ > 0 && exitCode_ < -1) {
            kill(pid_, SIGKILL);
            Wait();
        }
        close(output_);
        close(error_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }

    void Write(const std::string& text) {
        [[maybe_unused]] const auto written = write(input_, text.data(), text.size());
    }
    void CloseInput() {
        if (input_ >= 0) {
            close(input_);
            input_ = -1;
        }
    }
    // One line of standard output or error without its line feed; empty after 10 s or at the end.
    std::string ReadOutputLine() { return ReadLine(output_); }
    std::string ReadErrorLine() { return ReadLine(error_); }
    // Everything still to come on standard output.
    std::string ReadAllOutput() {
        std::string all;
        for (std::string line = ReadLine(output_); !line.empty() || lastLineEnded_;
             line = ReadLine(output_)) {
            all += line + "\n";
        }
        return all;
    }
    int Wait() {
        int status = 0;
        // A child can be reaped only once, so later calls return the stored code. Death by a
        // signal gives -1.
        if (exitCode_ < -1 && waitpid(pid_, &status, 0) == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exitCode_;
    }

private:
    std::string ReadLine(int descriptor) {
        std::string line;
        lastLineEnded_ = false;
        pollfd waiting{descriptor, POLLIN, 0};
        char c;
        // Single-byte reads take nothing beyond the line feed. The 10 s limit restarts with each
        // byte, and a timeout returns the partial line.
        while (poll(&waiting, 1, 10000) == 1 && read(descriptor, &c, 1) == 1) {
            if (c == '\n') {
                lastLineEnded_ = true;
                break;
            }
            line += c;
        }
        return line;
    }

    pid_t pid_ = -1;
    int input_ = -1, output_ = -1, error_ = -1;
    int exitCode_ = -2;
    bool lastLineEnded_ = false;
};

} // namespace nkcom::testing
