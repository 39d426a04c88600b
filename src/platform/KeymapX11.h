// Inside the platform layer: which program key every X key code gives under the keyboard's active
// layout and group. Declared without X11 headers.
#pragma once

#include <array>
#include <cstdint>

struct _XDisplay;

using TKeycodeTable = std::array<std::uint8_t, 256>;

// Reads the server's current keymap and group over display d (a round trip) and fills table by
// KeyFromLevels; keys of no known code get 0.
void KeycodeTableRead(_XDisplay* d, TKeycodeTable& table);
