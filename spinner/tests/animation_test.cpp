// The animation step of one instance: drift limits, the pause limit, keys
// and light levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cube_instance.h"
#include "cube_test_support.h"

using namespace spinner;
using namespace spinner_test;

// Runs single steps on a stopped clock, so the elapsed time a step sees is exactly what the test
// advanced. The cubes sit on plain windows, with no timer or window procedure of their own to step
// them.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetTickCountForTesting(1000);
    parent = CreateParent(200, 200);
    window = CreateParent(64, 64, WS_CHILD | WS_VISIBLE);
  }
  // Instances, held keys and the test clock outlive a test, so each is reset here for the next
  // one.
  void TearDown() override {
    DestroyAllCubeInstances();
    win::ReleaseAllKeysForTesting();
    win::UseRealClock();
  }
  // The window class is registered inside CreateParent, so this works only after SetUp. Being a
  // child of parent lets a test make the cube's dialog active.
  HWND Child() {
    HWND w = CreateWindowEx(0, "CUBE_PARENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 64, 64, parent, nullptr,
                            nullptr, nullptr);
    return w;
  }
  static void ExpectAxes(const CubeCamera& got, const CubeCamera& want) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(got.axes[i][j], want.axes[i][j], 1e-9);
  }
  HWND parent = nullptr;
  HWND window = nullptr;
};

TEST_F(AnimationTest, SpeedsStayWithinAQuarterRadian) {
  CubeInstance* cube = CreateCubeInstance(Child());
  ASSERT_NE(cube, nullptr);
  bool drifted = false;
  const double start = cube->speeds[0];
  // Each step drifts with a chance of 1 in 20: 1,500 steps drift for sure.
  for (int i = 0; i < 1500; ++i) {
    win::AdvanceTickCountForTesting(100);
    StepCubeAnimation(*cube);
    for (double s : cube->speeds) ASSERT_LE(std::abs(s), 0.25);
    // Latched, so a later drift back to the starting speed does not undo the finding.
    drifted |= cube->speeds[0] != start;
  }
  EXPECT_TRUE(drifted);
}

// The stepping rule worked by hand: the angles are the speeds times the
// elapsed time over 100 ms, at most 3, and the orientation M becomes
// R^T . M with R = Rz(az) . Ry(ay) . Rx(ax).
TEST_F(AnimationTest, ALongPauseTurnsAtMostThreeSteps) {
  CubeInstance* cube = CreateCubeInstance(Child());
  // Read before the step, which may drift the speeds. The factor is the limit: 10,000 ms would be
  // 100 steps, cut to 3.
  const double ax = 3 * cube->speeds[0], ay = 3 * cube->speeds[1], az = 3 * cube->speeds[2];
  double before[3][3];
  std::memcpy(before, cube->camera.axes, sizeof before);
  const double rx[3][3] = {{1, 0, 0}, {0, std::cos(ax), -std::sin(ax)}, {0, std::sin(ax), std::cos(ax)}};
  const double ry[3][3] = {{std::cos(ay), 0, std::sin(ay)}, {0, 1, 0}, {-std::sin(ay), 0, std::cos(ay)}};
  const double rz[3][3] = {{std::cos(az), -std::sin(az), 0}, {std::sin(az), std::cos(az), 0}, {0, 0, 1}};
  auto product = [](const double a[3][3], const double b[3][3], double out[3][3]) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  };
  double zy[3][3], r[3][3];
  product(rz, ry, zy);
  product(zy, rx, r);
  CubeCamera expected;
  // The swapped indices of r apply its transpose: row i of the result mixes the old rows by column
  // i of R.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      expected.axes[i][j] = r[0][i] * before[0][j] + r[1][i] * before[1][j] + r[2][i] * before[2][j];
  win::AdvanceTickCountForTesting(10000);
  StepCubeAnimation(*cube);
  ExpectAxes(cube->camera, expected);
}

TEST_F(AnimationTest, CtrlInTheActiveDialogStopsTheSpinButArrowsStillTurn) {
  CubeInstance* cube = CreateCubeInstance(Child());
  SetActiveWindow(parent);
  win::SetKeyDownForTesting(VK_CONTROL, true);
  win::SetKeyDownForTesting(VK_DOWN, true);
  win::SetKeyDownForTesting(VK_RIGHT, true);
  // Ctrl must hold back the spin without altering the speeds, so they are kept for an exact
  // comparison afterwards.
  const double speeds[3] = {cube->speeds[0], cube->speeds[1], cube->speeds[2]};
  CubeCamera expected = cube->camera;
  // 200 ms make two steps of 0.05 radians: Down turns +0.1 about X and Right -0.1 about Y, with no
  // share from the speeds.
  expected.RotateCamera(0.05 * 2, -0.05 * 2, 0);
  win::AdvanceTickCountForTesting(200);
  StepCubeAnimation(*cube);
  ExpectAxes(cube->camera, expected);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cube->speeds[i], speeds[i]);
  // Not active: the keys do nothing and the spin goes on.
  SetActiveWindow(nullptr);
  // Starts again from the orientation just reached; the three keys are still held, so only the
  // lost activation can change the outcome. 100 ms then turn by the speeds once.
  expected = cube->camera;
  expected.RotateCamera(cube->speeds[0], cube->speeds[1], cube->speeds[2]);
  win::AdvanceTickCountForTesting(100);
  StepCubeAnimation(*cube);
  ExpectAxes(cube->camera, expected);
}

TEST(LightLevel, FacingTheLightIsBrightestAndTurningAwayDark) {
  // The edges' cross product is (0, 0, 100), so the expected levels hold only if its length is
  // divided out.
  const int32_t a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {0, 10, 0};  // normal +Z
  struct Case {
    double light[3];
    int level;
  };
  // At 45 degrees the cosine is 0.707, and 8 times that is 5.66, which gives level 5; straight on,
  // 8 is capped at 7.
  const double half = std::sqrt(0.5);
  for (const Case& k :
       {Case{{0, 0, 1}, 7}, Case{{1, 0, 0}, 0}, Case{{0, 0, -1}, 0}, Case{{half, 0, half}, 5}})
    EXPECT_EQ(LightLevel(a, b, c, k.light), k.level) << k.light[0] << "," << k.light[2];
}
