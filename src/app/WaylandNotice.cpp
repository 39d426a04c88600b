/*
 * Builds the text that tells a Wayland user how to bind the configured mode key in the compositor
 * so that it runs the toggle command.
 */
#include "WaylandNotice.h"

#include "SetupStore.h"

namespace {

// The key's name as compositors spell keys (XKB keysym names).
QString KeyName(int AModeKey) {
    // Index 2 gives F1, 3 gives F2 and so on; 0, 1 and indices past the table give Escape.
    if (AModeKey >= 2 && AModeKey < static_cast<int>(ModeKeyCodes.size()))
        return QStringLiteral("F%1").arg(AModeKey - 1);
    return QStringLiteral("Escape");
}

} // namespace

QString WaylandBindingLine(int AModeKey) {
    return QStringLiteral("bindsym %1 exec Halvine3_Dsk --toggle").arg(KeyName(AModeKey));
}

QString WaylandBindingNotice(int AModeKey) {
    return QStringLiteral("On Wayland the mode key must come from the compositor: for sway add \"%1\" to "
                          "~/.config/sway/config and run \"swaymsg reload\"; elsewhere bind the key to run "
                          "\"Halvine3_Dsk --toggle\".")
        .arg(WaylandBindingLine(AModeKey));
}
