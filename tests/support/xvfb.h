// End-to-end support: a private Xvfb server, the real binary run against it,
// and the X tools (xdotool, import) that look at and drive its window.
//
// Every wait polls with a deadline, so a test that goes wrong fails instead
// of hanging; the destructor kills whatever is still running.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Environment changes for a child: "NAME=value" sets, a bare "NAME" removes.
using EnvChanges = std::vector<std::string>;

// The full path of a tool, looked up in PATH (execve does not search).
std::string which(const std::string &name);

// Starts `program` with `args`; its standard error goes to `stderrPath`
// (standard input and output to /dev/null). The child's environment is ours
// with the changes applied. -1 when it cannot be started.
pid_t startProcess(const std::string &program, const std::vector<std::string> &args, const EnvChanges &env,
                   const std::string &stderrPath);

// Waits up to timeoutMs for pid to end. True when it ended; then *status is
// its exit status, or 128 + the signal number when a signal killed it.
bool waitProcess(pid_t pid, int timeoutMs, int *status);

// Runs a program to its end with no display; false when it did not end in time
// (it is killed then). stderrText gets what it wrote on standard error.
bool runProgram(const std::string &program, const std::vector<std::string> &args, const EnvChanges &env,
                int timeoutMs, int *status, std::string *stderrText);

std::string readFile(const std::string &path);

// A copy of the real screensaver in a fresh directory, so that a data folder
// can be put beside it: returns the directory (ending with '/'); the binary is
// <dir>wintervale and its data folder <dir>Wintervale/.
std::string installedCopy(const std::string &name);

// Screen contents as 8-bit r, g, b.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    bool isColour(int x, int y, int r, int g, int b) const {
        const uint8_t *p = at(x, y);
        return p[0] == r && p[1] == g && p[2] == b;
    }
};

class XvfbServer {
  public:
    // screen: WIDTHxHEIGHTxDEPTH; extraArgs go to Xvfb as they are (-ac lets
    // clients of other users connect). Check ready() before use.
    explicit XvfbServer(const std::string &screen = "320x240x24", const std::vector<std::string> &extraArgs = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool ready() const { return serverPid > 0 && !displayName.empty(); }
    const std::string &display() const { return displayName; }

    // Starts a program on this display (DISPLAY set, SDL_VIDEODRIVER removed,
    // XDG_CACHE_HOME in this server's own folder, then `env` applied). It is killed by the destructor if still running.
    pid_t start(const std::string &program, const std::vector<std::string> &args, const EnvChanges &env = {});
    // Waits for a program started here; forgets it once it has ended.
    bool wait(pid_t pid, int timeoutMs, int *status);
    std::string stderrOf(pid_t pid) const;

    // An X tool run to its end on this display; its standard output. *status
    // is -1 when it did not end within timeoutMs.
    std::string tool(const std::vector<std::string> &command, int *status = nullptr, int timeoutMs = 20000);
    // Windows whose name matches the regular expression (xdotool's search,
    // which ignores case), of the given process only when pid > 0.
    std::vector<unsigned long> windowsNamed(const std::string &pattern = "^Wintervale $", pid_t pid = 0);
    // Polls until a window of pid matches; false after timeoutMs.
    bool waitForWindow(pid_t pid, int timeoutMs, const std::string &pattern = "^Wintervale $");
    // Polls until pred holds for a screenshot; false after timeoutMs.
    template <typename Pred> bool waitForScreen(int timeoutMs, Pred pred);
    bool key(const std::string &name);
    bool moveMouse(int x, int y);
    bool screenshot(Screenshot *shot);

  private:
    struct Child {
        pid_t pid;
        std::string stderrPath;
        bool running;
    };
    pid_t serverPid = -1;
    std::string displayName; // ":N"
    std::string workDir;     // stderr captures and screenshots
    std::vector<Child> children;
    int nextCapture = 0;
};

long long steadyMs();
void sleepMs(int ms);

template <typename Pred> bool XvfbServer::waitForScreen(int timeoutMs, Pred pred) {
    long long deadline = steadyMs() + timeoutMs;
    do {
        Screenshot shot;
        if (screenshot(&shot) && pred(shot))
            return true;
        sleepMs(100);
    } while (steadyMs() < deadline);
    return false;
}
