// codeaudit's string table, registered for its module at load.
#pragma once

#include <win/kernel.h>

#include <cstddef>

namespace codeaudit {

extern const win::StringEntry kMessageCatalogue[];
extern const size_t kMessageCatalogueSize;

}  // namespace codeaudit
