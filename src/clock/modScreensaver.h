#pragma once
// The screen-saver switch: while the clock runs the desktop's screen saver is held off through its
// D-Bus inhibit service. Without such a service both functions answer false and do nothing.

namespace pendax {

// True when the desktop offers a screen saver that the clock can hold off.
bool IsScreenSaverActive();

// Off holds the screen saver off, on lets it run again; true when the desktop accepted it.
bool SetScreenSaverActive(bool on);

}  // namespace pendax
