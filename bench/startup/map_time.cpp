// Starts a program again and again and measures the time from its start until its first
// top-level window is mapped on the X display, the processor time it had used by then (all
// its threads; less disturbed than the elapsed time when other work shares the machine),
// and its peak memory.
//
//   orrisdeck_map_time RUNS PROGRAM [ARGUMENTS...]
//
// Prints every run and the median. Each run waits for the MapNotify of a window of the
// root, then gives the program 300 ms more to settle, reads its peak memory and ends it.
#include <X11/Xlib.h>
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

// Waits up to timeout for a MapNotify on the root; false on timeout.
bool WaitForMap(Display* display, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    const int fd = ConnectionNumber(display);
    while (Clock::now() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return true;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{0, 2000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    return false;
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

    std::vector<double> times;
    std::vector<long> memory;
    std::vector<double> processorTimes;
    for (int run = 0; run < runs; ++run) {
        XSync(display, True); // forget the events of the previous run
        const auto start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            execvp(argv[2], argv + 2);
            _exit(127);
        }
        const bool mapped = WaitForMap(display, std::chrono::seconds(20));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double processor = ProcessorMs(child);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long peak = PeakKilobytes(child);
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        if (!mapped) {
            std::fprintf(stderr, "run %d: no window mapped\n", run + 1);
            return 1;
        }
        std::printf("run %d: %.1f ms, %ld kB, %.1f ms processor\n", run + 1, ms, peak, processor);
        times.push_back(ms);
        memory.push_back(peak);
        processorTimes.push_back(processor);
    }
    std::sort(times.begin(), times.end());
    std::sort(memory.begin(), memory.end());
    std::sort(processorTimes.begin(), processorTimes.end());
    std::printf("median: %.1f ms to the mapped window, %ld kB peak memory, %.1f ms processor\n",
                times[times.size() / 2], memory[memory.size() / 2],
                processorTimes[processorTimes.size() / 2]);
    XCloseDisplay(display);
    return 0;
}
