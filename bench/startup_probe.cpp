// startup-probe: starts a program on the current X display and watches it
// from outside, as the X server sees it, without any help from the program.
//
//   startup-probe run [--expect-move] [--idle S] [--timeout S] -- PROGRAM [ARGS...]
//       Prints one line of key=value figures:
//         map_ms      process start until its top-level window is mapped
//         paint_ms    until that window has been painted all over once (DAMAGE)
//         settle_ms   with --expect-move: until it is painted and has also moved
//                     away from where it was mapped (the program placing itself);
//                     otherwise equal to paint_ms
//         idle_ticks, idle_wakeups, idle_preempted
//                     with --idle S: CPU ticks (utime+stime), voluntary and
//                     involuntary context switches of all its threads over S
//                     seconds, taken once it has gone quiet after start-up
//         maxrss_kb   peak resident memory (wait4 rusage) once it has ended
//         cpu_ms      CPU time (user + system, wait4 rusage) of the whole run,
//                     its reaped children included; steadier than wall time
//                     on a busy machine
//         x, y        where its frame finally stood, as a pager places it
//                     (the client less _NET_FRAME_EXTENTS)
//
// The program is ended with SIGKILL: ended by SIGTERM it would save its
// position on the way out, rewriting the settings file the next run reads.
// Plain xcb, no Qt: window properties and the frame position are read
// through the test harness's xcb helpers (tests/harness/XcbProperty.h), the
// same the tests read them with.

#include "XcbProperty.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point end = Clock::now())
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "startup-probe: %s\n", message.c_str());
    std::exit(2);
}

using x11test::xcb::own;

// Waits for the next event until the deadline; nullptr when it passed.
xcb_generic_event_t *nextEvent(xcb_connection_t *c, Clock::time_point deadline)
{
    for (;;) {
        if (xcb_generic_event_t *event = xcb_poll_for_event(c))
            return event;
        if (xcb_connection_has_error(c))
            fail("lost the X connection");
        const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                        .count();
        if (left <= 0)
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(std::min<long long>(left, 1000)));
    }
}

// Which pixels of a window have been drawn since it was created.
struct Coverage
{
    int width = 0, height = 0;
    std::vector<bool> drawn;
    long remaining = 0;

    void add(const xcb_rectangle_t &area, const xcb_rectangle_t &geometry)
    {
        if (geometry.width != width || geometry.height != height) {
            width = geometry.width;
            height = geometry.height;
            drawn.assign(std::size_t(width) * height, false);
            remaining = long(width) * height;
        }
        const int x1 = std::max(0, int(area.x)), y1 = std::max(0, int(area.y));
        const int x2 = std::min(width, area.x + area.width),
                  y2 = std::min(height, area.y + area.height);
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) {
                std::vector<bool>::reference bit = drawn[std::size_t(y) * width + x];
                if (!bit) {
                    bit = true;
                    --remaining;
                }
            }
    }
    bool complete() const { return width > 0 && remaining == 0; }
};

struct ProcessTimes
{
    long long ticks = 0;       // utime + stime, in clock ticks
    long long voluntary = 0;   // sum over threads
    long long involuntary = 0; // sum over threads
};

ProcessTimes readProcessTimes(pid_t pid)
{
    ProcessTimes times;
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // Fields after the command name, which is in parentheses and may hold blanks.
        const auto close = text.rfind(')');
        if (close == std::string::npos)
            fail("cannot read /proc/" + std::to_string(pid) + "/stat");
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        // Field 3 (state) is the first here; utime and stime are fields 14 and 15.
        for (int number = 3; number <= 15 && fields >> field; ++number) {
            if (number == 14 || number == 15)
                times.ticks += std::stoll(field);
        }
    }
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *dir = opendir(taskDir.c_str())) {
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream status(taskDir + "/" + entry->d_name + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                    times.voluntary += std::stoll(line.substr(line.find(':') + 1));
                else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    times.involuntary += std::stoll(line.substr(line.find(':') + 1));
            }
        }
        closedir(dir);
    }
    return times;
}

struct Options
{
    bool expectMove = false;
    double idleSeconds = 0;
    double timeoutSeconds = 20;
    std::vector<char *> program;
};

