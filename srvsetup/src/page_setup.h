// What every page does when it opens: centred on the hidden main frame,
// its controls in the light font and its titles in the bold font.
#pragma once

#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/types.h>

#include <initializer_list>

namespace srvsetup {

// The Exit button of every page.
inline constexpr int kPageExitButton = 1013;

// Makes the application's bold and light fonts from `page`'s dialog font,
// once.
void MakePageFonts(HWND page);
// Centres `page` on the main frame and gives its controls the page fonts;
// the controls of `keep` keep the dialog's font.
void PreparePage(HWND page, std::initializer_list<int> titles = {}, std::initializer_list<int> keep = {});
// Paints `page` with `picture` (when not null) at (x, y) in its own size.
void PaintPagePicture(HWND page, HBITMAP picture, int x, int y);
// Adds the row of Help, Back, Next and Exit buttons at `y` to a 300-unit
// wide page template.
void AddPageButtons(win::DialogTemplate& page, int y, int backId = IDCANCEL);
// Deletes the two fonts.
void DeletePageFonts();

// Registers the dialog template that `Make` builds with the program, once.
template <win::DialogTemplate (*Make)()>
void RegisterPageTemplate() {
  static const bool registered = [] {
    win::RegisterDialogTemplates(GetModuleHandle(nullptr), {Make()});
    return true;
  }();
  (void)registered;
}

}  // namespace srvsetup
