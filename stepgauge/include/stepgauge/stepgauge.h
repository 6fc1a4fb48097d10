// Progress scales: child windows of the class "STEPGAUGE" that paint a bar
// proportional to a percentage, with the percentage in the middle. The
// host keeps every scale's state in one global memory block of its own, an
// array of 32-byte StepGaugeItem records.
#pragma once

#include <stepgauge/stepgauge_export.h>
#include <win/types.h>

#include <cstdint>

// One scale record, at offset index x 32 of the host's block.
struct StepGaugeItem {
  int32_t percentage;
  int32_t ended;       // non-zero: 100 and a full bar
  uint8_t caller1[8];  // the host's
  uint32_t window;     // the scale's window handle, written at creation
  uint8_t caller2[4];  // the host's
  COLORREF background;
  COLORREF bar;  // bar and text
};
static_assert(sizeof(StepGaugeItem) == 32);

extern "C" {

// Creates the scale of record `index` as a visible child of `parent`;
// NULL when the block cannot be locked or holds no such record.
STEPGAUGE_EXPORT HWND StepGaugeCreate(HGLOBAL block, int index, int x, int y, int width, int height,
                                      HWND parent);
// Each setter changes the record, repaints its scale at once and returns
// what the final GlobalUnlock of the block returns. A record outside the
// block is left alone.
STEPGAUGE_EXPORT int StepGaugeSetAbsAdvance(HGLOBAL block, int index, int percentage);
STEPGAUGE_EXPORT int StepGaugeSetRelAdvance(HGLOBAL block, int index, int change);
STEPGAUGE_EXPORT int StepGaugeSetEnd(HGLOBAL block, int index);
STEPGAUGE_EXPORT int StepGaugeSetRealAdvance(HGLOBAL block, int index, int percentage);
}
