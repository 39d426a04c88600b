// WaylandNotice: what a user on Wayland must add to the compositor's configuration. A Wayland
// client cannot see keys typed into other windows, so the mode key comes from a key binding of
// the compositor that runs the command line, which hands the toggle to the running overlay.
#pragma once

#include <QString>

// The one line said at start on Wayland, for the mode key of the settings (an index into
// ModeKeyCodes; 0, no key, suggests Escape).
QString WaylandBindingNotice(int AModeKey);
// The binding line for sway's configuration, e.g. "bindsym Escape exec Halvine3_Dsk --toggle".
QString WaylandBindingLine(int AModeKey);
