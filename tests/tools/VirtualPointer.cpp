// halvine_vpointer: a pointer for a headless wlroots compositor, whose seat has none of its own.
// It reads commands, one a line, from the FIFO named on its command line (opened for writing as
// well, so that it never sees an end of file between two writers) and answers each on stdout with
// "done" once the compositor has taken it (a round trip), or "error: ..." when it cannot read it:
//
//   layout X Y W H   the box of the compositor's output layout; moves are mapped onto it
//   move X Y         put the pointer at X,Y of the layout
//   press B | release B | click B    button B: 1 left, 2 middle, 3 right
//   wheel N          N wheel steps, > 0 towards the user
//   quit
#include "VirtualPointerProtocol.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct TDisplayClose {
    void operator()(wl_display* ADisplay) const { wl_display_disconnect(ADisplay); }
};
struct TFileClose {
    void operator()(FILE* AFile) const { std::fclose(AFile); }
};

struct TGlobals {
    wl_seat* Seat = nullptr;
    TVirtualPointerManager* Manager = nullptr;
};

void GlobalAdd(void* AData, wl_registry* ARegistry, uint32_t AName, const char* AInterface, uint32_t) {
    auto* globals = static_cast<TGlobals*>(AData);
    if (!std::strcmp(AInterface, wl_seat_interface.name) && !globals->Seat)
        globals->Seat = static_cast<wl_seat*>(wl_registry_bind(ARegistry, AName, &wl_seat_interface, 1));
    else if (!std::strcmp(AInterface, VirtualPointerManagerInterface.name))
        globals->Manager = static_cast<TVirtualPointerManager*>(
            wl_registry_bind(ARegistry, AName, &VirtualPointerManagerInterface, 1));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {GlobalAdd, GlobalRemove};

uint32_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

uint32_t ButtonCode(int AButton) {
    return AButton == 2 ? BTN_MIDDLE : AButton == 3 ? BTN_RIGHT : BTN_LEFT;
}

struct TLayout {
    int X = 0, Y = 0, W = 1280, H = 720;
};

// Carries out one command; false when the line is not one.
bool Execute(const std::string& ALine, TVirtualPointer* APointer, wl_display* ADisplay, TLayout& ALayout,
             bool& AQuit) {
    char cmd[16] = "";
    int a = 0, b = 0, c = 0, d = 0;
    const int n = std::sscanf(ALine.c_str(), "%15s %d %d %d %d", cmd, &a, &b, &c, &d);
    if (n < 1) return false;
    const std::string name = cmd;
    const auto button = [&](uint32_t AState) {
        VirtualPointerButton(APointer, NowMs(), ButtonCode(n >= 2 ? a : 1), AState);
        VirtualPointerFrame(APointer);
    };
    if (name == "layout" && n == 5 && c > 0 && d > 0) {
        ALayout = {a, b, c, d};
    } else if (name == "move" && n == 3) {
        // The compositor takes positions relative to its layout's box, clamped to it.
        const auto clamp = [](int v, int hi) { return static_cast<uint32_t>(v < 0 ? 0 : v > hi ? hi : v); };
        VirtualPointerMotionAbsolute(APointer, NowMs(), clamp(a - ALayout.X, ALayout.W - 1),
                                     clamp(b - ALayout.Y, ALayout.H - 1), static_cast<uint32_t>(ALayout.W),
                                     static_cast<uint32_t>(ALayout.H));
        VirtualPointerFrame(APointer);
    } else if (name == "press" && n <= 2) {
        button(WL_POINTER_BUTTON_STATE_PRESSED);
    } else if (name == "release" && n <= 2) {
        button(WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (name == "click" && n <= 2) {
        button(WL_POINTER_BUTTON_STATE_PRESSED);
        // Press and release in separate rounds, as a hand would: some clients drop a press that
        // ends in the same dispatch.
        wl_display_roundtrip(ADisplay);
        button(WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (name == "wheel" && n == 2 && a != 0) {
        VirtualPointerWheel(APointer, NowMs(), a);
        VirtualPointerFrame(APointer);
    } else if (name == "quit" && n == 1) {
        AQuit = true;
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FIFO\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::unique_ptr<FILE, TFileClose> in(fdopen(fd, "r"));
    std::unique_ptr<wl_display, TDisplayClose> display(wl_display_connect(nullptr));
    if (!display) {
        std::fprintf(stderr, "halvine_vpointer: no Wayland display (WAYLAND_DISPLAY, XDG_RUNTIME_DIR)\n");
        return 1;
    }
    TGlobals globals;
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    wl_display_roundtrip(display.get());
    if (!globals.Seat || !globals.Manager) {
        std::fprintf(stderr, "halvine_vpointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    TVirtualPointer* pointer = VirtualPointerCreate(globals.Manager, globals.Seat);
    if (wl_display_roundtrip(display.get()) < 0) {
        std::fprintf(stderr, "halvine_vpointer: the compositor refused the pointer\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    TLayout layout;
    bool quit = false;
    char line[256];
    while (!quit && std::fgets(line, sizeof line, in.get())) {
        if (!Execute(line, pointer, display.get(), layout, quit)) {
            std::printf("error: cannot read %s", line);
        } else if (wl_display_roundtrip(display.get()) < 0) {
            std::printf("error: the compositor is gone\n");
            std::fflush(stdout);
            return 1;
        } else {
            std::printf("done\n");
        }
        std::fflush(stdout);
    }
    VirtualPointerDestroy(pointer);
    VirtualPointerManagerDestroy(globals.Manager);
    wl_seat_destroy(globals.Seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display.get());
    return 0;
}
