// The settings file's file system on Windows: the wide (UTF-16) calls only,
// with paths given in UTF-8.
#include "SettingsFileSystem.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <random>

namespace {

// The system's text for an error, with its number, which stays the same in
// every language of Windows.
std::string errorText(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD length =
            ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                     | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string message;
    if (length > 0) {
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                               0, nullptr, nullptr);
        message.resize(static_cast<std::size_t>(std::max(size, 0)));
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), message.data(), size,
                              nullptr, nullptr);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
    }
    if (text)
        ::LocalFree(text);
    if (message.empty())
        message = "unknown error";
    return message + " (error " + std::to_string(error) + ")";
}

// The path as the wide calls take it: UTF-16, made full (".", ".." and "/"
// resolved), with the "\\?\" prefix that lifts the MAX_PATH limit. Empty with
// `reason` set when the path cannot be converted.
std::wstring systemPath(const std::string &path, std::string &reason)
{
    if (path.empty() || path.size() > 32767) {
        reason = errorText(ERROR_INVALID_NAME);
        return {};
    }
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                           static_cast<int>(path.size()), nullptr, 0);
    if (size <= 0) {
        reason = "the path is not UTF-8";
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                          wide.data(), size);
    if (wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;

    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()),
                                                full.data(), nullptr);
        if (length == 0) {
            reason = errorText(::GetLastError());
            return {};
        }
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    if (full.rfind(L"\\\\.\\", 0) == 0)
        return full; // a device: no prefix
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The path of the file that `handle` has open, all links followed.
std::wstring finalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
                handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

// The file a save replaces: the one a symbolic link points at, or `path`.
std::wstring followLinks(const std::wstring &path)
{
    const HANDLE handle =
            ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return path;
    const std::wstring target = finalPath(handle);
    ::CloseHandle(handle);
    return target.empty() ? path : target;
}

bool writeAll(HANDLE handle, std::string_view content, std::string &reason)
{
    while (!content.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, content.data(), chunk, &written, nullptr)) {
            reason = errorText(::GetLastError());
            return false;
        }
        content.remove_prefix(written);
    }
    return true;
}

// Six letters or digits, as a POSIX mkstemp makes them.
std::wstring randomSuffix()
{
    static constexpr wchar_t letters[] =
            L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}() ^ ::GetCurrentProcessId()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters / sizeof *letters - 2);
    std::wstring suffix(6, L' ');
    for (wchar_t &c : suffix)
        c = letters[pick(generator)];
    return suffix;
}

