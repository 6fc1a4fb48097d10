// The printers that win.ini lists, and the DEVMODE and DEVNAMES blocks that
// describe one of them.
#pragma once

#include <win/commdlg.h>

#include <optional>
#include <string>
#include <vector>

namespace wincomdlg {

struct Printer {
  std::string name, driver, port;
};

// The entries "name=driver,port" of the [devices] section, in their order.
std::vector<Printer> InstalledPrinters();
// The [windows] "device" entry ("name,driver,port"), when it is set.
std::optional<Printer> DefaultPrinter();

// The paper sizes offered, with their DEVMODE codes.
struct PaperSize {
  short code;
  const char* name;
};
const std::vector<PaperSize>& PaperSizes();

// Settings of a printer before any change: its profile paper, portrait, one copy.
DEVMODE DefaultDevMode(const Printer& printer);

// Reads the DEVMODE of a block; false when it holds none.
bool LoadDevMode(HGLOBAL block, DEVMODE* mode);
// Writes `mode` into *block, reusing (and growing) a block the caller gave or
// making a new moveable one; false when memory fails.
bool StoreDevMode(HGLOBAL* block, const DEVMODE& mode);
// Reads the names of a DEVNAMES block; false when it holds none.
bool LoadDevNames(HGLOBAL block, Printer* printer);
bool StoreDevNames(HGLOBAL* block, const Printer& printer, bool isDefault);

}  // namespace wincomdlg
