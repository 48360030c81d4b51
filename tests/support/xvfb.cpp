/*
 * Starts child processes with a chosen environment and output files, and builds a private X server
 * on top of them. Programs and tools go through spawn, which forks and execs, and are waited for
 * by polling in waitProcess. XvfbServer learns its display number from a pipe, then passes it to
 * its children as DISPLAY. Key presses, window searches and screenshots are short runs of X tools
 * whose output or exit status is read back. Its destructor ends the children before the server.
 */
#include "tests/support/xvfb.h"

#include "tests/support/dummy_video.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

long long steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

std::vector<std::string> childEnvironment(const EnvChanges &changes) {
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const std::string &change : changes) {
        // A bare name has no '=', so find gives npos and substr keeps the whole string.
        std::string name = change.substr(0, change.find('='));
        // Goes backwards so that erasing an entry does not shift those still to be checked.
        // Changes apply in order and each clears earlier entries of its name, so of "A=1" and
        // "A=2" only "A=2" is left.
        for (size_t i = env.size(); i-- > 0;)
            if (env[i].compare(0, name.size() + 1, name + "=") == 0)
                env.erase(env.begin() + static_cast<long>(i));
        if (change.find('=') != std::string::npos)
            env.push_back(change);
    }
    return env;
}

// The result points into the given strings, so they must outlive it and stay unchanged. The
// closing null pointer marks the end of the list for execve.
std::vector<char *> pointers(std::vector<std::string> &strings) {
    std::vector<char *> result;
    for (std::string &s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// In the child after fork: only async-signal-safe calls until exec.
[[noreturn]] void execChild(const char *program, char **argv, char **envp, int outFd, int errFd) {
    // Dies with the test, even when the test itself crashes.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int devNull = open("/dev/null", O_RDWR);
    // dup2 clears close-on-exec on the copies, so 0, 1 and 2 stay open in the new program although
    // the files were opened with O_CLOEXEC.
    dup2(devNull, 0);
    dup2(outFd >= 0 ? outFd : devNull, 1);
    dup2(errFd >= 0 ? errFd : devNull, 2);
    execve(program, argv, envp);
    // Reached only when execve fails. _exit skips the exit handlers and stream buffers inherited
    // from the test. The parent already has a valid pid by then, so a missing program shows up as
    // exit status 127 and not as -1.
    _exit(127);
}

pid_t spawn(const std::string &program, const std::vector<std::string> &args, const EnvChanges &env,
            int outFd, int errFd) {
    // Strings and pointer arrays are built before the fork, because the child may not allocate
    // memory. The program's path becomes argv[0].
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = childEnvironment(env);
    std::vector<char *> argv = pointers(argStrings);
    std::vector<char *> envp = pointers(envStrings);
    pid_t pid = fork();
    if (pid == 0)
        execChild(program.c_str(), argv.data(), envp.data(), outFd, errFd);
    return pid;
}

void killAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int ignored;
    // Collects the killed child, which would otherwise stay behind as a zombie.
    waitpid(pid, &ignored, 0);
}

} // namespace

std::string which(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((dir + "/" + name).c_str(), X_OK) == 0)
            return dir + "/" + name;
    // With no match in PATH this is only a guess; if nothing is there, the child ends with status
    // 127.
    return "/usr/bin/" + name;
}

pid_t startProcess(const std::string &program, const std::vector<std::string> &args, const EnvChanges &env,
                   const std::string &stderrPath) {
    // If the file cannot be opened, errFd is -1 and execChild sends the child's stderr to
    // /dev/null.
    int errFd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t pid = spawn(program, args, env, -1, errFd);
    if (errFd >= 0)
        close(errFd);
    return pid;
}

