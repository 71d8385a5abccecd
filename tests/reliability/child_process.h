#pragma once
// Runs the real game binary as a child process whose standard output the test reads line by line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace hg::reliability {

class ChildProcess {
  public:
    // Starts `args` (args[0] is the program) with standard output to a pipe and standard error to
    // `errorPath`. `started()` is false when it could not be started.
    ChildProcess(const std::vector<std::string>& args, const std::string& errorPath) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) close(out_);
    }

    bool started() const { return pid_ > 0; }

    // Appends the whole lines that arrive within `timeoutMs` (-1: until some arrive). False at the end
    // of the output.
    bool ReadLines(std::vector<std::string>& lines, int timeoutMs) {
        pollfd wait{out_, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) <= 0) return true;
        char buffer[65536];
        const ssize_t got = read(out_, buffer, sizeof buffer);
        if (got <= 0) return false;
        partial_.append(buffer, static_cast<size_t>(got));
        size_t begin = 0;
        for (size_t end; (end = partial_.find('\n', begin)) != std::string::npos; begin = end + 1)
            lines.push_back(partial_.substr(begin, end - begin));
        partial_.erase(0, begin);
        return true;
    }
    // Everything still to come, up to the end of the output (a cut last line is dropped).
    void ReadToEnd(std::vector<std::string>& lines) {
        while (ReadLines(lines, -1)) {
        }
    }

    void Kill() { kill(pid_, SIGKILL); }
    // The wait status of the ended child.
    int Wait() {
        if (!waited_) {
            while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
            }
            waited_ = true;
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = 0;
    bool waited_ = false;
    std::string partial_;
};

}  // namespace hg::reliability
