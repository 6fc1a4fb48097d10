// FindResource answers for the dialog templates, menus, accelerator
// tables, icons and string tables a module registers.
#include <gtest/gtest.h>
#include <win/dialogs.h>
#include <win/icons.h>
#include <win/menus.h>

namespace {

// The function passes its own address, so the lookup gives the module this test is linked into,
// which is where the resources below are registered.
HINSTANCE ThisModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&ThisModule)); }

TEST(ResourceNamesTest, RegisteredDialogTemplatesAreFoundAsResources) {
  win::DialogTemplate numbered;
  numbered.name = MAKEINTRESOURCE(28004);
  win::DialogTemplate named;
  named.name = "ToolBox";
  win::RegisterDialogTemplates(ThisModule(), {numbered, named});
  EXPECT_NE(FindResource(ThisModule(), MAKEINTRESOURCE(28004), RT_DIALOG), nullptr);
  // Registered as "ToolBox" and asked for in lower case: names are matched without regard to case.
  // Number 28001 was not registered and must not be found.
  EXPECT_NE(FindResource(ThisModule(), "toolbox", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResource(ThisModule(), MAKEINTRESOURCE(28001), RT_DIALOG), nullptr);
  win::UnregisterDialogTemplates(ThisModule());
  EXPECT_EQ(FindResource(ThisModule(), MAKEINTRESOURCE(28004), RT_DIALOG), nullptr);
}

TEST(ResourceNamesTest, MenusAcceleratorsIconsAndStringTablesAreFoundAsResources) {
  win::MenuTemplate menu;
  menu.name = MAKEINTRESOURCE(2);
  win::RegisterMenus(ThisModule(), {menu});
  win::AcceleratorTemplate accelerators;
  accelerators.name = "Keys";
  win::RegisterAccelerators(ThisModule(), {accelerators});
  // Static because the icon resource holds just a pointer to its pixels, and the registration
  // outlasts this function.
  static const COLORREF pixel = 0;
  const IconResource icon{137, nullptr, 1, 1, &pixel, nullptr};
  win::RegisterIcons(ThisModule(), &icon, 1);
  const win::StringEntry strings[] = {{180, "text"}};
  win::RegisterStrings(ThisModule(), strings);
  EXPECT_NE(FindResource(ThisModule(), MAKEINTRESOURCE(2), RT_MENU), nullptr);
  EXPECT_NE(FindResource(ThisModule(), "KEYS", RT_ACCELERATOR), nullptr);
  EXPECT_NE(FindResource(ThisModule(), MAKEINTRESOURCE(137), RT_GROUP_ICON), nullptr);
  // String resources are found by block, not by string: each block holds 16 strings and is
  // numbered id / 16 + 1. For 180 that is 11 + 1 = 12, the block of strings 176 to 191.
  EXPECT_NE(FindResource(ThisModule(), MAKEINTRESOURCE(180 / 16 + 1), RT_STRING), nullptr);
  EXPECT_EQ(FindResource(ThisModule(), MAKEINTRESOURCE(3), RT_MENU), nullptr);
}

}  // namespace
