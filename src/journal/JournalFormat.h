// JournalFormat: one history command as the bytes of one journal row, and back.
//
// A stroke of any length is one row: a fixed head followed by its points, little-endian, floats as
// their IEEE bit patterns (so selection identifiers held in a point's X survive exactly). Reading
// trusts nothing: a row that is short, long, names an unknown kind or style, or carries a number
// that is not finite where the renderers would compute with it is refused as a whole.
#pragma once

#include "uDZCommand.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace journal {

// Bytes of the head that precede the points.
inline constexpr std::size_t CommandHeadSize = 1 + 4 + 4 + 4 + 1 + 1 + 16 + 36 + 1 + 1 + 4;

std::string EncodeCommand(const TDzCommand& ACommand);
// The command, or nothing when the bytes are not one this program could have written.
std::optional<TDzCommand> DecodeCommand(std::string_view ABytes);

} // namespace journal
