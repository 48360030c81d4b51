/*
 * Runs the xscreensaver daemon on a test's X server and finds processes through /proc. start
 * writes the settings, launches the daemon and polls it until it answers; stop asks it to exit and
 * collects its stderr. The daemon and its command tool both go through asDaemonUser, so they share
 * one user, home and display. The XvfbServer owns the started processes and kills those still
 * running when it is destroyed.
 */
#include "tests/support/xscreensaver.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char *kDaemonUser = "wintervale-e2e";

} // namespace

void openToAllUsers(const std::string &dir) {
    // Walks from dir up to the temporary folder, which itself stays untouched. mkdtemp creates
    // folders with mode 0700, so without this other users could not pass. Keep dir below the
    // temporary folder: elsewhere the walk goes on up to the root.
    for (fs::path p = dir; p.has_relative_path() && p != fs::temp_directory_path(); p = p.parent_path())
        fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    for (const auto &entry : fs::recursive_directory_iterator(dir))
        fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
}

std::vector<pid_t> processesOf(const std::string &binary) {
    std::vector<pid_t> found;
    DIR *proc = opendir("/proc");
    if (proc == nullptr)
        return found;
    while (dirent *entry = readdir(proc)) {
        // atoi gives 0 for names that are no number, such as "self", and these are skipped.
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::string command = readFile("/proc/" + std::to_string(pid) + "/cmdline");
        // Arguments in cmdline end with a null byte. Comparing it too makes the whole first
        // argument match, so "/t/saver" does not find "/t/saver2". In stat, the state letter
        // follows the name's closing bracket, and Z is a zombie.
        if (command.compare(0, binary.size() + 1, binary + '\0') == 0 &&
            readFile("/proc/" + std::to_string(pid) + "/stat").find(") Z") == std::string::npos)
            found.push_back(pid);
    }
    closedir(proc);
    return found;
}

pid_t waitForProcessOf(const std::string &binary, long long timeoutMs) {
    for (long long deadline = steadyMs() + timeoutMs; steadyMs() < deadline; sleepMs(100)) {
        std::vector<pid_t> found = processesOf(binary);
        if (!found.empty())
            return found[0];
    }
    return -1;
}

std::string environmentOf(pid_t pid, const std::string &name) {
    std::string all = readFile("/proc/" + std::to_string(pid) + "/environ");
    std::string key = name + "=";
    // `at` stands at the start of an entry each time, so looking for HOME does not hit the tail of
    // another name such as MYHOME.
    for (size_t at = 0; at < all.size(); at = all.find('\0', at) + 1) {
        if (all.compare(at, key.size(), key) == 0)
            return all.substr(at + key.size(), all.find('\0', at) - at - key.size());
        // Without this, npos + 1 would wrap to 0 and the search would start over for ever.
        if (all.find('\0', at) == std::string::npos)
            break;
    }
    return "";
}

std::string XscreensaverDaemon::unavailable() {
    if (access("/usr/bin/xscreensaver", X_OK) != 0)
        return "xscreensaver is not installed";
    // Only root needs the extra user; once made, it is found by getpwnam and not added again.
    if (geteuid() == 0 && getpwnam(kDaemonUser) == nullptr &&
        std::system((std::string("useradd --no-create-home --shell /usr/sbin/nologin ") + kDaemonUser +
                     " >/dev/null 2>&1")
                        .c_str()) != 0)
        return "cannot make the user " + std::string(kDaemonUser);
    return "";
}

std::vector<std::string> XscreensaverDaemon::asDaemonUser(std::vector<std::string> command) const {
    std::vector<std::string> full;
    if (geteuid() == 0)
        full = {"runuser", "-u", kDaemonUser, "--"};
    // The cache is the user's own, not the one the Xvfb harness sets for its children.
    full.insert(full.end(),
                {"env", "HOME=" + homeDir, "XDG_CACHE_HOME=" + homeDir + ".cache", "DISPLAY=" + x.display()});
    full.insert(full.end(), command.begin(), command.end());
    return full;
}

bool XscreensaverDaemon::start(const std::string &home, const std::string &command, int timeoutMs,
                               const std::string &moreSettings) {
    homeDir = home;
    fs::create_directories(homeDir);
    {
        std::ofstream settings(homeDir + ".xscreensaver");
        // The settings end in a backslash and an n, then a real newline. moreSettings must end
        // with its own newline, or the programs line would run into it.
        settings << "mode: one\nselected: 0\nlock: False\nsplash: False\ntimeout: 0:30:00\n"
                 << moreSettings << "programs: \"Wintervale\" " << command << " \\n\n";
    }
    // Comes after the settings are written, so that the file changes owner along with the folder.
    if (geteuid() == 0 && std::system(("chown -R " + std::string(kDaemonUser) + " " + homeDir).c_str()) != 0)
        return false;
    daemon = startAsUser({"xscreensaver", "-no-splash"});
    if (daemon <= 0)
        return false;
    long long deadline = steadyMs() + timeoutMs;
    // `this->` is needed because the parameter hides the method. The deadline is checked between
    // probes, so a slow probe can overrun it.
    while (this->command("-time") != 0)
        if (steadyMs() > deadline)
            return false;
        else
            sleepMs(200);
    return true;
}

int XscreensaverDaemon::command(const std::string &option) {
    int status = -1;
    x.tool(asDaemonUser({"xscreensaver-command", option}), &status);
    return status;
}

pid_t XscreensaverDaemon::startAsUser(const std::vector<std::string> &command) {
    std::vector<std::string> full = asDaemonUser(command);
    // The first word is runuser for root and env for others; XvfbServer::start needs its full
    // path.
    return x.start(which(full[0]), {full.begin() + 1, full.end()});
}

std::string XscreensaverDaemon::stop(int timeoutMs) {
    if (daemon <= 0)
        return "";
    command("-exit");
    pid_t ended = daemon;
    int status;
    // A daemon that outlasts the timeout stays marked as running in x, whose destructor then kills
    // it; the stderr written so far is still returned.
    x.wait(ended, timeoutMs, &status);
    daemon = -1;
    return x.stderrOf(ended);
}
