// OverlayStacking: keeping the overlay above every other window of the screen, full-screen ones
// included, with our own dialogs and palettes above it, and handing the keyboard focus back to
// the application the user works in.
//
// Window managers put a focused full-screen window above everything they manage, windows marked
// "above" included, so a managed overlay disappears under a slide show. The overlay therefore is
// an override-redirect window (Qt::X11BypassWindowManagerHint): the window manager leaves it
// alone and the program stacks it itself. Stacking is checked against the server's order and
// changed only when another window came above, so a quiet desktop sees no restacking at all.
// Elsewhere than on X11 these do nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;

// Puts window above every other window, except ours (shown top-level windows of this program),
// which go above it. An override-redirect window of ours is stacked directly; a managed one (a
// dialog) is asked of the window manager, and window goes directly below it. Reads the stacking
// order first and changes nothing when it already is so; true when it restacked.
bool StackOverlay(QWidget* window, const std::vector<QWidget*>& ours);

// Calls onChange soon after another window is mapped or restacked anywhere on the screen, so a
// window that came above the overlay is put back under it at once rather than at the next poll.
// Watches until the returned object is destroyed; null where there is nothing to watch.
std::unique_ptr<QObject> StackWatchStart(std::function<void()> onChange);

// Remembers the window outside ours that has the keyboard focus now, if any: the one to give it
// back to. Cheap; call it on every poll.
void FocusFollow(const std::vector<QWidget*>& ours);
// Gives window the keyboard focus (it may be override-redirect: the window manager would not),
// remembering who had it.
void FocusTake(QWidget* window, const std::vector<QWidget*>& ours);
// When one of ours (or nobody) has the keyboard focus, gives it back to the last window outside
// ours that had it, if that one is still shown. True when it did.
bool FocusGiveBack(const std::vector<QWidget*>& ours);
