// The random numbers of the cube's drift: 0 to 32767 from the linear
// congruential generator of the system's C run-time (seed 1 at start).
#pragma once

namespace spinner {

constexpr int kRandomMax = 32767;
int CubeRandom();
void SeedCubeRandom(unsigned seed);

}  // namespace spinner
