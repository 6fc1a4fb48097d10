// Chooses the back end when the first window is created.
#include "display_choice.h"

#include <cstdlib>
#include <cstring>

namespace windisplay {
namespace {

win::DisplayBackend* Choose() {
  const char* wanted = std::getenv("CORVANT_DISPLAY");
  const char* display = std::getenv("DISPLAY");
  if (wanted && std::strcmp(wanted, "headless") == 0) return HeadlessBackend();
  // CORVANT_DISPLAY outranks DISPLAY: once it is set, any value but "x11" gives the headless back
  // end.
  const bool x11 = (wanted && std::strcmp(wanted, "x11") == 0) ||
                   (!wanted && display && *display && !std::getenv("CORVANT_TESTING"));
  if (x11)
    if (win::DisplayBackend* backend = OpenX11Backend(nullptr)) return backend;
  return HeadlessBackend();
}

// Runs at load but only registers Choose, so the environment is read when the factory is called.
__attribute__((constructor)) void OnLoad() { win::SetDisplayFactory(Choose); }

}  // namespace
}  // namespace windisplay
