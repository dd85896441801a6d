// The unchained modes: the mode and CRT controller tables, the mode set, and
// the page, display start, window and retrace operations.
#include <cstdint>

#include "machine/bios_video.h"
#include "machine/ports.h"
#include "machine/video_memory.h"
#include "opening/planar_vga.h"

// InitPlanarMode checks its arguments against ModeTable, programs the card, records the page
// layout in PlanarVga, clears video memory and takes the BIOS fonts; SetPlanarMode does the same
// with the table's own size and page count. The page and window functions work from that recorded
// layout, so they need a mode set first, and they ignore out-of-range arguments without touching a
// port. Drawing follows the active page, while the display start follows the display page plus the
// window offset.
const uint16_t Crtc320Wide[7] = {0x5F00, 0x4F01, 0x5002, 0x8203, 0x5404, 0x8005, 0};
const uint16_t Crtc360Wide[7] = {0x6B00, 0x5901, 0x5A02, 0x8E03, 0x5E04, 0x8A05, 0};
// The entry for register 11h sets bit 7 again, which locks registers 00h..07h. The entries for 06h
// and 07h, and the whole width list, therefore have to go out before it.
const uint16_t Crtc400Lines[8] = {0xBF06, 0x1F07, 0x9C10, 0x8E11, 0x8F12, 0x9615, 0xB916, 0};
const uint16_t Crtc480Lines[8] = {0x0D06, 0x3E07, 0xEA10, 0x8C11, 0xDF12, 0xE715, 0x0616, 0};
// The word 0014h sets register 14h to 0 and is a real entry; only a word that is zero as a whole
// ends a list.
const uint16_t CrtcSingleScan[4] = {0x4009, 0x0014, 0xE317, 0};
const uint16_t CrtcDoubleScan[4] = {0x4109, 0x0014, 0xE317, 0};

const ModeDescriptor ModeTable[8] = {
    {0x63, 4, 320, 200, 1302, 816, {Crtc320Wide, Crtc400Lines, CrtcDoubleScan, nullptr}},
    {0x63, 2, 320, 400, 648, 816, {Crtc320Wide, Crtc400Lines, CrtcSingleScan, nullptr}},
    {0x67, 3, 360, 200, 1302, 728, {Crtc360Wide, Crtc400Lines, CrtcDoubleScan, nullptr}},
    {0x67, 1, 360, 400, 648, 728, {Crtc360Wide, Crtc400Lines, CrtcSingleScan, nullptr}},
    {0xE3, 3, 320, 240, 1088, 818, {Crtc320Wide, Crtc480Lines, CrtcDoubleScan, nullptr}},
    {0xE3, 1, 320, 480, 540, 818, {Crtc320Wide, Crtc480Lines, CrtcSingleScan, nullptr}},
    {0xE7, 3, 360, 240, 1092, 728, {Crtc360Wide, Crtc480Lines, CrtcDoubleScan, nullptr}},
    {0xE7, 1, 360, 480, 544, 728, {Crtc360Wide, Crtc480Lines, CrtcSingleScan, nullptr}},
};

PlanarVgaState PlanarVga;

namespace {

constexpr uint16_t kSeqIndex = 0x3C4;
constexpr uint16_t kCrtcIndex = 0x3D4;
constexpr uint16_t kCrtcData = 0x3D5;
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint16_t kAttribute = 0x3C0;
constexpr uint8_t kRetraceBit = 0x08;

bool ModeRefused(uint16_t mode, uint16_t width, uint16_t height, uint8_t pages) {
  if (mode >= 8) return true;
  const ModeDescriptor& d = ModeTable[mode];
  if (pages == 0 || pages > d.MaxPages) return true;
  if (width < d.ScreenWidth || width > d.MaxWidth) return true;
  if (height < d.ScreenHeight || height > d.MaxHeight) return true;
  // The total is taken in 32 bits so that it cannot wrap. 328 x 200 with 4 pages needs 82 * 4 *
  // 200 = 65600 bytes a plane and is refused; exactly 65536 is accepted.
  return uint32_t(width / 4) * pages * height > 65536u;
}

void SendCrtcList(const uint16_t* list) {
  for (; *list != 0; ++list) machine::Out16(kCrtcIndex, *list);
}

void ProgramRegisters(const ModeDescriptor& d, uint16_t width) {
  machine::BiosSetMode(0x13);
  machine::Out16(kSeqIndex, 0x0604);  // chain-4 and odd/even off, extended memory on
  machine::Out16(kSeqIndex, 0x0100);  // synchronous reset while the clock changes
  machine::Out8(0x3C2, d.Misc);
  machine::Out16(kSeqIndex, 0x0300);
  // Registers 00h..07h are write-protected by bit 7 of register 11h.
  machine::Out8(kCrtcIndex, 0x11);
  machine::Out8(kCrtcData, uint8_t(machine::In8(kCrtcData) & 0x7F));
  for (int i = 0; d.Lists[i] != nullptr; ++i) SendCrtcList(d.Lists[i]);
  // Sent after the lists, since it depends on the page width and not on the mode: 320 pixels give
  // 40, 640 give 80.
  machine::Out16(kCrtcIndex, uint16_t(0x13 | (width / 8) << 8));
}

void FillState(const ModeDescriptor& d, uint16_t width, uint16_t height, uint8_t pages) {
  PlanarVgaState& s = PlanarVga;
  s.ActivePage = s.DisplayPage = s.WindowOffset = 0;
  s.ActivePageBase = machine::FarPtr{kPlanarSeg, 0};
  s.ReservedA = s.ReservedB = 0;
  s.BytesPerRow = uint16_t(width / 4);
  s.MaxWindowX = uint16_t(width - d.ScreenWidth);
  s.MaxWindowY = uint16_t(height - d.ScreenHeight);
  // Only the low 16 bits are kept, so a single page of 1024 x 256 is stored as 0.
  s.PageSize = uint16_t(uint32_t(s.BytesPerRow) * height);
  s.PageHeight = height;
  s.PageCount = pages;
  for (uint16_t i = 0; i < 4; ++i) s.PageOffset[i] = i < pages ? uint16_t(i * s.PageSize) : 0;
}

// Waits for the end of a retrace in progress, writes the start address
// (low byte, then high), then waits for the next retrace to begin.
void WriteStartAddress(uint16_t address) {
  while (machine::In8(kInputStatus) & kRetraceBit) {
  }
  machine::Out16(kCrtcIndex, uint16_t(0x0D | (address & 0xFF) << 8));
  // The high byte already sits where the value belongs. Address 481 (01E1h) goes out as E10Dh and
  // then 010Ch.
  machine::Out16(kCrtcIndex, uint16_t(0x0C | (address & 0xFF00)));
  while (!(machine::In8(kInputStatus) & kRetraceBit)) {
  }
}

}  // namespace

