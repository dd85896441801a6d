// LAUNCHER: starts the credits program through the command interpreter that
// COMSPEC names and waits for it; its exit code is 0 whatever happened.
#pragma once

void LauncherMain();
