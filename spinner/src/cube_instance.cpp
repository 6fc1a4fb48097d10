/*
 * Keeps the table of cube windows and turns each cube's camera into a painted frame. The first
 * cube loads the shared face store and DestroyCubeInstance frees it with the last one, unless the
 * keep flag is set. A step of StepCubeAnimation checks the screen format, turns the camera by keys
 * and drift, has RenderCubeFrame project, sort and draw the faces into an off-screen bitmap, and
 * has PaintCube copy that to the window. The model stays fixed while the eye circles it. The
 * table, count and flag are plain globals without a lock, so calls have to come from one thread.
 */
#include "cube_instance.h"

#include <win/gdi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "cube_random.h"
#include "cube_raster.h"

namespace spinner {
namespace {

// Entries 0 to g_count - 1 are set, without gaps, and the rest are null.
CubeInstance* g_cubes[kMaxCubes] = {};
int g_count = 0;
int g_keep = 0;

// The order array points into the cube's own faces, so a CubeInstance must not be copied or moved
// after this.
void ResetFaces(CubeInstance& cube) {
  for (int f = 0; f < kFaceCount; ++f) {
    FaceRecord& r = cube.faces[f];
    std::memset(&r, 0, sizeof r);
    r.face = f;
    std::memcpy(r.texture, kModel[f].texture, sizeof r.texture);
    cube.order[f] = &r;
  }
}

// The brush the parent gives for a static control, else light grey.
HBRUSH BackgroundBrush(HWND window, HDC dc) {
  HWND parent = GetParent(window);
  HBRUSH brush = nullptr;
  if (parent)
    brush = reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(window)));
  return brush ? brush : static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

void FreeBitmap(CubeInstance& cube) {
  // The fields are nulled afterwards, so a second call does nothing and a failed BuildBitmap
  // leaves no stale handle.
  if (cube.bitsBlock) {
    GlobalUnlock(cube.bitsBlock);
    GlobalFree(cube.bitsBlock);
  }
  if (cube.bitmap) DeleteObject(cube.bitmap);
  cube.bitsBlock = nullptr;
  cube.bits = nullptr;
  cube.bitmap = nullptr;
  cube.bitsSize = 0;
}

// The off-screen bitmap of the client size, filled with the background,
// and a copy of its bits; none for an empty client area.
void BuildBitmap(CubeInstance& cube) {
  FreeBitmap(cube);
  if (cube.width <= 0 || cube.height <= 0) return;
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome result.
  cube.bitmap = CreateCompatibleBitmap(screen, cube.width, cube.height);
  HDC dc = CreateCompatibleDC(screen);
  DeleteDC(screen);
  if (!cube.bitmap || !dc) {
    if (dc) DeleteDC(dc);
    FreeBitmap(cube);
    return;
  }
  HGDIOBJ old = SelectObject(dc, cube.bitmap);
  const RECT all{0, 0, cube.width, cube.height};
  FillRect(dc, &all, BackgroundBrush(cube.window, dc));
  SelectObject(dc, old);
  DeleteDC(dc);
  BITMAP info{};
  GetObject(cube.bitmap, sizeof info, &info);
  cube.bytesPerRow = info.bmWidthBytes;
  cube.bitsSize = static_cast<size_t>(info.bmWidthBytes) * info.bmHeight * info.bmPlanes;
  cube.bitsBlock = GlobalAlloc(GMEM_MOVEABLE, cube.bitsSize + 64);
  if (cube.bitsBlock) cube.bits = static_cast<uint8_t*>(GlobalLock(cube.bitsBlock));
  // Without the bits the bitmap is still kept, and RenderCubeFrame then draws through GDI.
  if (!cube.bits) {
    if (cube.bitsBlock) GlobalFree(cube.bitsBlock);
    cube.bitsBlock = nullptr;
    return;
  }
  GetBitmapBits(cube.bitmap, static_cast<LONG>(cube.bitsSize), cube.bits);
  // The pixel just filled by the brush gives the background as a device value, with which
  // RenderFast clears each frame. The cube's bitsPerPixel must therefore be set before this call.
  if (FaceStore().fastPath)
    cube.background = DeviceValue(cube.bits, cube.bytesPerRow, cube.bitsPerPixel, 0, 0);
}

void SetEye(CubeInstance& cube) {
  // Puts the eye `distance` back along the view axis, so it keeps looking at the model's origin:
  // axis (0, 0, 1) and distance 1000 give (0, 0, -1000). It has to follow every change of axes or
  // distance.
  const double* view = cube.camera.axes[2];
  cube.camera.SetCameraEye(-cube.distance * view[0], -cube.distance * view[1], -cube.distance * view[2]);
}

// One marked vertex drops the whole face, as faces are not clipped against the eye.
bool IsBehindEye(const FaceRecord& r) {
  for (const auto& v : r.vertices)
    if (v.screen[0] == CubeCamera::kBehindEye) return true;
  return false;
}

// Seen from the front: the screen turn of the first three points.
bool FacesViewer(const FaceRecord& r) {
  const int64_t x0 = r.vertices[0].screen[0], y0 = r.vertices[0].screen[1];
  // With y growing downwards, (0,0), (0,10), (10,10) gives 0 * 10 - 10 * 10 = -100, which faces
  // the viewer; the reverse turn gives a positive value. Zero, a face seen edge-on, still counts
  // as facing. The 64-bit operands keep the products from overflowing.
  const int64_t cross = (r.vertices[1].screen[0] - x0) * (r.vertices[2].screen[1] - y0) -
                        (r.vertices[1].screen[1] - y0) * (r.vertices[2].screen[0] - x0);
  return cross < 1;
}

void LightFromCursor(const CubeInstance& cube, double light[3]) {
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(cube.window, &cursor);
  light[0] = cursor.x - cube.camera.centre[0];
  light[1] = cursor.y - cube.camera.centre[1];
  // The fixed depth keeps the length at 50 or more, so the division below can't be by zero. A
  // cursor on the centre gives (0, 0, -1), and one 50 pixels to its right about (0.71, 0, -0.71).
  light[2] = -50.0;
  const double length = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
  for (int i = 0; i < 3; ++i) light[i] /= length;
}

void ScreenPoints(const FaceRecord& r, ScreenPoint points[5]) {
  for (int i = 0; i < 4; ++i) points[i] = {r.vertices[i].screen[0], r.vertices[i].screen[1]};
  // Repeating the first point lets the edge from 3 back to 0 be read as points 3 and 4.
  points[4] = points[0];
}

void RenderFast(CubeInstance& cube) {
  const CubeFaceStore& store = FaceStore();
  const RasterTarget target{cube.bits, cube.width, cube.height, cube.bitsPerPixel, cube.bytesPerRow};
  FillPixels(target, cube.background);
  double light[3] = {0, 0, -1};
  if (cube.bitsPerPixel != 8) LightFromCursor(cube, light);
  // The order runs from far to near, so nearer faces overwrite those behind them.
  for (FaceRecord* r : cube.order) {
    if (IsBehindEye(*r) || !FacesViewer(*r)) continue;
    // At 8 bits only the level 3 copy exists.
    const int level = cube.bitsPerPixel == 8 ? 3
                                             : LightLevel(r->vertices[0].camera, r->vertices[1].camera,
                                                          r->vertices[2].camera, light);
    ScreenPoint points[5];
    ScreenPoints(*r, points);
    if (r->face >= kFirstSmallCubeFace) {
      DrawFlatPolygon(target, points, 4, store.black, store.greens[level]);
      continue;
    }
    if (store.copyBits[level])
      DrawTexturedQuad(target, points, r->texture,
                       RasterTexture{store.copyBits[level], store.textureBytesPerRow});
    // Outlines come after the texture, which would otherwise cover them.
    for (int e = 0; e < kModel[r->face].outlineEdges; ++e)
      DrawFlatPolygon(target, points + e, 2, store.grey, store.grey);
  }
  // PaintCube copies from the bitmap, so the finished bits have to go back into it.
  SetBitmapBits(cube.bitmap, static_cast<DWORD>(cube.bitsSize), cube.bits);
}

struct GdiTexture {
  HDC source;
  HDC target;
};

// GetPixel and SetPixel both use COLORREF, so this path needs no knowledge of the device format.
uint32_t TexelOfDc(void* context, int column, int row) {
  return GetPixel(static_cast<GdiTexture*>(context)->source, column, row);
}

void PixelOfDc(void* context, int x, int y, uint32_t colour) {
  SetPixel(static_cast<GdiTexture*>(context)->target, x, y, colour);
}

// Without the fast path: the same faces through drawing calls, unshaded.
void RenderWithGdi(CubeInstance& cube) {
  const CubeFaceStore& store = FaceStore();
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HDC textureDc = CreateCompatibleDC(screen);
  DeleteDC(screen);
  HGDIOBJ oldBitmap = SelectObject(dc, cube.bitmap);
  HGDIOBJ oldTexture = store.texture ? SelectObject(textureDc, store.texture) : nullptr;
  const RECT all{0, 0, cube.width, cube.height};
  FillRect(dc, &all, BackgroundBrush(cube.window, dc));
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  GdiTexture context{textureDc, dc};
  for (FaceRecord* r : cube.order) {
    if (IsBehindEye(*r) || !FacesViewer(*r)) continue;
    ScreenPoint sp[5];
    ScreenPoints(*r, sp);
    POINT points[5];
    for (int i = 0; i < 5; ++i) points[i] = {sp[i].x, sp[i].y};
    if (r->face >= kFirstSmallCubeFace) {
      HGDIOBJ oldBrush = store.greenBrush ? SelectObject(dc, store.greenBrush) : nullptr;
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
      Polygon(dc, points, 4);
      SelectObject(dc, oldPen);
      if (oldBrush) SelectObject(dc, oldBrush);
      continue;
    }
    if (store.texture)
      DrawTexturedQuadWith(cube.width, cube.height, sp, r->texture, TexelOfDc, PixelOfDc, &context);
    HGDIOBJ oldPen = SelectObject(dc, grey);
    // A polyline needs one point more than it has segments: 4 edges take all 5 points.
    Polyline(dc, points, kModel[r->face].outlineEdges + 1);
    SelectObject(dc, oldPen);
  }
  DeleteObject(grey);
  // The original objects go back in before the DCs are deleted, which frees the texture and bitmap
  // for later selection or deletion.
  if (oldTexture) SelectObject(textureDc, oldTexture);
  SelectObject(dc, oldBitmap);
  DeleteDC(textureDc);
  DeleteDC(dc);
}

}  // namespace

