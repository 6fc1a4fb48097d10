// The pages' picture buttons: bitmap buttons whose faces are the bitmaps
// named after the control's text with "U" (up), "D" (down) and "X"
// (disabled) appended, sized to their bitmap.
#pragma once

#include <mfc/controls.h>
#include <win/types.h>

namespace srvsetup {

inline constexpr int kPictureButtonSize = 40;

// Registers the faces of every picture button of the program (once).
void RegisterPictureButtonFaces();
// Subclasses control `id` of `page` as a picture button and loads its faces.
bool LoadPictureButton(CBitmapButton& button, UINT id, CWnd* page);
// The colours of a face, rows from the top (for tests and registration).
const COLORREF* PictureButtonFace(const char* name);

}  // namespace srvsetup
