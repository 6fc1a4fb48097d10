// What bigtext frees when it is unloaded.
#include "big_text_frame.h"

namespace bigtext {

void ReleaseModuleBuffers() {}

}  // namespace bigtext