int LightLevel(const int32_t a[3], const int32_t b[3], const int32_t c[3], const double light[3]) {
  const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A face whose three points lie on one line has no normal and gets the darkest level.
  if (length == 0) return 0;
  const double dot = (light[0] * n[0] + light[1] * n[1] + light[2] * n[2]) / length;
  if (dot < 0) return 0;
  // A dot of 0.5 gives level 4; exactly 1.0 would give 8 and is held at 7.
  return std::min(7, static_cast<int>(std::floor(8.0 * dot)));
}

CubeInstance* CreateCubeInstance(HWND window) {
  if (g_count >= kMaxCubes) return nullptr;
  // This comes before InitCubeInstance, which copies the screen format from the store. With the
  // keep flag set nothing is loaded here; an empty store is then filled by the format check in
  // StepCubeAnimation.
  if (g_count == 0 && !g_keep) LoadFaceBitmaps(FaceStore());
  auto* cube = new (std::nothrow) CubeInstance;
  if (!cube) return nullptr;
  ResetFaces(*cube);
  g_cubes[g_count++] = cube;
  InitCubeInstance(*cube, window);
  return cube;
}

CubeInstance* FindCubeInstance(HWND window) {
  for (int i = 0; i < g_count; ++i)
    if (g_cubes[i]->window == window) return g_cubes[i];
  return nullptr;
}

