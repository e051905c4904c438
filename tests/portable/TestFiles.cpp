/*
 * Gives the settings tests folders, whole-file access and a hold on log messages. Paths pass
 * through u8string, so their text is UTF-8 whatever the system's narrow encoding is. The two
 * classes undo in their destructors what their constructors set up.
 */
#include "TestFiles.h"

#include "settings/SettingsLog.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

std::string utf8Path(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string readFileBytes(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<unreadable>";
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

bool writeFileBytes(const std::filesystem::path &path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checked after close, so that an error in flushing the last bytes counts too.
    return !file.fail();
}

TemporaryFolder::TemporaryFolder()
{
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int tries = 0; tries < 100; ++tries) {
        const std::filesystem::path candidate = base / ("tarnvel-test-" + std::to_string(random()));
        // False means the name is taken, and another is drawn; other errors throw.
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder in " + utf8Path(base));
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // A test may have taken away the folder's write permission, which would stop the removal.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TemporaryFolder::file(std::string_view name) const
{
    return utf8Path(m_path / pathFromUtf8(name));
}

CapturedSettingsLog::CapturedSettingsLog()
{
    // The handler keeps this object's address, so it must be replaced before the object goes.
    setSettingsLogHandler([this](std::string_view message) { m_messages.emplace_back(message); });
}

CapturedSettingsLog::~CapturedSettingsLog()
{
    setSettingsLogHandler({});
}
