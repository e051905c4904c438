/*
 * Runs a function in a forked child, as the user nobody if asked and possible, and carries its
 * text back through a pipe. The parent reads until the pipe's write side closes or the deadline
 * passes, kills the child in the second case and collects its exit status in both. A
 * std::exception from the function comes back as text in angle brackets, as it cannot cross into
 * the parent; a failed pipe or fork is thrown there.
 */
#include "ForkedRun.h"

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const passwd &nobody()
{
    const passwd *user = ::getpwnam("nobody");
    if (!user)
        throw std::runtime_error("there is no user nobody to run the test as");
    // Refers to getpwnam's own storage, which a later lookup may overwrite, so use it at once.
    return *user;
}

bool dropToNobody()
{
    const passwd &user = nobody();
    // The user id goes last: without root's rights the groups could no longer be changed.
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.pw_gid) == 0 && ::setuid(user.pw_uid) == 0;
}

void writeAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

} // namespace

std::optional<std::string> runForked(RunAs user, const std::function<std::string()> &body,
                                     std::chrono::milliseconds timeout)
{
    const bool asNobody = user == RunAs::UnprivilegedUser && ::geteuid() == 0;
    if (asNobody)
        nobody(); // fails here, in the test, when there is none
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(channel[0]);
        std::string result;
        if (asNobody && !dropToNobody()) {
            result = "<could not become nobody>";
        } else {
            try {
                result = body();
            } catch (const std::exception &error) {
                result = std::string("<unexpected exception: ") + error.what() + ">";
            }
        }
        writeAll(channel[1], result);
        ::_exit(0); // no destructors or exit handlers of the test program
    }
    ::close(channel[1]);

    std::string output;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Reads before waiting for the exit: a child whose text overfills the pipe blocks in write
    // until someone reads, so waiting first would hang both.
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{channel[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        char buffer[4096];
        const ssize_t size = ::read(channel[0], buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0)
            ended = true;
        else
            output.append(buffer, static_cast<std::size_t>(size));
    }
    ::close(channel[0]);
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // After a timeout the text is dropped, even if part of it had arrived.
    if (!ended)
        return std::nullopt;
    return output;
}

void giveToUnprivilegedUser(const std::string &path)
{
    if (::geteuid() != 0)
        return;
    const passwd &user = nobody();
    if (::lchown(path.c_str(), user.pw_uid, user.pw_gid) != 0)
        throw std::runtime_error("cannot give " + path + " to nobody");
}
#endif
