#pragma once

// A virtual X server, the window program on it, and what the tests see and type there.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.hpp"

extern char** environ;

namespace obc::test {

using SteadyClock = std::chrono::steady_clock;

// The environment a program under test starts with: a home of its own, apart from any folder the
// test looks into, and no session bus (the address of one that is not there), so that nothing
// starts a bus daemon for it (dbus-launch would put one in that home, and leave it running).
// A sanitizer's options go through, with the suppressions of the libraries' own leaks.
inline std::vector<std::string> programEnvironment(const std::filesystem::path& home) {
    std::vector<std::string> env = {
        "HOME=" + home.string(), "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-session-bus").string()};
#ifdef OBC_LSAN_SUPPRESSIONS
    env.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" OBC_LSAN_SUPPRESSIONS);
#endif
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            env.push_back(std::string(name) + "=" + value);
        }
    }
    return env;
}

// The processes whose HOME is `home`: what a program started with programEnvironment(home), or
// anything it started, left running.
inline std::vector<pid_t> processesWithHome(const std::filesystem::path& home) {
    const std::string wanted = "HOME=" + home.string();
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream environment(entry.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(environment, variable, '\0');) {
            if (variable == wanted) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
        }
    }
    return found;
}

// Starts a program with its arguments and environment; standard input from /dev/null, standard
// output and error into the files given (or /dev/null); in a new session, with no controlling
// terminal, where `detached`.
inline pid_t spawnProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          const std::string& cwd = "", const std::string& out = "/dev/null",
                          const std::string& err = "/dev/null", bool detached = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!cwd.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    }
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (detached) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    }
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

// The wait status of a child once it ended, nothing if it did not by then.
inline std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds patience) {
    const auto until = SteadyClock::now() + patience;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        if (SteadyClock::now() >= until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline bool programExists(const char* name) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (::access((std::string(dir) + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Xvfb on a display number of its own choosing (-displayfd), so that tests in parallel never
// meet.
class VirtualDisplay {
public:
    static constexpr int kWidth = 1600;  // room for the picture at scale 2
    static constexpr int kHeight = 1100;

    VirtualDisplay() : VirtualDisplay(kWidth, kHeight) {}
    // A screen of this size, say for a larger scale.
    VirtualDisplay(int width, int height) {
        int fds[2];
        if (::pipe(fds) != 0) {
            throw std::runtime_error("pipe");
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                              screen.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c;
        while (pid_ > 0 && ::poll(&wait, 1, 10'000) == 1 && ::read(fds[0], &c, 1) == 1 &&
               c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            throw std::runtime_error("Xvfb did not start");
        }
        name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

struct Rgb {
    int red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture read back from the screen.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A client of the display: finds the program's window, reads its picture, closes it as a window
// manager would, and types with xdotool.
class XClient {
public:
    explicit XClient(const std::string& display) : name_(display) {
        display_ = XOpenDisplay(display.c_str());
        if (display_ == nullptr) {
            throw std::runtime_error("cannot open display " + display);
        }
    }
    ~XClient() { XCloseDisplay(display_); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // The mapped top-level window of this title, once it is there.
    std::optional<Window> waitForWindow(const std::string& title,
                                        std::chrono::milliseconds patience) {
        const auto until = SteadyClock::now() + patience;
        while (SteadyClock::now() < until) {
            if (auto found = findWindow(title)) {
                return found;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

    Capture capture(Window window, int x, int y, int width, int height) {
        Capture shot;
        XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return shot;
        }
        shot.width = width;
        shot.height = height;
        shot.pixels.reserve(static_cast<std::size_t>(width * height));
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const unsigned long value = XGetPixel(image, column, row);
                shot.pixels.push_back({static_cast<int>((value >> 16) & 0xFF),
                                       static_cast<int>((value >> 8) & 0xFF),
                                       static_cast<int>(value & 0xFF)});
            }
        }
        XDestroyImage(image);
        return shot;
    }

    Rgb pixel(Window window, int x, int y) {
        const Capture one = capture(window, x, y, 1, 1);
        return one.pixels.empty() ? Rgb{-1, -1, -1} : one.pixels[0];
    }

    // What a window manager sends when the window's close button is pressed.
    void close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

    // Sends one key press and release straight to the window, as xdotool's --window does, with
    // no process of its own to start: for timing.
    void sendKey(Window window, KeySym symbol) {
        XKeyEvent event{};
        event.display = display_;
        event.window = window;
        event.root = DefaultRootWindow(display_);
        event.subwindow = None;
        event.time = CurrentTime;
        event.same_screen = True;
        event.keycode = XKeysymToKeycode(display_, symbol);
        event.type = KeyPress;
        XSendEvent(display_, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
        event.type = KeyRelease;
        XSendEvent(display_, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
        XFlush(display_);
    }

    // Runs xdotool with these arguments on this display, and waits for it.
    void xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const pid_t pid = spawnProgram(argv, {"DISPLAY=" + name_, "PATH=/usr/bin:/bin"});
        waitForChild(pid, std::chrono::seconds(10));
    }

private:
    std::optional<Window> findWindow(const std::string& title) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::optional<Window> found;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) ==
            0) {
            return found;
        }
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes{};
            if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
                if (title == name &&
                    XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable) {
                    found = children[i];
                }
                XFree(name);
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    std::string name_;
    Display* display_ = nullptr;
};

}  // namespace obc::test
