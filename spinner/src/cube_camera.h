// The camera of a cube window: eye, orientation (rows are the camera axes,
// row 3 the viewing axis), screen centre and focal length.
#pragma once

#include <cstdint>

namespace spinner {

class CubeCamera {
 public:
  virtual ~CubeCamera() = default;

  // out = Rz(az) . Ry(ay) . Rx(ax) . in.
  static void RotateVector(double out[3], const double in[3], double ax, double ay, double az);
  // v = M^T . v.
  void MultiplyByAxes(double v[3]) const;
  // M = R^T . M, row by row.
  void RotateCamera(double ax, double ay, double az);
  // Focal length from the screen: the larger of (h/2)/tan 14 deg and
  // (w/2)/tan 18.5 deg, halves by integer division, truncated.
  void FitCameraToScreen(int screenWidth, int screenHeight);
  void SetCameraCentre(int x, int y);
  void SetCameraEye(double x, double y, double z);
  void SetCameraAxes(const double row1[3], const double row2[3], const double row3[3]);
  // The adjugate of the orientation.
  void UpdateCameraInverse();
  // Camera coordinates of a world point, truncated toward zero.
  void TransformPoint(int32_t out[3], double x, double y, double z) const;
  // Screen point of a camera-space vertex; both coordinates are
  // kBehindEye when z < 2.
  void ProjectVertex(const int32_t vertex[3], int32_t screen[2]) const;

  static constexpr int32_t kBehindEye = 2147483647;

  double eye[3] = {0.0, 0.0, -1000.0};
  double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  int32_t centre[2] = {0, 0};
  int32_t focal = 100;
  double inverse[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace spinner
