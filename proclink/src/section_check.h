// The checks that a section passes before this process uses it.
#pragma once

#include <string>

#include "shared_section.h"

namespace proclink {

// Marks a fresh section with this layout and checks a used one: its layout
// word, its flags and offsets, and its process list; a torn or damaged heap
// is mended on the way. Empty when the section can be used, else the fault.
std::string AdoptSection(sComArea* area);

}  // namespace proclink