bool waitProcess(pid_t pid, int timeoutMs, int *status) {
    long long deadline = steadyMs() + timeoutMs;
    for (;;) {
        int raw = 0;
        pid_t done = waitpid(pid, &raw, WNOHANG);
        // An exit with 3 gives 3; a death by SIGKILL gives 128 + 9 = 137.
        if (done == pid) {
            *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return true;
        }
        // A negative result means pid is no child left to wait for, so polling on would be
        // useless. Whenever this returns false, *status keeps the caller's value. The child is
        // checked once even with a timeout of 0.
        if (done < 0 || steadyMs() >= deadline)
            return false;
        sleepMs(10);
    }
}

bool runProgram(const std::string &program, const std::vector<std::string> &args, const EnvChanges &env,
                int timeoutMs, int *status, std::string *stderrText) {
    // Each call empties this folder, so the stderr of one run must be read before the next run
    // starts.
    std::string errPath = makeTempDir("run-program") + "stderr";
    pid_t pid = startProcess(program, args, env, errPath);
    if (pid < 0)
        return false;
    bool ended = waitProcess(pid, timeoutMs, status);
    // Killed before its stderr is read, so the text can no longer grow.
    if (!ended)
        killAndReap(pid);
    *stderrText = readFile(errPath);
    return ended;
}

// A file that cannot be opened gives "", just like an empty one. Reading to the end without asking
// for the size also works for /proc files, which report a size of 0.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string installedCopy(const std::string &name) {
    std::string dir = makeTempDir(name);
    std::filesystem::copy_file(WINTERVALE_BINARY, dir + "wintervale");
    return dir;
}

