// The headless back end: windows keep their pixels in their surfaces and
// are seen only through PNG files and pixel reads; input comes as posted
// messages.
#include <win/display.h>
#include <windisplay/windisplay.h>

#include "display_choice.h"

namespace windisplay {
namespace {

class HeadlessDisplay : public win::DisplayBackend {
 public:
  const char* name() const override { return "headless"; }
};

}  // namespace

win::DisplayBackend* HeadlessBackend() {
  static HeadlessDisplay display;
  return &display;
}

}  // namespace windisplay

void win::UseHeadlessDisplay() { win::SetDisplayBackend(windisplay::HeadlessBackend()); }
