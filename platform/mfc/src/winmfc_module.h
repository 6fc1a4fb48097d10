// The class library's own module and the resources compiled into it.
#pragma once

#include <win/types.h>

namespace mfc_detail {

// The module of libwinmfc itself.
HINSTANCE LibraryModule();

// The "Printing" dialog shown while a document prints: its template and controls.
constexpr UINT kPrintingDialog = 30721;
constexpr int kPrintingDocument = 30722;
constexpr int kPrintingPage = 30723;

}  // namespace mfc_detail
