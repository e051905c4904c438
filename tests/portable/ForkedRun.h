#pragma once
// A piece of a test run in a child process of its own (POSIX only): so that
// a call that might block forever can be given up on, and so that a test
// running as root can act as a user who cannot write every file.
#ifndef _WIN32
#include <chrono>
#include <functional>
#include <optional>
#include <string>

enum class RunAs {
    ThisUser,
    // nobody when the test runs as root (root may write a read-only file);
    // the test's own user otherwise.
    UnprivilegedUser,
};

// Runs `body` in a forked child and gives back what it returned; nothing
// when it did not return within `timeout` (the child is then killed).
// `body` must not use the test framework's checks: it reports in its text.
std::optional<std::string> runForked(RunAs user, const std::function<std::string()> &body,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Makes the unprivileged user of runForked the owner of `path` (a no-op
// unless the test runs as root), so that its permission bits decide.
void giveToUnprivilegedUser(const std::string &path);
#endif
