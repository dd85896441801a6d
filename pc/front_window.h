// The front end's window: shows the shared machine's display while the
// programs run as child processes (on the wall clock each picture in order as
// soon as it is published, on the deterministic clock the newest about 60
// times a second), and sends the keys to the machine's keyboard port.
#pragma once

namespace pc {

// Opens the window; false (with a message on stderr) when this build or this
// session has no display.
bool OpenFrontWindow();
// Shows the next picture of the shared machine if there is one (on the
// deterministic clock the newest, when one is due), handles the window's
// events; returns false once the user has closed the window (it is closed
// then).
bool ServiceFrontWindow();
// Waits until the shared machine publishes a picture the window has not
// taken yet (on the deterministic clock: until the next is due), or a short
// while (10 ms) has passed; without a window, or without ServiceFrontWindow
// since the last wait, that short while.
void WaitForFrontWindow();
void CloseFrontWindow();

}  // namespace pc
