// The host layer on Windows: the executable's path, the running instance's
// window, reading files by any path, the end of the session, and standard
// error. Paths inside the program are UTF-8 with '/' between folders, as on
// Linux; this layer turns them into the host's wide-character form when it
// opens a file, so folders with non-ASCII names and paths longer than the old
// 259-character limit work (SDL 1.2 opens files through the ANSI calls, which
// can do neither).
#include "platform/host.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <mutex>

namespace {
volatile LONG stopFlag = 0; // set when the session ends or on Ctrl-C

// As on Linux: the first thread to mute standard error keeps the real one,
// the last to restore it puts it back.
std::mutex muteLock;
int muteDepth = 0;
int savedStandard = -1;

std::wstring widen(const std::string &text) {
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string narrow(const std::wstring &wide) {
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                     nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                        nullptr);
    return text;
}

// The host's form of a path: backslashes, and for an absolute path the
// "\\?\" prefix that lifts the length limit (it takes no '/' and no "."
// or ".." parts, which the executable's own path never has).
std::wstring hostPath(const std::string &path) {
    std::wstring wide = widen(path);
    for (wchar_t &c : wide)
        if (c == L'/')
            c = L'\\';
    if (wide.compare(0, 4, L"\\\\?\\") == 0)
        return wide;
    if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\')
        return L"\\\\?\\" + wide;
    if (wide.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + wide.substr(2);
    return wide;
}

// Logging off or shutting down sends every top-level window WM_ENDSESSION;
// once the window procedure returns, the system may end the process at any
// moment, so the run cannot go back to its loop to finish. It ends here with
// status 0, as a stop signal during the loading screen ends it on Linux.
LRESULT CALLBACK watchMessages(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT *message = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && message->message == WM_ENDSESSION && message->wParam) {
        InterlockedExchange(&stopFlag, 1);
        std::fflush(nullptr);
        _exit(0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI onConsoleStop(DWORD) {
    InterlockedExchange(&stopFlag, 1);
    return TRUE;
}
} // namespace

std::string hostExecutablePath() {
    // GetModuleFileNameW truncates without saying how long the path is: grow
    // until it fits (paths may reach 32767 characters).
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::string();
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    if (buffer.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        buffer = L"\\\\" + buffer.substr(8);
    else if (buffer.compare(0, 4, L"\\\\?\\") == 0)
        buffer = buffer.substr(4);
    std::string path = narrow(buffer);
    for (char &c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool raiseWindowTitled(const char *title) {
    HWND window = FindWindowW(nullptr, widen(title).c_str());
    if (window == nullptr)
        return false;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    return true;
}

// Windows hands a screensaver its preview window as "/p HWND", which ends the
// run; there is no host window to draw into.
unsigned long hostWindowFromEnvironment() {
    return kNoHostWindow;
}

bool xWindowSize(unsigned long, int *, int *) {
    return false;
}

// SDL picks its own Windows driver.
void chooseVideoDriver() {}

void setHostEnvironment(const char *name, const char *value) {
    _putenv_s(name, value);
}

bool readWholeFile(const char *path, std::vector<unsigned char> &bytes, size_t maxBytes) {
    HANDLE file = CreateFileW(hostPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool read = GetFileSizeEx(file, &size) != 0 && size.QuadPart < 0x7fffffff &&
                static_cast<unsigned long long>(size.QuadPart) <= maxBytes;
    if (read) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        read = bytes.empty() ||
               (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) != 0 &&
                got == bytes.size());
    }
    CloseHandle(file);
    return read;
}

void installStopSignals() {
    // Before SDL makes its window: the hook sees every message sent to the
    // windows of this thread, SDL's included, before their procedure does.
    SetWindowsHookExW(WH_CALLWNDPROC, watchMessages, nullptr, GetCurrentThreadId());
    SetConsoleCtrlHandler(onConsoleStop, TRUE);
}

bool stopSignalled() {
    return stopFlag != 0;
}

void clearStopSignal() {
    InterlockedExchange(&stopFlag, 0);
}

int muteStandardError() {
    std::lock_guard<std::mutex> hold(muteLock);
    if (muteDepth == 0) {
        std::fflush(stderr);
        int saved = _dup(2);
        int nul = _open("NUL", _O_WRONLY);
        if (saved < 0 || nul < 0 || _dup2(nul, 2) < 0) {
            if (saved >= 0)
                _close(saved);
            saved = -1;
        }
        if (nul >= 0)
            _close(nul);
        if (saved < 0)
            return -1;
        savedStandard = saved;
    }
    ++muteDepth;
    return savedStandard;
}

void restoreStandardError(int saved) {
    if (saved < 0)
        return;
    std::lock_guard<std::mutex> hold(muteLock);
    if (--muteDepth > 0)
        return;
    std::fflush(stderr);
    _dup2(savedStandard, 2);
    _close(savedStandard);
    savedStandard = -1;
}
