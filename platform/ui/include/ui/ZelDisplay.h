// Whether the process can show windows: asked before the application object is made, so that a
// program started without a display says why instead of ending in the windowing system's abort.
#pragma once

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY), or names a Qt platform
// that needs none (offscreen, minimal, vnc and the like).
bool ZelHasGraphicalDisplay();
