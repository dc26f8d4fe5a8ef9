// Whole-process figures on an X server: the time from exec until the
// program's main window is mapped, and its resident memory once the window is
// shown and the process has gone idle.
//
//   quendle-startup RUNS NAME=COMMAND NAME=COMMAND
//
// starts the two commands in turn, RUNS times each, alternating which goes
// first, and prints one line per run and then the medians:
//   run NAME MAP_MS RSS_KB
//   median NAME MAP_MS RSS_KB
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Subject {
    std::string name;
    std::string command;
    std::vector<double> map_ms;
    std::vector<double> rss_kb;
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "quendle-startup: %s\n", message.c_str());
    std::exit(1);
}

// The process's CPU time so far (user + system, in clock ticks).
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

std::uint32_t WindowPid(xcb_connection_t* x, xcb_window_t window, xcb_atom_t net_wm_pid) {
    auto* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, net_wm_pid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::uint32_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&pid, xcb_get_property_value(reply), 4);
    std::free(reply);
    return pid;
}

// Starts `command` and waits until a top-level window of that process is
// mapped; then waits until it has used no CPU for a while and reads its
// resident memory; then ends it.
void RunOnce(xcb_connection_t* x, xcb_atom_t net_wm_pid, Subject& subject) {
    const char* argv[] = {"/bin/sh", "-c", nullptr, nullptr};
    const std::string exec = "exec " + subject.command;
    argv[2] = exec.c_str();
    pid_t pid;
    const auto start = Clock::now();
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        Fail("cannot start " + subject.command);
    double map_ms = -1;
    const int fd = xcb_get_file_descriptor(x);
    while (map_ms < 0) {
        xcb_generic_event_t* event;
        while (map_ms < 0 && (event = xcb_poll_for_event(x))) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto now = Clock::now();
                auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect && WindowPid(x, map->window, net_wm_pid) == std::uint32_t(pid))
                    map_ms = std::chrono::duration<double, std::milli>(now - start).count();
            }
            std::free(event);
        }
        if (xcb_connection_has_error(x))
            Fail("lost the X server");
        if (map_ms >= 0)
            break;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            Fail(subject.command + " ended before showing a window");
        if (Clock::now() - start > std::chrono::seconds(30))
            Fail(subject.command + " showed no window within 30 s");
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
    }
    // Idle: no CPU time used over 300 ms (at most 5 s of waiting).
    long last = CpuTicks(pid);
    int quiet = 0;
    for (int i = 0; i < 100 && quiet < 6; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const long now = CpuTicks(pid);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
    const long rss = ResidentKb(pid);
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
    // Let the X server finish with the client before the next one starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    subject.map_ms.push_back(map_ms);
    subject.rss_kb.push_back(double(rss));
    std::printf("run %s %.2f %ld\n", subject.name.c_str(), map_ms, rss);
    std::fflush(stdout);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[1]) < 1)
        Fail("usage: quendle-startup RUNS NAME=COMMAND NAME=COMMAND");
    const int runs = std::atoi(argv[1]);
    std::vector<Subject> subjects;
    for (int i = 2; i < 4; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos)
            Fail("expected NAME=COMMAND, got " + arg);
        subjects.push_back({arg.substr(0, eq), arg.substr(eq + 1), {}, {}});
    }

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        Fail("cannot connect to the X server (is DISPLAY set?)");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    auto* atom = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 11, "_NET_WM_PID"), nullptr);
    if (!atom)
        Fail("cannot look up _NET_WM_PID");
    const xcb_atom_t net_wm_pid = atom->atom;
    std::free(atom);
    xcb_flush(x);

    // One run each first to fill the disk and font caches; not counted.
    for (Subject& s : subjects) {
        RunOnce(x, net_wm_pid, s);
        s.map_ms.clear();
        s.rss_kb.clear();
    }
    for (int i = 0; i < runs; ++i) {
        const bool swap = i % 2 == 1;
        RunOnce(x, net_wm_pid, subjects[swap ? 1 : 0]);
        RunOnce(x, net_wm_pid, subjects[swap ? 0 : 1]);
    }
    for (const Subject& s : subjects)
        std::printf("median %s %.2f %.0f\n", s.name.c_str(), Median(s.map_ms), Median(s.rss_kb));
    xcb_disconnect(x);
    return 0;
}
