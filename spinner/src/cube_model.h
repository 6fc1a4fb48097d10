// The cube model: 21 faces of four vertices, the big notched cube (faces
// 0 to 14, textured) and the small cube standing out of its notch (15 to 20).
#pragma once

#include <cstdint>

namespace spinner {

struct ModelFace {
  int32_t vertices[4][3];
  int32_t texture[4][2];  // u, v of each vertex (faces 0 to 14)
  int outlineEdges;       // grey outline segments; 0 for the small cube
};

constexpr int kFaceCount = 21;
constexpr int kFirstSmallCubeFace = 15;
extern const ModelFace kModel[kFaceCount];

}  // namespace spinner