XvfbServer::XvfbServer(const std::string &screen, const std::vector<std::string> &extraArgs) {
    // Servers of one process need different folder names, since makeTempDir empties a folder whose
    // name comes up again.
    static int serial = 0;
    workDir = makeTempDir("xvfb-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    int fds[2];
    // Leaves serverPid at -1, so ready() is false.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    // -displayfd: the server picks a free display and writes its number once
    // it accepts connections; the write end must survive exec, so no CLOEXEC.
    int writeEnd = fcntl(fds[1], F_DUPFD, 3);
    // writeEnd is 3 or higher, clear of descriptors 0 to 2, which execChild replaces in the
    // server.
    std::vector<std::string> args{
        "-displayfd", std::to_string(writeEnd), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
        "-nocursor"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    serverPid = spawn(which("Xvfb"), args, {}, -1, -1);
    // Both write ends must be closed here. Otherwise a server that dies early would never cause an
    // end of file on the pipe, and the loop below would run to its deadline.
    close(writeEnd);
    close(fds[1]);
    std::string number;
    long long deadline = steadyMs() + 30000;
    // The number may come in pieces, so only the newline shows that it is complete: "9" and then
    // "9\n" make display ":99".
    while (serverPid > 0 && number.find('\n') == std::string::npos && steadyMs() < deadline) {
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[16];
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            number.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos)
        displayName = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
    for (const Child &child : children)
        if (child.running)
            killAndReap(child.pid);
    if (serverPid > 0) {
        // SIGTERM lets the server clean up after itself; SIGKILL follows only if it is still there
        // after five seconds.
        kill(serverPid, SIGTERM);
        int status;
        if (!waitProcess(serverPid, 5000, &status))
            killAndReap(serverPid);
    }
}

pid_t XvfbServer::start(const std::string &program, const std::vector<std::string> &args,
                        const EnvChanges &env) {
    // A cache of its own, so that what a test paints never lands in the
    // user's home nor in another test's way; `env` may name another one.
    EnvChanges all{"DISPLAY=" + displayName, "SDL_VIDEODRIVER", "XDG_CACHE_HOME=" + workDir + "cache"};
    // Later changes win in childEnvironment, so env can override the defaults. The bare
    // SDL_VIDEODRIVER there drops the "dummy" that openScreen may have set in this process and
    // that the child would inherit.
    all.insert(all.end(), env.begin(), env.end());
    // A file per start keeps the stderr of several children apart.
    std::string errPath = workDir + "stderr-" + std::to_string(nextCapture++);
    pid_t pid = startProcess(program, args, all, errPath);
    if (pid > 0)
        children.push_back({pid, errPath, true});
    return pid;
}

bool XvfbServer::wait(pid_t pid, int timeoutMs, int *status) {
    if (!waitProcess(pid, timeoutMs, status))
        return false;
    // The entry stays in the list, so stderrOf still finds the text after the program has ended.
    for (Child &child : children)
        if (child.pid == pid)
            child.running = false; // reaped: its number may be reused
    return true;
}

std::string XvfbServer::stderrOf(pid_t pid) const {
    for (const Child &child : children)
        if (child.pid == pid)
            return readFile(child.stderrPath);
    return std::string();
}

std::string XvfbServer::tool(const std::vector<std::string> &command, int *status, int timeoutMs) {
    // Calls share this file and each one truncates it, so the output is returned as a string. The
    // tool's stderr goes to /dev/null. command needs at least one element.
    std::string outPath = workDir + "tool-out";
    int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> args(command.begin() + 1, command.end());
    pid_t pid = spawn(which(command[0]), args, {"DISPLAY=" + displayName}, outFd, -1);
    close(outFd);
    int result = -1;
    if (!waitProcess(pid, timeoutMs, &result)) {
        killAndReap(pid);
        result = -1;
    }
    if (status != nullptr)
        *status = result;
    return readFile(outPath);
}

std::vector<unsigned long> XvfbServer::windowsNamed(const std::string &pattern, pid_t pid) {
    // Options go before the pattern, which ends xdotool's search command.
    std::vector<std::string> command{"xdotool", "search", "--all"};
    if (pid > 0)
        command.insert(command.end(), {"--pid", std::to_string(pid)});
    command.insert(command.end(), {"--name", pattern});
    // xdotool prints one decimal id per line. No match gives no output, hence an empty list.
    std::stringstream out(tool(command));
    std::vector<unsigned long> ids;
    unsigned long id;
    while (out >> id)
        ids.push_back(id);
    return ids;
}

bool XvfbServer::waitForWindow(pid_t pid, int timeoutMs, const std::string &pattern) {
    long long deadline = steadyMs() + timeoutMs;
    // Looks at least once, even with a timeout of 0. The deadline is checked between searches, so
    // a slow xdotool can overrun it.
    do {
        if (!windowsNamed(pattern, pid).empty())
            return true;
        sleepMs(50);
    } while (steadyMs() < deadline);
    return false;
}

bool XvfbServer::key(const std::string &name) {
    int status;
    tool({"xdotool", "key", name}, &status);
    return status == 0;
}

bool XvfbServer::moveMouse(int x, int y) {
    int status;
    tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, &status);
    return status == 0;
}

bool XvfbServer::screenshot(Screenshot *shot) {
    // The root's own size first, then its raw bytes. (xdotool's display
    // geometry is that of the first monitor once the screen is split into
    // monitors.)
    int status;
    std::string info = tool({"xwininfo", "-root"}, &status);
    // The matches hold iterators into info, so info must be a named string that outlives them. The
    // capital W keeps "Border width:" from matching.
    std::smatch width, height;
    if (status != 0 || !std::regex_search(info, width, std::regex("Width: ([0-9]+)")) ||
        !std::regex_search(info, height, std::regex("Height: ([0-9]+)")))
        return false;
    shot->width = std::stoi(width[1].str());
    shot->height = std::stoi(height[1].str());
    std::string rawPath = workDir + "shot.rgb";
    // The rgb: format is bare pixel data without a header, so the size has to come from xwininfo.
    tool({"import", "-window", "root", "-depth", "8", "rgb:" + rawPath}, &status);
    if (status != 0)
        return false;
    std::string bytes = readFile(rawPath);
    // 320 x 240 needs exactly 230400 bytes. A mismatch, say after a change of screen size between
    // the two tools, fails here, before at() could read past the data. By then width and height
    // are already overwritten, so a shot is usable only after true.
    if (bytes.size() != static_cast<size_t>(shot->width) * shot->height * 3)
        return false;
    shot->rgb.assign(bytes.begin(), bytes.end());
    return true;
}
