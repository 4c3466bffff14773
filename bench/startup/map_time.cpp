// Starts a program again and again and measures the time from its start until its first
// top-level window is mapped on the X display, the processor time it had used by then (all
// its threads; less disturbed than the elapsed time when other work shares the machine),
// the time until the window's first picture is on the screen, and its peak memory.
//
//   orrisdeck_map_time RUNS PROGRAM [ARGUMENTS...]
//
// Prints every run and the median. Each run waits for the MapNotify of a window of the
// root, then for the screen inside that window to change from what it showed before the
// program started (the program's first paint), gives the program 300 ms more to settle,
// reads its peak memory and ends it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long PeakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Processor time used so far by all threads of pid, in milliseconds; -1 when unknown.
double ProcessorMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        return -1;
    double nanoseconds = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        double running = 0;
        if (schedstat >> running)
            nanoseconds += running;
    }
    closedir(folder);
    return nanoseconds / 1e6;
}

// Waits up to timeout for a MapNotify on the root; the window mapped, or None on timeout.
Window WaitForMap(Display* display, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    const int fd = ConnectionNumber(display);
    while (Clock::now() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return event.xmap.window;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{0, 2000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    return None;
}

// The screen's pixel at x, y.
unsigned long ScreenPixel(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

// Waits up to timeout until the screen inside window differs, at any of nine points spread
// over it, from before (the whole screen as it was before the program started); false on
// timeout. The window is a child of the root: no window manager runs on the benchmark's
// screen.
bool WaitForPaint(Display* display, Window window, XImage* before,
                  std::chrono::milliseconds timeout) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    std::vector<std::pair<int, int>> points;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            const int x = std::clamp(attributes.x + attributes.width * i / 4, 0, before->width - 1);
            const int y =
                std::clamp(attributes.y + attributes.height * j / 4, 0, before->height - 1);
            points.emplace_back(x, y);
        }
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        for (const auto& [x, y] : points)
            if (ScreenPixel(display, x, y) != XGetPixel(before, x, y))
                return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);

    std::vector<double> times;
    std::vector<double> paintTimes;
    std::vector<long> memory;
    std::vector<double> processorTimes;
    for (int run = 0; run < runs; ++run) {
        XSync(display, True); // forget the events of the previous run
        XImage* before =
            XGetImage(display, root, 0, 0, screen.width, screen.height, AllPlanes, ZPixmap);
        const auto start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            execvp(argv[2], argv + 2);
            _exit(127);
        }
        const Window mapped = WaitForMap(display, std::chrono::seconds(20));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double processor = ProcessorMs(child);
        const bool painted = mapped != None && before &&
                             WaitForPaint(display, mapped, before, std::chrono::seconds(5));
        const double paintMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (before)
            XDestroyImage(before);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long peak = PeakKilobytes(child);
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        if (mapped == None) {
            std::fprintf(stderr, "run %d: no window mapped\n", run + 1);
            return 1;
        }
        if (!painted) {
            std::fprintf(stderr, "run %d: the window was never painted\n", run + 1);
            return 1;
        }
        std::printf("run %d: %.1f ms, %ld kB, %.1f ms processor, %.1f ms painted\n", run + 1, ms,
                    peak, processor, paintMs);
        times.push_back(ms);
        paintTimes.push_back(paintMs);
        memory.push_back(peak);
        processorTimes.push_back(processor);
    }
    std::sort(memory.begin(), memory.end());
    std::printf("median: %.1f ms to the mapped window, %ld kB peak memory, %.1f ms processor, "
                "%.1f ms to the painted window\n",
                Median(times), memory[memory.size() / 2], Median(processorTimes),
                Median(paintTimes));
    XCloseDisplay(display);
    return 0;
}
