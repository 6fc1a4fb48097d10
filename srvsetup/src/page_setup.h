// What every page does when it opens: centred on the hidden main frame,
// its controls in the light font and its titles in the bold font.
#pragma once

#include <win/types.h>

#include <initializer_list>

namespace srvsetup {

// Makes the application's bold and light fonts from `page`'s dialog font,
// once.
void MakePageFonts(HWND page);
// Centres `page` on the main frame and gives its controls the page fonts;
// the controls of `keep` keep the dialog's font.
void PreparePage(HWND page, std::initializer_list<int> titles = {}, std::initializer_list<int> keep = {});
// Deletes the two fonts.
void DeletePageFonts();

}  // namespace srvsetup
