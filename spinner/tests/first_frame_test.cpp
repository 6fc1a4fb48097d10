// The first frame checked against the picture's own rules, computed here
// from the model table, the set-up orientation, the projection and the
// light: the pixel at the centre of every face that is seen whole shows
// that face's light level (the green of the level for the small cube, a
// texel of the level's shaded copy for the big one).
#include <gtest/gtest.h>
#include <spinner/spinner.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "cube_face_store.h"
#include "cube_test_support.h"

using namespace spinner_test;

namespace {

// The model's faces, written out from the cube's model table independently of the renderer.
const int kFaces[21][4][3] = {
    {{20, -20, -100}, {20, -100, -100}, {-100, -100, -100}, {-100, -20, -100}},
    {{-100, -20, -100}, {-100, 100, -100}, {20, 100, -100}, {20, -20, -100}},
    {{20, 100, -100}, {100, 100, -100}, {100, -20, -100}, {20, -20, -100}},
    {{100, -20, -20}, {100, -20, -100}, {100, 100, -100}, {100, 100, -20}},
    {{100, 100, -20}, {100, 100, 100}, {100, -20, 100}, {100, -20, -20}},
    {{100, -20, 100}, {100, -100, 100}, {100, -100, -20}, {100, -20, -20}},
    {{20, -100, -20}, {100, -100, -20}, {100, -100, 100}, {20, -100, 100}},
    {{20, -100, 100}, {-100, -100, 100}, {-100, -100, -20}, {20, -100, -20}},
    {{-100, -100, -20}, {-100, -100, -100}, {20, -100, -100}, {20, -100, -20}},
    {{-100, 100, 100}, {-100, -100, 100}, {100, -100, 100}, {100, 100, 100}},
    {{-100, -100, 100}, {-100, 100, 100}, {-100, 100, -100}, {-100, -100, -100}},
    {{-100, 100, 100}, {100, 100, 100}, {100, 100, -100}, {-100, 100, -100}},
    {{20, -20, -100}, {100, -20, -100}, {100, -20, -20}, {20, -20, -20}},
    {{20, -20, -100}, {20, -20, -20}, {20, -100, -20}, {20, -100, -100}},
    {{20, -20, -20}, {100, -20, -20}, {100, -100, -20}, {20, -100, -20}},
    {{40, -40, -120}, {120, -40, -120}, {120, -120, -120}, {40, -120, -120}},
    {{120, -40, -120}, {120, -40, -40}, {120, -120, -40}, {120, -120, -120}},
    {{40, -120, -120}, {120, -120, -120}, {120, -120, -40}, {40, -120, -40}},
    {{40, -40, -40}, {40, -120, -40}, {120, -120, -40}, {120, -40, -40}},
    {{40, -40, -120}, {40, -120, -120}, {40, -120, -40}, {40, -40, -40}},
    {{40, -40, -120}, {40, -40, -40}, {120, -40, -40}, {120, -40, -120}},
};

struct Vec {
  double x, y, z;
};
Vec Minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Normalised(Vec a) {
  double length = std::sqrt(Dot(a, a));
  return {a.x / length, a.y / length, a.z / length};
}

// v turned about X by ax, then about Y by ay (az is 0 at set-up).
Vec TurnXThenY(Vec v, double ax, double ay) {
  Vec x{v.x, v.y * std::cos(ax) - v.z * std::sin(ax), v.y * std::sin(ax) + v.z * std::cos(ax)};
  return {x.x * std::cos(ay) + x.z * std::sin(ay), x.y, -x.x * std::sin(ay) + x.z * std::cos(ay)};
}

struct ProjectedFace {
  int face;
  Vec camera[4];
  long screen[4][2];
  double depth;
  bool drawn;
};

// Twice the signed area of the triangle a, b, p: which side of a-b p is on.
double Side(const long a[2], const long b[2], double px, double py) {
  return (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
}

// True when (px, py) lies inside the quad at least `margin` pixels from
// its edges.
bool InsideWithMargin(const ProjectedFace& f, double px, double py, double margin) {
  bool positive = false, negative = false;
  for (int k = 0; k < 4; ++k) {
    const long* a = f.screen[k];
    const long* b = f.screen[(k + 1) % 4];
    double length = std::hypot(double(b[0] - a[0]), double(b[1] - a[1]));
    if (length == 0) continue;
    double distance = Side(a, b, px, py) / length;
    if (distance > -margin && distance < margin) return false;
    (distance > 0 ? positive : negative) = true;
  }
  return !(positive && negative);
}

class FirstFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetScreenFormat(1024, 768, 32, 96);
    win::SetTickCountForTesting(50000);
    InitTavrel3DCubeLibrary();
  }
  void TearDown() override { win::UseRealClock(); }
};

