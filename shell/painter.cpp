#include "shell/painter.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kPollMs = 10;

// The child starts with default signal handling and nothing blocked,
// whatever the loading screen has set up for itself.
void resetSignals(posix_spawnattr_t &attributes) {
    sigset_t none, ours;
    sigemptyset(&none);
    sigemptyset(&ours);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD})
        sigaddset(&ours, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &ours);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

pid_t spawn(const std::string &program, const std::vector<std::string> &arguments) {
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    resetSignals(attributes);
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), &files, &attributes, argv.data(), environ) != 0)
        child = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return child;
}

// The child's pid once it has ended, 0 while it runs, -1 when it cannot be
// waited for (then it is nobody's to wait for any more).
pid_t reap(pid_t child, int &status, int options) {
    pid_t done;
    do
        done = waitpid(child, &status, options);
    while (done < 0 && errno == EINTR);
    return done;
}

} // namespace

PaintOutcome runPainter(const std::string &program, const std::vector<std::string> &arguments,
                        const std::function<bool()> &stopRequested) {
    pid_t child = spawn(program, arguments);
    if (child < 0)
        return PaintOutcome::Failed;
    int status = 0;
    pid_t ended;
    while ((ended = reap(child, status, WNOHANG)) == 0) {
        if (stopRequested && stopRequested()) {
            kill(child, SIGTERM);
            reap(child, status, 0);
            return PaintOutcome::Stopped;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    if (ended != child)
        return PaintOutcome::Failed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PaintOutcome::Painted : PaintOutcome::Failed;
}
