// OPENING's unchained 256-colour VGA module: the mode tables and the mode
// set, pages, display start, window and retrace, and the drawing operations
// on the four separately addressed planes. Pixel (X, Y) of page p lies in
// plane X mod 4 at byte PageOffset[p] + Y * BytesPerRow + X div 4 of segment
// A000h; offsets are 16-bit and wrap modulo 65536, so every store lands in
// video memory whatever the arguments.
#pragma once
#include <array>
#include <cstdint>

#include "machine/memory.h"

// One mode of the table: the Miscellaneous Output value, the largest page
// count, the visible size, the largest virtual size, and the CRT controller
// lists (horizontal, vertical, scan) ended by an empty reference.
struct ModeDescriptor {
  uint8_t Misc;
  uint8_t MaxPages;
  uint16_t ScreenWidth, ScreenHeight;
  uint16_t MaxWidth, MaxHeight;
  const uint16_t* Lists[4];
};

// CRT controller lists: entries index | value << 8, each sent as one 16-bit
// output to 3D4h, ended by 0.
extern const uint16_t Crtc320Wide[7];
extern const uint16_t Crtc360Wide[7];
extern const uint16_t Crtc400Lines[8];
extern const uint16_t Crtc480Lines[8];
extern const uint16_t CrtcSingleScan[4];
extern const uint16_t CrtcDoubleScan[4];
extern const ModeDescriptor ModeTable[8];

// The module state; it means something only after a successful mode set.
struct PlanarVgaState {
  uint16_t BytesPerRow;
  uint16_t PageCount;
  uint16_t PageOffset[4];
  uint16_t PageSize;  // modulo 65536: 0 for one page of exactly 65536 bytes
  uint16_t ActivePage;
  machine::FarPtr ActivePageBase;
  uint16_t DisplayPage;
  uint16_t WindowOffset;
  uint16_t MaxWindowX, MaxWindowY;
  machine::FarPtr Font8x8Low, Font8x8High;
  // Two words kept beside WindowOffset for the interface's two queries: the
  // mode set clears them and nothing else writes them.
  uint16_t ReservedA, ReservedB;
  // The virtual height of a page, kept so that FillRect can keep an
  // out-of-page rectangle inside the page.
  uint16_t PageHeight;
};
extern PlanarVgaState PlanarVga;

constexpr uint16_t kPlanarSeg = 0xA000;

// FFFFh when the mode is set, 0 when the arguments are refused (a refusal
// touches no register, no video memory and no state).
uint16_t InitPlanarMode(uint16_t Mode, uint16_t Width, uint16_t Height, uint8_t Pages);
// InitPlanarMode with the mode's own screen size and page count; 0 for Mode
// 8 or above.
uint16_t SetPlanarMode(uint16_t Mode);
void SetActivePage(uint16_t Page);
uint16_t GetActivePage();
void SetDisplayPage(uint16_t Page);
uint16_t GetDisplayPage();
void SetWindow(uint16_t Page, uint16_t X, uint16_t Y);
// Returns at the start of the next vertical retrace.
void WaitNextRetrace();
// The two further state words: 0 after every mode set.
uint16_t GetReservedA();
uint16_t GetReservedB();

// The plane masks of a byte column's right part (at or right of X) and left
// part (at or left of X), and the four bits of n reversed.
extern const std::array<uint8_t, 4> LeftClipMask;
extern const std::array<uint8_t, 4> RightClipMask;
extern const std::array<uint8_t, 16> NibbleReverse;

void ClearPage(uint8_t Color);
void PutPlanarPixel(uint16_t X, uint16_t Y, uint8_t Color);
uint8_t GetPlanarPixel(uint16_t X, uint16_t Y);
// Both corners included, in any order; the part outside the page is left out.
void FillRect(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, uint8_t Color);
// Both end points drawn.
void DrawLine(uint16_t X1, uint16_t Y1, uint16_t X2, uint16_t Y2, uint8_t Color);

void SetDacColor(uint8_t Index, uint8_t R, uint8_t G, uint8_t B);
void GetDacColor(uint8_t Index, uint16_t& R, uint16_t& G, uint16_t& B);
// Entries First..Last from Data (3 bytes each); with Sync not 0 after the
// start of the next vertical retrace. Last below First does nothing.
void SetDacBlock(const uint8_t* Data, uint8_t First, uint8_t Last, uint16_t Sync);
void GetDacBlock(uint8_t* Data, uint8_t First, uint8_t Last);

void DrawCharOpaque(uint8_t Ch, uint16_t X, uint16_t Y, uint8_t Fore, uint8_t Back);
void DrawCharTransparent(uint8_t Ch, uint16_t X, uint16_t Y, uint8_t Color);
// Characters up to a 0 byte or MaxLen of them, 8 pixels apart.
void DrawTextOpaque(const uint8_t* Text, uint16_t MaxLen, uint16_t X, uint16_t Y, uint8_t Fore,
                    uint8_t Back);
void DrawTextTransparent(const uint8_t* Text, uint16_t MaxLen, uint16_t X, uint16_t Y,
                         uint8_t Color);
// Glyphs (128 of 8 bytes, in machine memory, used in place) for characters
// 0..127 when bit 0 of Half is 0, for 128..255 when it is 1.
void SetFont(machine::FarPtr Glyphs, uint16_t Half);

// A byte image of Width x Height, row-major, with its top-left pixel at
// (X, Y); the transparent form leaves the page's pixel where the image holds 0.
void DrawBitmap(const uint8_t* Image, uint16_t X, uint16_t Y, uint16_t Width, uint16_t Height);
void DrawBitmapTransparent(const uint8_t* Image, uint16_t X, uint16_t Y, uint16_t Width,
                           uint16_t Height);

// Latch copies inside video memory, four pixels a byte.
void CopyPage(uint16_t Src, uint16_t Dst);
// False (and nothing touched) for a bad page, corners in the wrong order, or
// X1 and DstX in different planes.
bool CopyRect(uint16_t SrcPage, uint16_t X1, uint16_t Y1, uint16_t X2, uint16_t Y2,
              uint16_t DstPage, uint16_t DstX, uint16_t DstY);
