// LayerOrder: how the compositor stacks surfaces of one layer, which the layer-shell protocol
// leaves open. sway 1.7 puts a new surface below the older ones of its layer, so a dialog made
// after the overlay would open under it; later wlroots compositors put it on top.
#pragma once

class QScreen;

// Whether a new surface of a layer shows above the older ones, found once by showing two pixels of
// our own in the corner of screen's output for a frame and reading back which one is seen. True
// where it cannot be found out (no screen copy).
bool LayerNewestOnTop(QScreen* screen);
