// A test helper for the Wine tests, cross-built with the Windows programs:
// sends one message to the saver's window, found by its title, as Windows
// itself would send it.
//
//   send_message close       the title bar's close: WM_SYSCOMMAND SC_CLOSE,
//                            then WM_CLOSE
//   send_message endsession  logging off: WM_QUERYENDSESSION, then
//                            WM_ENDSESSION with wParam TRUE
//
// Exit status: 0 when the messages were sent, 1 on a wrong argument, 2 when
// no window has the saver's title.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// The saver's window title, trailing space included.
constexpr const char *kSaverTitle = "Wintervale ";
// A window that ends its process while handling a message never replies:
// the sender stops waiting after this long instead.
constexpr UINT kReplyMs = 5000;

void send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR reply = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kReplyMs, &reply);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 || (std::strcmp(argv[1], "close") != 0 && std::strcmp(argv[1], "endsession") != 0)) {
        std::fprintf(stderr, "usage: send_message close|endsession\n");
        return 1;
    }
    HWND window = FindWindowA(nullptr, kSaverTitle);
    if (window == nullptr) {
        std::fprintf(stderr, "send_message: no window titled \"%s\"\n", kSaverTitle);
        return 2;
    }
    if (std::strcmp(argv[1], "close") == 0) {
        send(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        send(window, WM_CLOSE, 0, 0);
    } else {
        send(window, WM_QUERYENDSESSION, 0, 0);
        send(window, WM_ENDSESSION, TRUE, 0);
    }
    return 0;
}
