// Camera arithmetic: rotations, the inverse, the focal length, transforms
// and projection.
#include <gtest/gtest.h>

#include <cmath>

#include "cube_camera.h"

using spinner::CubeCamera;

namespace {
constexpr double kHalfPi = 1.57079632679489661923;
}

TEST(CubeCamera, RotateVectorTurnsAboutXThenYThenZ) {
  struct Case {
    double in[3], ax, ay, az, out[3];
  };
  const Case cases[] = {
      {{1, 0, 0}, 0, 0, kHalfPi, {0, 1, 0}},
      {{0, 0, 1}, 0, kHalfPi, 0, {1, 0, 0}},
      {{0, 1, 0}, kHalfPi, 0, 0, {0, 0, 1}},
      // X first: the X axis stays, then Y turns it to -Z.
      {{1, 0, 0}, kHalfPi, kHalfPi, 0, {0, 0, -1}},
      // Z last: Y turns Z to X, then Z turns X to Y.
      {{0, 0, 1}, 0, kHalfPi, kHalfPi, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    double out[3];
    CubeCamera::RotateVector(out, c.in, c.ax, c.ay, c.az);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-12);
  }
}

TEST(CubeCamera, InverseTimesOrientationIsIdentity) {
  CubeCamera camera;
  camera.RotateCamera(0.3, -1.1, 2.0);
  camera.RotateCamera(-0.7, 0.2, 0.05);
  camera.UpdateCameraInverse();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += camera.inverse[i * 3 + k] * camera.axes[k][j];
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12);
    }
}

TEST(CubeCamera, RotateCameraPremultipliesByTheTransposedRotation) {
  CubeCamera camera;
  camera.RotateCamera(0, 0, kHalfPi);
  // R^T . I: row 1 is column 1 of R, the X axis turned to (0, 1, 0).
  EXPECT_NEAR(camera.axes[0][1], 1.0, 1e-12);
  EXPECT_NEAR(camera.axes[1][0], -1.0, 1e-12);
  EXPECT_NEAR(camera.axes[2][2], 1.0, 1e-12);
}

TEST(CubeCamera, FocalLengthFitsTheScreen) {
  struct Case {
    int width, height, focal;
  };
  // 384 / tan 14 = 1540.1 beats 512 / tan 18.5 = 1530.2; 240 / tan 14 =
  // 962.6 beats 320 / tan 18.5 = 956.4; 1000 / tan 18.5 = 2988.7 wins on
  // a wide screen.
  for (const Case& c : {Case{1024, 768, 1540}, Case{640, 480, 962}, Case{2000, 300, 2988}}) {
    CubeCamera camera;
    camera.FitCameraToScreen(c.width, c.height);
    EXPECT_EQ(camera.focal, c.focal) << c.width << "x" << c.height;
  }
}

TEST(CubeCamera, TransformPointTruncatesTowardZero) {
  CubeCamera camera;  // identity, eye at z = -1000
  camera.UpdateCameraInverse();
  int32_t out[3];
  camera.TransformPoint(out, 1.7, -2.9, 0.5);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], -2);
  EXPECT_EQ(out[2], 1000);
  // The camera's rows are its axes: looking along +X sees a point on +X
  // straight ahead.
  const double r1[3] = {0, 1, 0}, r2[3] = {0, 0, 1}, r3[3] = {1, 0, 0};
  camera.SetCameraAxes(r1, r2, r3);
  camera.SetCameraEye(-500, 0, 0);
  camera.UpdateCameraInverse();
  camera.TransformPoint(out, 100, 0, 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 600);
}

TEST(CubeCamera, ProjectVertexRows) {
  CubeCamera camera;
  camera.focal = 100;
  camera.SetCameraCentre(10, 20);
  struct Case {
    int32_t vertex[3];
    int32_t screen[2];
  };
  const Case cases[] = {
      {{5, 5, 1}, {CubeCamera::kBehindEye, CubeCamera::kBehindEye}},
      {{5, 5, -40}, {CubeCamera::kBehindEye, CubeCamera::kBehindEye}},
      {{4, -6, 2}, {210, -280}},
      {{-7, 7, 3}, {-223, 253}},  // truncated toward zero
      {{655360, 0, 65536}, {1010, 20}},
      {{655360, 0, 65537}, {1010, 20}},   // shifted by 4 first
      {{-655361, 0, 65537}, {-990, 20}},  // arithmetic shift
  };
  for (const Case& c : cases) {
    int32_t screen[2];
    camera.ProjectVertex(c.vertex, screen);
    EXPECT_EQ(screen[0], c.screen[0]) << c.vertex[0] << "," << c.vertex[2];
    EXPECT_EQ(screen[1], c.screen[1]) << c.vertex[0] << "," << c.vertex[2];
  }
}
