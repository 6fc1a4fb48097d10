// One cube window's state, the table of instances, and the animation step,
// frame rendering and painting.
#pragma once

#include <win/user.h>

#include "cube_camera.h"
#include "cube_face_store.h"
#include "cube_model.h"

namespace spinner {

constexpr int kMaxCubes = 8;

struct FaceVertex {
  int32_t camera[3];
  int32_t screen[2];
};

struct FaceRecord {
  double depthKey;
  FaceVertex vertices[4];
  int32_t texture[4][2];
  int32_t face;
};
static_assert(sizeof(FaceRecord) == 128);

struct CubeInstance {
  HWND window = nullptr;
  UINT_PTR timer = 0;
  FaceRecord faces[kFaceCount];
  FaceRecord* order[kFaceCount];
  CubeCamera camera;
  double speeds[3] = {-0.02, 0.1, 0.01};
  int32_t distance = 1000;
  DWORD lastTick = 0;
  HBITMAP bitmap = nullptr;
  HGLOBAL bitsBlock = nullptr;
  uint8_t* bits = nullptr;
  size_t bitsSize = 0;
  uint32_t background = 0;
  int bytesPerRow = 0;
  int planes = 0;
  int bitsPerPixel = 0;
  int width = 0;
  int height = 0;
};

// The instance table: at most kMaxCubes, in creation order.
CubeInstance* CreateCubeInstance(HWND window);
CubeInstance* FindCubeInstance(HWND window);
void DestroyCubeInstance(HWND window);
void DestroyAllCubeInstances();
int CubeCount();
// The keep flag: the face store stays while no cube exists.
void SetKeepFaceStore(int keep);
int KeepFaceStore();

void InitCubeInstance(CubeInstance& cube, HWND window);
void StepCubeAnimation(CubeInstance& cube);
void RenderCubeFrame(CubeInstance& cube);
void PaintCube(CubeInstance& cube);

// Light level 0 to 7 of a face with camera-space vertices a, b, c lit
// along the unit vector `light`.
int LightLevel(const int32_t a[3], const int32_t b[3], const int32_t c[3], const double light[3]);

}  // namespace spinner
