#pragma once
// A helper program started by a test: its standard output read line by line,
// and killed at once when the test says so (SIGKILL on Linux,
// TerminateProcess on Windows). Its standard error is the test's own.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The full path of `fileName` in the running test program's own folder.
std::string programBeside(const std::string &fileName);

class ChildProcess
{
public:
    // Starts `program` (a full path) with `arguments`; see started().
    ChildProcess(const std::string &program, const std::vector<std::string> &arguments);
    // Kills it if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return m_started; }
    // Why it did not start.
    const std::string &error() const { return m_error; }

    // The next line it prints, without its "\n"; nothing when none came
    // within `timeout` or its output ended first.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);

    // Kills it and waits until it has ended: true when the kill ended it,
    // false when it had ended by itself (then error() says how).
    bool killAndWait();

private:
    bool m_started = false;
    bool m_ended = false;
    std::string m_error;
    std::string m_output; // read but not yet returned
#ifdef _WIN32
    void *m_process = nullptr;
    void *m_outputPipe = nullptr;
#else
    int m_pid = -1;
    int m_outputPipe = -1;
#endif
};
