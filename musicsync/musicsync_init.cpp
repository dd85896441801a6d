#include "musicsync/musicsync.h"

// The module needs no start-up work.
void MusicSyncInit() {}
