// The program's instance and the resource module.
#include <mfc/module_state.h>
#include <win/kernel.h>

#include <atomic>
#include <cstring>
#include <string>

#include "resource_module.h"

namespace {
// Answers which module resources load from and what the program is called. The resource module
// falls back to the program's own while null, and the name is worked out on first use unless
// SetAppName has supplied one.
std::atomic<HINSTANCE> g_resource_module{nullptr};
std::string g_app_name;
}  // namespace

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandle(nullptr); }

HINSTANCE AfxGetResourceHandle() { return mfc_detail::ResourceModule(); }

void AfxSetResourceHandle(HINSTANCE module) { g_resource_module = module; }

LPCSTR AfxGetAppName() {
  if (g_app_name.empty()) {
    char path[MAX_PATH] = "";
    GetModuleFileName(nullptr, path, sizeof path);
    // A path of "/opt/tools/demo" gives "demo"; without a slash the whole path is the name.
    const char* slash = std::strrchr(path, '/');
    g_app_name = slash ? slash + 1 : path;
  }
  return g_app_name.c_str();
}

namespace mfc_detail {

void SetAppName(LPCSTR name) { g_app_name = name ? name : ""; }

HINSTANCE ResourceModule() {
  // Read once, so the test and the result agree even if another thread changes the module in
  // between.
  HINSTANCE module = g_resource_module;
  return module ? module : GetModuleHandle(nullptr);
}

}  // namespace mfc_detail
