// Debian's xscreensaver daemon on a test's own Xvfb, as the end-to-end tests
// run it. Xvfb must be started with -ac, since the daemon may be another
// user's client: xscreensaver refuses to start savers as root ("running as
// root: not launching hacks"), so a root test runs the daemon and its tools
// as an ordinary user made for it; anyone else runs them as themselves.
#pragma once

#include "tests/support/xvfb.h"

#include <string>
#include <vector>

// Lets every user read `dir` and all it holds, and pass through the folders
// above it up to the temporary folder: the daemon's user runs the saver and
// reads its data from there.
void openToAllUsers(const std::string &dir);

// Processes whose command line starts with `binary`, zombies left out.
std::vector<pid_t> processesOf(const std::string &binary);

// The first process of `binary` to appear within `timeoutMs`; -1 when none does.
pid_t waitForProcessOf(const std::string &binary, long long timeoutMs);

// One variable of a process's environment; "" when it is not set.
std::string environmentOf(pid_t pid, const std::string &name);

class XscreensaverDaemon {
  public:
    explicit XscreensaverDaemon(XvfbServer &x) : x(x) {}

    // Why the daemon cannot run here (not installed, no user for it), or "".
    static std::string unavailable();

    // Writes settings into `home` (a folder every user can reach, ending in
    // '/'; the daemon's user gets it, with its cache) that show the one saver
    // `command` (a command line, as xscreensaver-settings writes it) with no
    // lock and no splash; starts the daemon and waits up to timeoutMs until
    // it answers commands.
    // `moreSettings`: lines added as they are ("grabDesktopImages: False\n").
    bool start(const std::string &home, const std::string &command, int timeoutMs,
               const std::string &moreSettings = "");
    // xscreensaver-command with one option; its exit status.
    int command(const std::string &option);
    // Another program as the daemon's user, with its home and the display.
    pid_t startAsUser(const std::vector<std::string> &command);
    // Ends the daemon and returns what it wrote on stderr ("" if never started).
    std::string stop(int timeoutMs);

    const std::string &home() const { return homeDir; }

  private:
    std::vector<std::string> asDaemonUser(std::vector<std::string> command) const;

    XvfbServer &x;
    std::string homeDir;
    pid_t daemon = -1;
};