uint16_t InitPlanarMode(uint16_t Mode, uint16_t Width, uint16_t Height, uint8_t Pages) {
  // Rounding comes before the checks, so a width of 319 becomes 312 and is refused for a 320-pixel
  // screen.
  Width &= 0xFFF8;
  if (ModeRefused(Mode, Width, Height, Pages)) return 0;
  const ModeDescriptor& d = ModeTable[Mode];
  ProgramRegisters(d, Width);
  FillState(d, Width, Height, Pages);
  machine::Out16(kSeqIndex, 0x0F02);
  machine::VideoFill(kPlanarSeg, 0, 0, 32768, 2);  // all 256 KB, every page
  // Every successful mode set puts the BIOS fonts back, so SetFont has to be called after it.
  PlanarVga.Font8x8Low = machine::BiosFontPointer(0x03);
  PlanarVga.Font8x8High = machine::BiosFontPointer(0x04);
  return 0xFFFF;
}

uint16_t SetPlanarMode(uint16_t Mode) {
  if (Mode >= 8) return 0;
  const ModeDescriptor& d = ModeTable[Mode];
  return InitPlanarMode(Mode, d.ScreenWidth, d.ScreenHeight, d.MaxPages);
}

void SetActivePage(uint16_t Page) {
  if (Page >= PlanarVga.PageCount) return;
  PlanarVga.ActivePage = Page;
  PlanarVga.ActivePageBase.off = PlanarVga.PageOffset[Page];
}

uint16_t GetActivePage() {
  return PlanarVga.ActivePage;
}

void SetDisplayPage(uint16_t Page) {
  if (Page >= PlanarVga.PageCount) return;
  PlanarVga.DisplayPage = Page;
  // The window offset is kept across a page flip, so both pages show the same part.
  WriteStartAddress(uint16_t(PlanarVga.PageOffset[Page] + PlanarVga.WindowOffset));
}

uint16_t GetDisplayPage() {
  return PlanarVga.DisplayPage;
}

void SetWindow(uint16_t Page, uint16_t X, uint16_t Y) {
  if (Page >= PlanarVga.PageCount || Y > PlanarVga.MaxWindowY || X > PlanarVga.MaxWindowX) return;
  PlanarVga.WindowOffset = uint16_t(uint32_t(Y) * PlanarVga.BytesPerRow + X / 4);
  PlanarVga.DisplayPage = Page;
  WriteStartAddress(uint16_t(PlanarVga.PageOffset[Page] + PlanarVga.WindowOffset));
  // The status read that ended the wait left the attribute flip-flop at
  // index: register 13h with the display kept on, then the pel panning.
  machine::Out8(kAttribute, 0x33);
  // The start address moves in steps of four pixels and panning covers the rest: X = 5 gives byte
  // 1 and a panning value of 2.
  machine::Out8(kAttribute, uint8_t((X & 3) * 2));
}

void WaitNextRetrace() {
  // A retrace already running is waited out first, so the caller gets a whole one from its
  // beginning.
  while (machine::In8(kInputStatus) & kRetraceBit) {
  }
  while (!(machine::In8(kInputStatus) & kRetraceBit)) {
  }
}

uint16_t GetReservedA() {
  return PlanarVga.ReservedA;
}
uint16_t GetReservedB() {
  return PlanarVga.ReservedB;
}
