#include "shell/painter.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

pid_t spawn(const std::string &program, const std::vector<std::string> &arguments, int errorFd) {
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errorFd >= 0)
        posix_spawn_file_actions_adddup2(&files, errorFd, STDERR_FILENO);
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

// Sleeps until the child ends or kPollMs pass. poll, not a sleep: the
// program's sleeps are its frame pacing, which bench/startup.sh watches for.
void waitForChild(int childFd) {
    pollfd watch{childFd, POLLIN, 0};
    poll(&watch, childFd >= 0 ? 1 : 0, kPollMs);
}

// The last line of what was written to fd, without its newline.
std::string lastLine(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    lseek(fd, 0, SEEK_SET);
    while ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        text.append(buffer, static_cast<size_t>(got > 0 ? got : 0));
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

PaintOutcome runAndWait(const std::string &program, const std::vector<std::string> &arguments,
                        const std::function<bool()> &stopRequested, int errorFd) {
    pid_t child = spawn(program, arguments, errorFd);
    if (child < 0)
        return PaintOutcome::Failed;
    // The child's pid as a descriptor becomes readable when it ends, so the
    // wait ends with it rather than up to a poll later.
    int childFd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    int status = 0;
    pid_t ended;
    bool stopped = false;
    while ((ended = reap(child, status, WNOHANG)) == 0) {
        if (stopRequested && stopRequested()) {
            kill(child, SIGTERM);
            reap(child, status, 0);
            stopped = true;
            break;
        }
        waitForChild(childFd);
    }
    if (childFd >= 0)
        close(childFd);
    if (stopped)
        return PaintOutcome::Stopped;
    if (ended != child)
        return PaintOutcome::Failed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PaintOutcome::Painted : PaintOutcome::Failed;
}

} // namespace

PaintOutcome runPainter(const std::string &program, const std::vector<std::string> &arguments,
                        const std::function<bool()> &stopRequested, std::string *complaint) {
    // An unnamed file: nothing to remove, whatever happens.
    int errorFd = complaint != nullptr ? open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
    PaintOutcome outcome = runAndWait(program, arguments, stopRequested, errorFd);
    if (errorFd >= 0) {
        *complaint = lastLine(errorFd);
        close(errorFd);
    }
    return outcome;
}
