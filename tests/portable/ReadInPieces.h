#pragma once
// A settings file's content handed to the reader in pieces cut anywhere, as
// a file is read block by block (tst_profilereader, tst_profileencoding).
#include "settings/ProfileText.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The content read from pieces that end at `cuts` (ascending offsets), then
// the rest. `pulled` counts the pieces the read asked for.
inline std::string readInPieces(std::string_view content, std::string_view section,
                                std::string_view key, const std::vector<std::size_t> &cuts,
                                int *pulled = nullptr)
{
    std::size_t from = 0;
    std::size_t nextCut = 0;
    const auto nextPiece = [&]() -> std::string_view {
        while (from < content.size()) {
            const std::size_t to = nextCut < cuts.size() ? cuts[nextCut++] : content.size();
            const std::string_view piece = content.substr(from, to - from);
            from = to;
            if (!piece.empty()) { // an empty piece would end the content
                if (pulled)
                    ++*pulled;
                return piece;
            }
        }
        return {};
    };
    return readProfileStringFrom(nextPiece, section, key);
}
