// Logical to device coordinates with the Windows integer formulas.
#pragma once

#include "dc.h"

namespace wingdi {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDivRound(int a, int b, int c);
POINT ToDevice(const DcState& s, int x, int y);
POINT ToLogical(const DcState& s, int x, int y);
// A length along x or y in device pixels (absolute value).
int DeviceWidth(const DcState& s, int length);
int DeviceHeight(const DcState& s, int length);
// A device length along x or y in logical units (absolute value).
int LogicalWidth(const DcState& s, int length);
int LogicalHeight(const DcState& s, int length);
// A logical rectangle in device pixels, normalised so that left <= right.
RECT ToDeviceRect(const DcState& s, int left, int top, int right, int bottom);

}  // namespace wingdi
