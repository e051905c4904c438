/*
 * Starts a helper program with its standard output on a pipe, hands that output back line by line
 * and ends the program by force, once with Win32 calls and once with POSIX ones. The constructor
 * leaves either a running child and the pipe's read end in the members or just an error text, so
 * started() must be true before reading or killing. readLine collects pipe bytes in m_output and
 * cuts lines off its front; the rest waits there for the next call. killAndWait marks the child as
 * ended, which keeps the destructor from killing it again.
 */
#include "ChildProcess.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>

#ifdef _WIN32

namespace {

// The code a test's kill gives the process, to tell it from its own exits.
constexpr UINT kKilledExitCode = 137;

std::wstring widen(const std::string &text)
{
    // With no buffer the call just measures. The text's length is passed, so no terminating zero
    // is counted, and empty text gives 0 and an empty result.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

std::string narrow(const std::wstring &wide)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                          nullptr, nullptr);
    return text;
}

// One argument quoted as the C runtime splits a command line: backslashes
// are doubled only before a quote.
std::wstring quoted(const std::wstring &argument)
{
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1: the pairs stand for the backslashes, the
        // odd one makes the quote literal. So a\"b turns into "a\\\"b", while a\b keeps its single
        // backslash.
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result.push_back(c);
    }
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

} // namespace

std::string programBeside(const std::string &fileName)
{
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
                ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        // A path that does not fit is cut and the buffer's size returned, so just a smaller length
        // means a whole path. Otherwise the buffer doubles and the call is repeated.
        if (length < self.size()) {
            self.resize(length);
            break;
        }
        self.resize(self.size() * 2);
    }
    // When the call failed, self is empty: npos + 1 wraps to 0 and the bare file name is returned.
    return narrow(self.substr(0, self.find_last_of(L"\\/") + 1)) + fileName;
}

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &arguments)
{
    std::wstring commandLine = quoted(widen(program));
    for (const std::string &argument : arguments)
        commandLine += L" " + quoted(widen(argument));

    // CreatePipe makes both ends inheritable; the read end is then taken out, so that the child
    // gets the write end alone.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        m_error = "CreatePipe failed: " + std::to_string(::GetLastError());
        return;
    }
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const std::wstring application = widen(program);
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                          nullptr, nullptr, &startup, &process)) {
        m_error = "CreateProcessW failed: " + std::to_string(::GetLastError());
        ::CloseHandle(readEnd);
        ::CloseHandle(writeEnd);
        return;
    }
    ::CloseHandle(writeEnd);
    ::CloseHandle(process.hThread);
    // The parent's write end had to be closed first: while it is open the pipe never counts as
    // broken, and readLine would wait out its whole timeout after the child's end.
    m_process = process.hProcess;
    m_outputPipe = readEnd;
    m_started = true;
}

ChildProcess::~ChildProcess()
{
    if (m_started && !m_ended)
        killAndWait();
    if (m_process)
        ::CloseHandle(m_process);
    if (m_outputPipe)
        ::CloseHandle(m_outputPipe);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Text already received is searched before the pipe is touched, so a buffered line is
        // returned even with a zero timeout or after the child has ended.
        const std::size_t end = m_output.find('\n');
        if (end != std::string::npos) {
            // The C runtime writes "\n" as "\r\n" here.
            std::string line =
                    m_output.substr(0, end > 0 && m_output[end - 1] == '\r' ? end - 1 : end);
            m_output.erase(0, end + 1);
            return line;
        }
        // An anonymous pipe cannot be waited on: look into it until the
        // deadline, reading only what is there.
        DWORD available = 0;
        if (!::PeekNamedPipe(m_outputPipe, nullptr, 0, nullptr, &available, nullptr)) {
            m_error = "its output ended (" + std::to_string(::GetLastError()) + ")";
            return std::nullopt;
        }
        if (available > 0) {
            char buffer[256];
            DWORD size = 0;
            if (!::ReadFile(m_outputPipe, buffer, std::min<DWORD>(available, sizeof buffer), &size,
                            nullptr))
                return std::nullopt;
            m_output.append(buffer, size);
            // Searches again without a look at the clock, since the bytes just read may complete a
            // line. The deadline counts when the pipe is empty.
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        ::Sleep(1);
    }
}

bool ChildProcess::killAndWait()
{
    m_ended = true;
    ::TerminateProcess(m_process, kKilledExitCode);
    if (::WaitForSingleObject(m_process, 30000) != WAIT_OBJECT_0) {
        m_error = "still running 30 s after TerminateProcess";
        return false;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(m_process, &code);
    // A process that had already ended keeps its own exit code, as TerminateProcess cannot change
    // it: a helper that exited with 1 gives false here.
    if (code == kKilledExitCode)
        return true;
    m_error = "ended by itself with exit code " + std::to_string(code);
    return false;
}

#else

std::string programBeside(const std::string &fileName)
{
    std::string self(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
        if (length < 0)
            return fileName;
        // readlink cuts a long path without an error and adds no terminating zero. A length equal
        // to the buffer's size may thus be a cut path, and 256 bytes grow to 512 for another try.
        if (static_cast<std::size_t>(length) < self.size()) {
            self.resize(static_cast<std::size_t>(length));
            break;
        }
        self.resize(self.size() * 2);
    }
    return self.substr(0, self.rfind('/') + 1) + fileName;
}

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &arguments)
{
    int pipeEnds[2];
    // O_CLOEXEC closes both ends in the child when the program starts. The copy that dup2 puts on
    // standard output does not carry the flag and stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        m_error = std::string("pipe2: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of texts, so texts must be complete by now: growing it
    // later could move the strings and leave argv dangling.
    std::vector<char *> argv;
    for (std::string &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (error != 0) {
        m_error = "posix_spawn " + program + ": " + std::strerror(error);
        ::close(pipeEnds[0]);
        return;
    }
    m_pid = pid;
    m_outputPipe = pipeEnds[0];
    m_started = true;
}

ChildProcess::~ChildProcess()
{
    if (m_started && !m_ended)
        killAndWait();
    if (m_outputPipe >= 0)
        ::close(m_outputPipe);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t end = m_output.find('\n');
        if (end != std::string::npos) {
            std::string line = m_output.substr(0, end);
            m_output.erase(0, end + 1);
            return line;
        }
        // Worked out anew each round, so interrupted polls and partial lines do not stretch the
        // timeout. A remainder under one millisecond rounds to 0 and counts as expired; a negative
        // one would make poll wait without limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd ready{m_outputPipe, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return std::nullopt;
        char buffer[256];
        const ssize_t size = ::read(m_outputPipe, buffer, sizeof buffer);
        if (size <= 0)
            return std::nullopt; // the output has ended
        m_output.append(buffer, static_cast<std::size_t>(size));
    }
}

// Needs a started child: m_pid is -1 otherwise, and kill takes -1 as every process it may signal.
bool ChildProcess::killAndWait()
{
    m_ended = true;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0) {
        if (errno != EINTR) {
            m_error = std::string("waitpid: ") + std::strerror(errno);
            return false;
        }
    }
    // A child that ended earlier stays a zombie until waitpid, so the kill succeeds but leaves its
    // status alone, and an exit with code 3 is still reported as that.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return true;
    m_error = WIFEXITED(status)
            ? "ended by itself with exit code " + std::to_string(WEXITSTATUS(status))
            : "ended by signal " + std::to_string(WTERMSIG(status));
    return false;
}

#endif
