// PNG files of pictures (written with libpng): the raw picture at its own
// size, and the picture as a 4:3 monitor displays it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/scanout.h"

namespace machine {

// Writes the picture at its own size (e.g. 320x400): an indexed PNG of the
// DAC registers with the DAC's 256 colours as its palette when the picture
// has them (Picture::indexed), else 8-bit RGB. False (and no file) when the
// file cannot be written.
bool WritePng(const std::string& path, const Picture& picture);
// Writes an RGB buffer of any size (width*3 bytes a row) as 8-bit RGB.
bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height);

// The size of the picture as displayed: 640x480, or the smallest multiple of
// it that drops none of the picture's columns and lines (1280x960 for text
// mode's 720 columns).
void DisplayedSize(const Picture& picture, int& width, int& height);
// The picture as the monitor shows it on a 4:3 screen of width x height:
// nearest-neighbour scaled, with the black bands of the 480-line sync (see
// MonitorFrameLines).
std::vector<uint8_t> RenderAsDisplayed(const Picture& picture, int width, int height);
// Writes RenderAsDisplayed at DisplayedSize.
bool WritePngAsDisplayed(const std::string& path, const Picture& picture);

}  // namespace machine