TEST_F(FirstFrameTest, EveryFaceSeenWholeShowsItsLightLevelAtItsCentre) {
  HWND frame = CreateParent(256, 256);
  POINT centre{128, 128};
  ClientToScreen(frame, &centre);
  SetCursorPos(centre.x, centre.y);  // the light comes from straight ahead
  HWND cube = CreateCube(frame, "NOTIMER", 256, 256);
  win::DispatchPendingMessages();

  // Set-up: focal length from the 1024 x 768 screen, distance for a client
  // width of 256, rows turned by (-0.4, -1.0, 0), eye back along row 3.
  const long focal = std::max(long((768 / 2) / std::tan(14.0 * M_PI / 180.0)),
                              long((1024 / 2) / std::tan(18.5 * M_PI / 180.0)));
  const long distance = focal * 480 / 256;
  const Vec rows[3] = {TurnXThenY({1, 0, 0}, -0.4, -1.0), TurnXThenY({0, 1, 0}, -0.4, -1.0),
                       TurnXThenY({0, 0, 1}, -0.4, -1.0)};
  const Vec eye{-distance * rows[2].x, -distance * rows[2].y, -distance * rows[2].z};

  ProjectedFace faces[21];
  for (int f = 0; f < 21; ++f) {
    faces[f].face = f;
    for (int k = 0; k < 4; ++k) {
      Vec d = Minus({double(kFaces[f][k][0]), double(kFaces[f][k][1]), double(kFaces[f][k][2])}, eye);
      Vec c{std::trunc(Dot(rows[0], d)), std::trunc(Dot(rows[1], d)), std::trunc(Dot(rows[2], d))};
      faces[f].camera[k] = c;
      long z = long(c.z);
      faces[f].screen[k][0] = long(c.x) * focal / z + 128;
      faces[f].screen[k][1] = long(c.y) * focal / z + 128;
    }
    Vec sum{faces[f].camera[0].x + faces[f].camera[2].x, faces[f].camera[0].y + faces[f].camera[2].y,
            faces[f].camera[0].z + faces[f].camera[2].z};
    faces[f].depth = Dot(sum, sum) / 4;
    const long(*p)[2] = faces[f].screen;
    faces[f].drawn =
        (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]) < 1;
  }

  const spinner::CubeFaceStore& store = spinner::FaceStore();
  ASSERT_TRUE(store.fastPath);
  const Vec light{0, 0, -1};
  int checked = 0;
  for (const ProjectedFace& f : faces) {
    if (!f.drawn) continue;
    double cx = 0, cy = 0;
    for (const auto& point : f.screen) cx += point[0] / 4.0, cy += point[1] / 4.0;
    // Seen whole at its centre: inside it, away from its edges, and away
    // from every other drawn face.
    if (!InsideWithMargin(f, cx, cy, 3)) continue;
    bool covered = false;
    for (const ProjectedFace& other : faces)
      if (other.drawn && other.face != f.face && InsideWithMargin(other, cx, cy, -3)) covered = true;
    if (covered) continue;

    Vec n = Normalised(Cross(Minus(f.camera[1], f.camera[0]), Minus(f.camera[2], f.camera[0])));
    double facing = Dot(light, n);
    int level = facing < 0 ? 0 : std::min(7, int(std::floor(8 * facing)));
    const uint32_t pixel = win::WindowPixel(cube, int(cx), int(cy)) & 0xFFFFFF;
    if (f.face >= 15) {
      EXPECT_EQ(pixel, store.greens[level] & 0xFFFFFF) << "face " << f.face << " level " << level;
    } else {
      std::set<uint32_t> texels;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
          texels.insert(spinner::DeviceValue(store.copyBits[level], store.textureBytesPerRow, 32, x, y) &
                        0xFFFFFF);
      EXPECT_TRUE(texels.count(pixel))
          << "face " << f.face << " level " << level << " pixel " << std::hex << pixel;
    }
    ++checked;
  }
  EXPECT_GE(checked, 3);
  DestroyWindow(frame);
}

}  // namespace