void DestroyCubeInstance(HWND window) {
  for (int i = 0; i < g_count; ++i) {
    if (g_cubes[i]->window != window) continue;
    FreeBitmap(*g_cubes[i]);
    delete g_cubes[i];
    // Closes the gap and keeps creation order: removing A from A, B, C leaves B, C, C, and the
    // last slot is then nulled.
    std::copy(g_cubes + i + 1, g_cubes + g_count, g_cubes + i);
    g_cubes[--g_count] = nullptr;
    if (g_count == 0 && !g_keep) FreeFaceBitmaps(FaceStore());
    return;
  }
}

// Works from the end, so nothing needs shifting. Unlike DestroyCubeInstance, it leaves the face
// store alone.
void DestroyAllCubeInstances() {
  while (g_count > 0) {
    FreeBitmap(*g_cubes[g_count - 1]);
    delete g_cubes[g_count - 1];
    g_cubes[--g_count] = nullptr;
  }
}

int CubeCount() { return g_count; }
// Changing the flag loads or frees nothing by itself; it is consulted when the first cube is
// created and the last one destroyed.
void SetKeepFaceStore(int keep) { g_keep = keep; }
int KeepFaceStore() { return g_keep; }

void InitCubeInstance(CubeInstance& cube, HWND window) {
  cube.window = window;
  cube.planes = FaceStore().planes;
  cube.bitsPerPixel = FaceStore().bitsPerPixel;
  RECT client{};
  GetClientRect(window, &client);
  cube.width = client.right;
  cube.height = client.bottom;
  cube.camera.SetCameraCentre(cube.width / 2, cube.height / 2);
  cube.camera.FitCameraToScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // An empty client area keeps the starting distance: nothing is drawn.
  if (cube.width > 0) cube.distance = cube.camera.focal * 480 / cube.width;
  double rows[3][3];
  for (int i = 0; i < 3; ++i) {
    const double unit[3] = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
    CubeCamera::RotateVector(rows[i], unit, -0.4, -1.0, 0.0);
  }
  cube.camera.SetCameraAxes(rows[0], rows[1], rows[2]);
  // Needs the axes and the distance set above. The distance is inversely proportional to the
  // width, so a window half as wide puts the eye twice as far away.
  SetEye(cube);
  BuildBitmap(cube);
  cube.lastTick = GetTickCount();
}

