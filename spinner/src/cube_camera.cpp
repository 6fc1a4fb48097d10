/*
 * Turns world points into screen points for one cube. The orientation in axes is rotated or set,
 * UpdateCameraInverse derives inverse from it, TransformPoint uses that with the eye to get camera
 * coordinates, and ProjectVertex applies focal and centre. Nothing refreshes inverse
 * automatically: after RotateCamera or SetCameraAxes, call UpdateCameraInverse before
 * transforming, or points follow the old orientation.
 */
#include "cube_camera.h"

#include <cmath>

namespace spinner {

void CubeCamera::RotateVector(double out[3], const double in[3], double ax, double ay, double az) {
  // About X.
  const double x1 = in[0];
  const double y1 = in[1] * std::cos(ax) - in[2] * std::sin(ax);
  const double z1 = in[1] * std::sin(ax) + in[2] * std::cos(ax);
  // About Y.
  const double x2 = x1 * std::cos(ay) + z1 * std::sin(ay);
  const double y2 = y1;
  const double z2 = -x1 * std::sin(ay) + z1 * std::cos(ay);
  // About Z.
  out[0] = x2 * std::cos(az) - y2 * std::sin(az);
  out[1] = x2 * std::sin(az) + y2 * std::cos(az);
  out[2] = z2;
}

void CubeCamera::MultiplyByAxes(double v[3]) const {
  // The result is collected apart because each component needs all three old values of v.
  double r[3];
  for (int j = 0; j < 3; ++j) r[j] = axes[0][j] * v[0] + axes[1][j] * v[1] + axes[2][j] * v[2];
  for (int j = 0; j < 3; ++j) v[j] = r[j];
}

void CubeCamera::RotateCamera(double ax, double ay, double az) {
  // The new rows wait here until all are done, since MultiplyByAxes still reads the old axes.
  double rows[3][3];
  for (int i = 0; i < 3; ++i) {
    const double unit[3] = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
    RotateVector(rows[i], unit, ax, ay, az);
    MultiplyByAxes(rows[i]);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) axes[i][j] = rows[i][j];
}

void CubeCamera::FitCameraToScreen(int screenWidth, int screenHeight) {
  constexpr double kPi = 3.14159265358979323846;
  // For 1024 x 768 the height gives 384 / tan 14 = 1540 and the width 512 / tan 18.5 = 1530, so
  // focal becomes 1540.
  const auto byHeight = static_cast<int32_t>((screenHeight / 2) / std::tan(14.0 * kPi / 180.0));
  const auto byWidth = static_cast<int32_t>((screenWidth / 2) / std::tan(18.5 * kPi / 180.0));
  focal = byHeight > byWidth ? byHeight : byWidth;
}

void CubeCamera::SetCameraCentre(int x, int y) {
  centre[0] = x;
  centre[1] = y;
}

void CubeCamera::SetCameraEye(double x, double y, double z) {
  eye[0] = x;
  eye[1] = y;
  eye[2] = z;
}

void CubeCamera::SetCameraAxes(const double row1[3], const double row2[3], const double row3[3]) {
  for (int j = 0; j < 3; ++j) {
    axes[0][j] = row1[j];
    axes[1][j] = row2[j];
    axes[2][j] = row3[j];
  }
}

// There is no division by the determinant, so the result is the true inverse only while that is 1,
// as for a pure rotation.
void CubeCamera::UpdateCameraInverse() {
  const auto& m = axes;
  // Cofactors, transposed.
  inverse[0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  inverse[1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
  inverse[2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
  inverse[3] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  inverse[4] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
  inverse[5] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
  inverse[6] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  inverse[7] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
  inverse[8] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
}

void CubeCamera::TransformPoint(int32_t out[3], double x, double y, double z) const {
  const double d[3] = {x - eye[0], y - eye[1], z - eye[2]};
  // d = inverse . out: the components of d along the inverse's columns,
  // which are the camera axes.
  for (int i = 0; i < 3; ++i) {
    // With the default eye and axes, the point (10, 0, 0) becomes (10, 0, 1000).
    const double c = inverse[0 * 3 + i] * d[0] + inverse[1 * 3 + i] * d[1] + inverse[2 * 3 + i] * d[2];
    out[i] = static_cast<int32_t>(std::trunc(c));
  }
}

void CubeCamera::ProjectVertex(const int32_t vertex[3], int32_t screen[2]) const {
  const int64_t z = vertex[2];
  // Also keeps zero and negative depths out of the divisions below.
  if (z < 2) {
    screen[0] = screen[1] = kBehindEye;
    return;
  }
  int64_t x = vertex[0], y = vertex[1], depth = z;
  // Far points are scaled down by 16 in all three coordinates, which keeps their ratio apart from
  // the bits dropped.
  if (z > 65536) {
    x >>= 4;
    y >>= 4;
    depth >>= 4;
  }
  // The product is formed in 64 bits. With x 10, focal 1540, depth 1000 and centre 128, the result
  // is 15 + 128 = 143.
  screen[0] = static_cast<int32_t>(x * focal / depth + centre[0]);
  screen[1] = static_cast<int32_t>(y * focal / depth + centre[1]);
}

}  // namespace spinner
