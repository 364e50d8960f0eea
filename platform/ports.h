// The PC's ports that the library reaches and the virtual PC decodes, and the register indices
// behind the VGA's index/data pairs, by name: ports in full, indices after their register file
// (Seq, Gc, Crtc, Attr). A 16-bit write to an index port sends the index in the low byte and the
// value in the high byte (index_data).
#pragma once

#include <stdint.h>

// --- Interrupt controller and interval timer -----------------------------------------------------
constexpr uint8_t kTimerVector = 0x08;     // IRQ 0, channel 0 of the timer, on the master controller
constexpr uint8_t kKeyboardVector = 0x09;  // IRQ 1
constexpr uint16_t kPicCommand = 0x20;
constexpr uint16_t kPicData = 0x21;           // the interrupt mask, and the initialisation words after the first
constexpr uint8_t kPicEndOfInterrupt = 0x20;  // non-specific end of interrupt
constexpr uint16_t kPitChannel0 = 0x40;       // count, low byte then high byte
constexpr uint16_t kPitCommand = 0x43;
constexpr uint8_t kPitLoadChannel0Mode2 = 0x34;  // channel 0, low then high byte, rate generator, binary
constexpr uint8_t kPitLatchChannel0 = 0x00;
constexpr uint16_t kPitChannel2 = 0x42;       // the speaker's channel
constexpr uint8_t kPitLoadChannel2Mode3 = 0xB6;  // channel 2, low then high byte, square wave, binary
constexpr uint8_t kPicReadRequests = 0x0A;    // OCW3: port 20h reads the request register next
constexpr uint8_t kTimerRequest = 0x01;       // IRQ 0's bit of the request register

// --- System control port (port B) --------------------------------------------------------------
constexpr uint16_t kSystemControl = 0x61;
constexpr uint8_t kSpeakerGate = 0x01;  // channel 2's GATE
constexpr uint8_t kSpeakerData = 0x02;  // the speaker follows channel 2's OUT while set
constexpr uint8_t kSpeakerOut = 0x20;   // a read: channel 2's OUT

// --- Game port ------------------------------------------------------------------------------------
constexpr uint16_t kGamePort = 0x201;  // a write fires the one-shots; a read: bits 0-3 the axes, 4-7 the buttons (0 held)

// --- Keyboard controller --------------------------------------------------------------------------
constexpr uint16_t kKeyboardData = 0x60;    // the controller's output buffer
constexpr uint16_t kKeyboardStatus = 0x64;  // a read: the controller's status

// --- VGA ports -----------------------------------------------------------------------------------
constexpr uint16_t kVgaFirstPort = 0x3C0;  // the card decodes 3C0h-3DFh (colour addressing)
constexpr uint16_t kVgaLastPort = 0x3DF;
constexpr uint16_t kAttributeIndexData = 0x3C0;  // index and data by turns, as the flip-flop says
constexpr uint16_t kAttributeDataRead = 0x3C1;
constexpr uint16_t kMiscOutputWrite = 0x3C2;
constexpr uint16_t kInputStatus0 = 0x3C2;  // the same address, read
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kSequencerData = 0x3C5;
constexpr uint16_t kPelMask = 0x3C6;  // DAC indices ANDed with it on their way to the colour table
constexpr uint16_t kDacReadIndex = 0x3C7;  // a read: whether the DAC was last given a read or a write index
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;  // red, green, blue of one entry, then the next
constexpr uint16_t kMiscOutputRead = 0x3CC;
constexpr uint16_t kGraphicsIndex = 0x3CE;
constexpr uint16_t kGraphicsData = 0x3CF;
constexpr uint16_t kCrtcIndex = 0x3D4;
constexpr uint16_t kCrtcData = 0x3D5;
constexpr uint16_t kInputStatus1 = 0x3DA;  // a read also sets the attribute flip-flop to index

// Input Status #1 bits.
constexpr uint8_t kDisplayDisabled = 0x01;  // horizontal or vertical blanking
constexpr uint8_t kVerticalRetrace = 0x08;

// --- Register indices ----------------------------------------------------------------------------
constexpr uint8_t kSeqReset = 0x00;    // 01h: synchronous reset, 03h: running
constexpr uint8_t kSeqClockingMode = 0x01;  // bit 0: 8-dot characters, bit 3: dot clock halved
constexpr uint8_t kSeqMapMask = 0x02;  // planes a write reaches
constexpr uint8_t kSeqCharacterMapSelect = 0x03;
constexpr uint8_t kSeqMemoryMode = 0x04;

constexpr uint8_t kGcSetReset = 0x00;
constexpr uint8_t kGcEnableSetReset = 0x01;
constexpr uint8_t kGcColorCompare = 0x02;
constexpr uint8_t kGcDataRotate = 0x03;     // rotation and the logical function
constexpr uint8_t kGcReadMapSelect = 0x04;  // the plane a read returns
constexpr uint8_t kGcMode = 0x05;           // write and read modes
constexpr uint8_t kGcMiscellaneous = 0x06;  // memory map, chain odd/even
constexpr uint8_t kGcColorDontCare = 0x07;
constexpr uint8_t kGcBitMask = 0x08;        // 00h: stores take the latches

constexpr uint8_t kCrtcHorizontalTotal = 0x00;  // characters a line, less 5
constexpr uint8_t kCrtcHorizontalDisplayEnd = 0x01;
constexpr uint8_t kCrtcVerticalTotal = 0x06;    // lines a frame, less 2 (bits 8 and 9 in the overflow)
constexpr uint8_t kCrtcOverflow = 0x07;     // bit 4: line compare bit 8
constexpr uint8_t kCrtcMaxScanLine = 0x09;  // bit 6: line compare bit 9
constexpr uint8_t kCrtcStartAddressHigh = 0x0C;
constexpr uint8_t kCrtcStartAddressLow = 0x0D;
constexpr uint8_t kCrtcVerticalRetraceStart = 0x10;
constexpr uint8_t kCrtcVerticalRetraceEnd = 0x11;  // bit 7 protects 00h-07h
constexpr uint8_t kCrtcVerticalDisplayEnd = 0x12;
constexpr uint8_t kCrtcOffset = 0x13;
constexpr uint8_t kCrtcUnderlineLocation = 0x14;  // bit 6: doubleword addressing
constexpr uint8_t kCrtcStartVerticalBlank = 0x15;
constexpr uint8_t kCrtcEndVerticalBlank = 0x16;
constexpr uint8_t kCrtcModeControl = 0x17;  // bit 6 clear: word addressing
constexpr uint8_t kCrtcLineCompare = 0x18;

constexpr uint8_t kAttrModeControl = 0x10;
constexpr uint8_t kAttrPanCompatibility = 0x20;  // Mode Control bit 5: no panning below the line compare
constexpr uint8_t kAttrOverscanColor = 0x11;
constexpr uint8_t kAttrColorPlaneEnable = 0x12;
constexpr uint8_t kAttrPelPanning = 0x13;
constexpr uint8_t kAttrColorSelect = 0x14;
constexpr uint8_t kAttrPaletteSource = 0x20;  // bit 5 of an index write: the screen shows the palette again

// One 16-bit OUT to an index port: the index, then the value at the data port beside it.
constexpr uint16_t index_data(uint8_t index, uint8_t value) { return static_cast<uint16_t>(value << 8 | index); }