int run(const Options &options)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        fail("cannot connect to the X display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto damageVersion =
            own(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    if (!damageVersion)
        fail("the X server has no DAMAGE extension");
    const xcb_query_extension_reply_t *damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    const uint8_t damageNotify = damageExt->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_atom_t wmPid = x11test::xcb::internAtom(c, "_NET_WM_PID");
    const xcb_atom_t frameExtents = x11test::xcb::internAtom(c, "_NET_FRAME_EXTENTS");

    // Watch the root for new top-level windows before the program exists.
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (auto error = own(xcb_request_check(
                c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &rootMask))))
        fail("cannot watch the root window");

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork failed");
    if (pid == 0) {
        execvp(options.program[0], options.program.data());
        std::perror(options.program[0]);
        _exit(127);
    }

    const auto deadline = start + std::chrono::milliseconds(long(options.timeoutSeconds * 1000));
    std::map<xcb_window_t, Coverage> watched; // every new top-level and its drawn area
    xcb_window_t target = XCB_WINDOW_NONE;    // the program's mapped window
    std::optional<double> mapMs, paintMs, settleMs;
    std::optional<x11test::xcb::Point> mappedAt, lastPosition;
    auto lastActivity = Clock::now();

    auto watch = [&](xcb_window_t w) {
        if (watched.count(w))
            return;
        watched[w];
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        xcb_damage_create(c, xcb_generate_id(c), w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(c);
    };
    auto checkMoved = [&] {
        if (target == XCB_WINDOW_NONE)
            return;
        lastPosition = x11test::xcb::framePosition(c, root, target, frameExtents);
        if (!mappedAt)
            mappedAt = lastPosition;
        else if (paintMs && !settleMs && lastPosition && *lastPosition != *mappedAt)
            settleMs = msSince(start);
    };
    auto handle = [&](xcb_generic_event_t *event) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (e->parent == root && !e->override_redirect)
                watch(e->window);
        } else if (type == XCB_MAP_NOTIFY) {
            auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (target == XCB_WINDOW_NONE && e->event == e->window && watched.count(e->window)
                && x11test::xcb::cardinals(c, e->window, wmPid, XCB_ATOM_CARDINAL)
                        == std::vector<uint32_t>{uint32_t(pid)}) {
                target = e->window;
                mapMs = msSince(start);
                checkMoved();
            }
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            checkMoved();
        } else if (type == damageNotify) {
            auto *e = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            auto it = watched.find(e->drawable);
            if (it != watched.end()) {
                it->second.add(e->area, e->geometry);
                if (e->drawable == target && mapMs && !paintMs && it->second.complete()) {
                    paintMs = std::max(*mapMs, msSince(start));
                    checkMoved();
                }
            }
        }
        if (target != XCB_WINDOW_NONE)
            lastActivity = Clock::now();
    };

    // Start-up: mapped, painted all over, and (when asked) moved into place.
    auto startedUp = [&] { return paintMs && (!options.expectMove || settleMs); };
    while (!startedUp()) {
        xcb_generic_event_t *event = nextEvent(c, deadline);
        if (!event)
            break;
        handle(event);
        std::free(event);
        // A painted window whose paint came before the mapping was recorded
        // is complete as soon as it is mapped.
        if (target != XCB_WINDOW_NONE && mapMs && !paintMs && watched[target].complete())
            paintMs = *mapMs;
    }
    bool ok = startedUp();
    if (!ok) {
        int status = 0;
        const bool exited = waitpid(pid, &status, WNOHANG) == pid;
        std::fprintf(stderr, "startup-probe: %s before the window was %s\n",
                     exited ? "the program ended" : "timed out",
                     !mapMs             ? "mapped"
                             : !paintMs ? "painted"
                                        : "moved into place");
    }
    if (!settleMs)
        settleMs = paintMs;

    // Quiet: nothing happens on its windows for a while (bounded).
    const auto quietFor = std::chrono::milliseconds(300);
    const auto quietDeadline = Clock::now() + std::chrono::seconds(5);
    while (ok && Clock::now() - lastActivity < quietFor && Clock::now() < quietDeadline) {
        if (xcb_generic_event_t *event =
                    nextEvent(c, std::min(quietDeadline, lastActivity + quietFor))) {
            handle(event);
            std::free(event);
        }
    }

    std::optional<ProcessTimes> idle;
    if (ok && options.idleSeconds > 0) {
        const ProcessTimes before = readProcessTimes(pid);
        const auto idleEnd =
                Clock::now() + std::chrono::milliseconds(long(options.idleSeconds * 1000));
        while (xcb_generic_event_t *event = nextEvent(c, idleEnd)) {
            handle(event);
            std::free(event);
        }
        const ProcessTimes after = readProcessTimes(pid);
        idle = ProcessTimes{after.ticks - before.ticks, after.voluntary - before.voluntary,
                            after.involuntary - before.involuntary};
    }
    if (target != XCB_WINDOW_NONE)
        lastPosition = x11test::xcb::framePosition(c, root, target, frameExtents);

    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    xcb_disconnect(c);
    if (!ok)
        return 1;

    const auto ms = [](const timeval &t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    std::printf("map_ms=%.2f paint_ms=%.2f settle_ms=%.2f maxrss_kb=%ld cpu_ms=%.1f", *mapMs,
                *paintMs, *settleMs, usage.ru_maxrss, ms(usage.ru_utime) + ms(usage.ru_stime));
    if (idle)
        std::printf(" idle_ticks=%lld idle_wakeups=%lld idle_preempted=%lld", idle->ticks,
                    idle->voluntary, idle->involuntary);
    if (lastPosition)
        std::printf(" x=%d y=%d", lastPosition->x, lastPosition->y);
    std::printf("\n");
    return 0;
}

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: startup-probe run [--expect-move] [--idle S] [--timeout S] -- PROGRAM "
                 "[ARGS...]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        usage();
    const std::string command = argv[1];
    Options options;
    int i = 2;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--expect-move")
            options.expectMove = true;
        else if (arg == "--idle" && i + 1 < argc)
            options.idleSeconds = std::atof(argv[++i]);
        else if (arg == "--timeout" && i + 1 < argc)
            options.timeoutSeconds = std::atof(argv[++i]);
        else
            usage();
    }
    if (command != "run" || i >= argc)
        usage();
    options.program.assign(argv + i, argv + argc);
    options.program.push_back(nullptr);
    return run(options);
}
