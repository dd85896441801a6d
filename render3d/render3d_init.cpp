#include "render3d/render3d.h"

// The module needs no start-up work.
void Render3DInit() {}
