/*
 * Advances one process-wide 32-bit state per call and returns its bits 16 to 30.
 */
#include "cube_random.h"

#include <cstdint>

namespace spinner {
namespace {
uint32_t g_state = 1;
}

int CubeRandom() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void SeedCubeRandom(unsigned seed) { g_state = seed; }

}  // namespace spinner
