// The TAVREL_3D_CUBE window class, its window procedure, the exports and
// the library's load and unload work.
#include <spinner/spinner.h>
#include <strings.h>
#include <win/bitmap_resources.h>
#include <win/user.h>

#include <cstdlib>

#include "cube_face_store.h"
#include "cube_instance.h"

namespace spinner {
namespace {

constexpr char kClassName[] = "TAVREL_3D_CUBE";
constexpr UINT_PTR kTimerId = 1;
constexpr int kTextureSize = 128;

HINSTANCE g_module = nullptr;
COLORREF g_texture[kTextureSize * kTextureSize];

// Grey noise in grey, silver and white.
void MakeTexture() {
  // The seed is fixed, so the noise is the same on every load and pictures of a cube stay
  // comparable between runs.
  uint32_t state = 0x2F6B1D;
  for (COLORREF& texel : g_texture) {
    state = state * 1103515245u + 12345u;
    const uint32_t pick = (state >> 16) % 3;
    texel = pick == 0 ? RGB(128, 128, 128) : pick == 1 ? RGB(192, 192, 192) : RGB(255, 255, 255);
  }
}

LRESULT CubeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      CubeInstance* cube = CreateCubeInstance(window);
      // Returning 0 lets the window exist without an instance or timer; later steps and paints
      // look it up and find nothing.
      if (!cube) return 0;
      char text[20] = "";
      GetWindowText(window, text, sizeof text);
      // Only the first seven characters count, in either case, so "NoTimer 250" sets no timer too
      // and its number is ignored.
      if (strncasecmp(text, "NOTIMER", 7) == 0) {
        StepCubeAnimation(*cube);
      } else {
        // Text with no leading number gives 0 and falls back to 100 ms: "User1" ticks every 100,
        // "250" every 250.
        int period = std::atoi(text);
        if (period == 0) period = 100;
        cube->timer = SetTimer(window, kTimerId, static_cast<UINT>(period), nullptr);
      }
      return 0;
    }
    case WM_TIMER:
    case WM_USER:
      if (CubeInstance* cube = FindCubeInstance(window)) StepCubeAnimation(*cube);
      return 0;
    case WM_PAINT:
      // A window without an instance must still validate, or its update region would stay and
      // WM_PAINT keep coming.
      if (CubeInstance* cube = FindCubeInstance(window))
        PaintCube(*cube);
      else
        ValidateRect(window, nullptr);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_DESTROY:
      if (FindCubeInstance(window)) {
        KillTimer(window, kTimerId);
        DestroyCubeInstance(window);
      }
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

__attribute__((constructor)) void OnLoad() {
  // A constructor is handed no module handle, so an address inside this library is used to find
  // it.
  g_module = win::ModuleFromAddress(reinterpret_cast<const void*>(&InitTavrel3DCubeLibrary));
  MakeTexture();
  const BitmapResource bitmaps[] = {{kTextureBitmap, nullptr, kTextureSize, kTextureSize, g_texture}};
  win::RegisterBitmaps(g_module, bitmaps, 1);
  SetTextureModule(g_module);
  WNDCLASS wc{};
  // Global, so that windows created with another module's instance handle find the class.
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = CubeWindowProc;
  wc.hInstance = g_module;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = kClassName;
  RegisterClass(&wc);
}

__attribute__((destructor)) void OnUnload() {
  DestroyAllCubeInstances();
  FreeFaceBitmaps(FaceStore());
}

}  // namespace
}  // namespace spinner

extern "C" void InitTavrel3DCubeLibrary(void) { spinner::SetKeepFaceStore(0); }

// A nonzero flag loads the faces at once and returns that result; zero frees them even while cubes
// exist, and returns 1.
extern "C" int StoreCubeBitmaps(int keep) {
  spinner::SetKeepFaceStore(keep);
  if (keep) return spinner::LoadFaceBitmaps(spinner::FaceStore());
  spinner::FreeFaceBitmaps(spinner::FaceStore());
  return 1;
}
