// The front end's window: shows the shared machine's display at its own
// refresh rate while the programs run as child processes, and sends the keys
// to the machine's keyboard port.
#pragma once

namespace pc {

// Opens the window; false (with a message on stderr) when this build or this
// session has no display.
bool OpenFrontWindow();
// Shows the newest picture of the shared machine if it changed, handles the
// window's events; returns false once the user has closed the window.
bool ServiceFrontWindow();
void CloseFrontWindow();

}  // namespace pc