// A new file "<target>.XXXXXX" beside the target, open for writing.
// `flags` and `share` as CreateFileW takes them.
HANDLE createTemporary(const std::wstring &target, DWORD flags, DWORD share, std::wstring &name,
                       DWORD &error)
{
    for (int tries = 0; tries < 100; ++tries) {
        name = target + L"." + randomSuffix();
        const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, share, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return handle;
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    return INVALID_HANDLE_VALUE;
}

// A second, lasting name "<target>.XXXXXX" for the file at `temporary`.
bool linkTemporary(const std::wstring &target, const std::wstring &temporary, std::wstring &name)
{
    for (int tries = 0; tries < 100; ++tries) {
        name = target + L"." + randomSuffix();
        if (::CreateHardLinkW(name.c_str(), temporary.c_str(), nullptr))
            return true;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

// The whole content, the attributes to keep, and both on the disk.
bool fill(HANDLE handle, std::string_view content, DWORD attributes, std::string &reason)
{
    if (!writeAll(handle, content, reason))
        return false;
    if (attributes != 0) {
        FILE_BASIC_INFO basic{}; // times left as zero: unchanged
        basic.FileAttributes = attributes;
        if (!::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic)) {
            reason = errorText(::GetLastError());
            return false;
        }
    }
    if (!::FlushFileBuffers(handle)) {
        reason = errorText(::GetLastError());
        return false;
    }
    return true;
}

// The fallback when the folder takes no new file: the file is rewritten where
// it is, which a crash can leave half-written.
bool rewriteInPlace(const std::wstring &target, std::string_view content, std::string &reason)
{
    const HANDLE handle = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = errorText(::GetLastError());
        return false;
    }
    bool done = writeAll(handle, content, reason);
    if (done && (!::SetEndOfFile(handle) || !::FlushFileBuffers(handle))) {
        reason = errorText(::GetLastError());
        done = false;
    }
    ::CloseHandle(handle);
    return done;
}

// Attributes a replaced file keeps; read-only is refused before, and the rest
// (compression, encryption, ...) belong to how the file is stored.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
        | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

SettingsInputFile::SettingsInputFile(const std::string &path)
{
    const std::wstring name = systemPath(path, m_error);
    if (name.empty())
        return;
    // Others may go on reading, writing and renaming over it meanwhile.
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so it can be told apart.
    const HANDLE handle = ::CreateFileW(
            name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN,
            nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        m_state = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? State::Missing
                                                                                   : State::Failed;
        m_error = errorText(error);
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        m_error = errorText(::GetLastError());
        ::CloseHandle(handle);
        return;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        || ::GetFileType(handle) != FILE_TYPE_DISK) {
        m_state = State::NotAFile;
        m_error = "not a file";
        ::CloseHandle(handle);
        return;
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    m_state = State::Open;
    m_size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

SettingsInputFile::~SettingsInputFile()
{
    if (m_state == State::Open)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

std::optional<std::size_t> SettingsInputFile::read(char *buffer, std::size_t capacity)
{
    if (m_state != State::Open)
        return std::nullopt;
    DWORD size = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer,
                    static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30)), &size,
                    nullptr)) {
        m_error = errorText(::GetLastError());
        return std::nullopt;
    }
    return size;
}

bool replaceSettingsFile(const std::string &path, std::string_view content, std::string &reason)
{
    std::wstring target = systemPath(path, reason);
    if (target.empty())
        return false;
    DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD error = ::GetLastError();
        // A missing folder shows when the temporary file is made.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            reason = errorText(error);
            return false;
        }
    }
    if (exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        target = followLinks(target);
        attributes = ::GetFileAttributesW(target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            reason = errorText(::GetLastError());
            return false;
        }
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = "a folder is in its place";
        return false;
    }
    // A rename would replace a file its owner made read-only.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        reason = "the file is not writable: " + errorText(ERROR_ACCESS_DENIED);
        return false;
    }

    const DWORD keptAttributes = exists ? attributes & kKeptAttributes : 0;

    // The content goes to a file that is deleted when its handle closes, so
    // that a save killed halfway leaves nothing behind. Once complete, it gets
    // a second name that stays, and the first goes with the handle.
    std::wstring temporary;
    DWORD error = ERROR_SUCCESS;
    HANDLE handle = createTemporary(target, FILE_FLAG_DELETE_ON_CLOSE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    temporary, error);
    if (handle == INVALID_HANDLE_VALUE) {
        if (exists)
            return rewriteInPlace(target, content, reason);
        reason = errorText(error);
        return false;
    }
    if (!fill(handle, content, keptAttributes, reason)) {
        ::CloseHandle(handle);
        return false;
    }
    std::wstring finished;
    const bool linked = linkTemporary(target, temporary, finished);
    ::CloseHandle(handle);
    if (!linked) {
        // No hard links here (FAT, say): the file is written under the name
        // it keeps, which a kill can leave behind half-written.
        handle = createTemporary(target, 0, 0, finished, error);
        if (handle == INVALID_HANDLE_VALUE) {
            reason = errorText(error);
            return false;
        }
        const bool filled = fill(handle, content, keptAttributes, reason);
        ::CloseHandle(handle);
        if (!filled) {
            ::DeleteFileW(finished.c_str());
            return false;
        }
    }
    if (!::MoveFileExW(finished.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        reason = errorText(::GetLastError());
        ::DeleteFileW(finished.c_str());
        return false;
    }
    return true;
}