void StepCubeAnimation(CubeInstance& cube) {
  const DWORD now = GetTickCount();
  CubeFaceStore& store = FaceStore();
  CheckScreenMode(store);
  // Compares with the cube's own record rather than the result of CheckScreenMode, because with
  // several cubes only the first to step after a change gets a 1.
  if (store.planes != cube.planes || store.bitsPerPixel != cube.bitsPerPixel) {
    cube.planes = store.planes;
    cube.bitsPerPixel = store.bitsPerPixel;
    BuildBitmap(cube);
  }
  double angles[3] = {0, 0, 0};
  const HWND parent = GetParent(cube.window);
  const bool active = parent && GetActiveWindow() == parent;
  // The high bit, set while a key is down, makes the returned SHORT negative.
  auto down = [](int key) { return GetAsyncKeyState(key) < 0; };
  if (active) {
    if (down(VK_DOWN))
      angles[0] = 0.05;
    else if (down(VK_UP))
      angles[0] = -0.05;
    if (down(VK_LEFT))
      angles[1] = 0.05;
    else if (down(VK_RIGHT))
      angles[1] = -0.05;
    if (down(VK_NEXT))
      angles[2] = 0.05;
    else if (down(VK_DELETE))
      angles[2] = -0.05;
  }
  // Holding Ctrl in the active parent pauses the drift, while the direction keys still turn the
  // cube.
  if (!(active && down(VK_CONTROL))) {
    for (int i = 0; i < 3; ++i) angles[i] += cube.speeds[i];
    // True for 1638 of 32768 values, about one step in twenty. Each speed then shifts by -0.02 to
    // 0.02.
    if (CubeRandom() < 1638) {
      for (double& speed : cube.speeds) {
        speed += CubeRandom() * 0.04 / kRandomMax - 0.02;
        speed = std::clamp(speed, -0.25, 0.25);
      }
    }
  }
  // Angles are meant per 100 ms: a step after 50 ms turns half as far, and one after a second is
  // capped at 3 times. The unsigned difference stays right when the tick count wraps.
  const double factor = std::min(static_cast<DWORD>(now - cube.lastTick) / 100.0, 3.0);
  for (double& a : angles) a *= factor;
  cube.lastTick = now;
  cube.camera.RotateCamera(angles[0], angles[1], angles[2]);
  SetEye(cube);
  RenderCubeFrame(cube);
  // Marks the whole window for painting; otherwise BeginPaint would clip the drawing to whatever
  // area happened to be invalid.
  InvalidateRect(cube.window, nullptr, FALSE);
  PaintCube(cube);
}

void RenderCubeFrame(CubeInstance& cube) {
  if (!cube.bitmap || cube.width <= 0 || cube.height <= 0) return;
  cube.camera.UpdateCameraInverse();
  for (FaceRecord& r : cube.faces) {
    for (int v = 0; v < 4; ++v) {
      const int32_t* p = kModel[r.face].vertices[v];
      cube.camera.TransformPoint(r.vertices[v].camera, p[0], p[1], p[2]);
      cube.camera.ProjectVertex(r.vertices[v].camera, r.vertices[v].screen);
    }
    const int32_t* a = r.vertices[0].camera;
    const int32_t* c = r.vertices[2].camera;
    // Half this sum is the middle of the diagonal, hence the division of the square by 4: depths
    // 100 and 300 give 400 * 400 / 4 = 40000, which is 200 squared.
    const double sx = double(a[0]) + c[0], sy = double(a[1]) + c[1], sz = double(a[2]) + c[2];
    r.depthKey = (sx * sx + sy * sy + sz * sz) / 4;
  }
  // Farthest first: 20 passes of neighbour exchanges.
  for (int pass = 1; pass < kFaceCount; ++pass)
    for (int i = 0; i < kFaceCount - pass; ++i)
      if (cube.order[i]->depthKey < cube.order[i + 1]->depthKey) std::swap(cube.order[i], cube.order[i + 1]);
  if (FaceStore().fastPath && cube.bits)
    RenderFast(cube);
  else
    RenderWithGdi(cube);
}

void PaintCube(CubeInstance& cube) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(cube.window, &ps);
  if (dc) {
    if (cube.bitmap) {
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, cube.bitmap);
      BitBlt(dc, 0, 0, cube.width, cube.height, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
    } else {
      RECT client;
      GetClientRect(cube.window, &client);
      FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
  }
  // Called even without a DC, since each BeginPaint needs its EndPaint.
  EndPaint(cube.window, &ps);
}

}  // namespace spinner
