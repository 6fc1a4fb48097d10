// FindResource answers for the dialog templates a module registers.
#include <gtest/gtest.h>
#include <win/dialogs.h>

namespace {

HINSTANCE ThisModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&ThisModule)); }

TEST(ResourceNamesTest, RegisteredDialogTemplatesAreFoundAsResources) {
  win::DialogTemplate numbered;
  numbered.name = MAKEINTRESOURCE(28004);
  win::DialogTemplate named;
  named.name = "ToolBox";
  win::RegisterDialogTemplates(ThisModule(), {numbered, named});
  EXPECT_NE(FindResource(ThisModule(), MAKEINTRESOURCE(28004), RT_DIALOG), nullptr);
  EXPECT_NE(FindResource(ThisModule(), "toolbox", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResource(ThisModule(), MAKEINTRESOURCE(28001), RT_DIALOG), nullptr);
  win::UnregisterDialogTemplates(ThisModule());
  EXPECT_EQ(FindResource(ThisModule(), MAKEINTRESOURCE(28004), RT_DIALOG), nullptr);
}

}  // namespace
