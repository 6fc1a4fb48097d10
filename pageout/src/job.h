// The process-wide print job shared by the job, zone and contents code.
#pragma once

#include <pageout/pageout.h>

#include <string>
#include <vector>

namespace pageout {

// Drawing objects made when the library loads.
struct Tools {
  HFONT font = nullptr;        // "Arial", 3.5 mm
  HPEN rulePen = nullptr;      // 0.2 mm black
  HBRUSH fillBrush = nullptr;  // light grey
};
Tools& tools();

struct Band {
  LPCSTR text = nullptr;
  LONG flags = 0;
  HFONT font = nullptr;
  LONG leftIndent = 0;
  LONG rightIndent = 0;
};

struct Property {
  char letter;
  std::string text;
};

struct TextZone {
  LONG flags = 0;
  HFONT font = nullptr;
  LONG leftIndent = 0;
  LONG rightIndent = 0;
  int tabCount = 0;
  const LONG* tabPositions = nullptr;
  const LONG* tabAlignments = nullptr;
  LONG top = 0;
  bool hasText = false;
};

constexpr int kMaxColumns = 64;

struct Column {
  PRN_COLUMN record{};
  LONG width = 0;
};

struct TableZone {
  int columnCount = 0;
  LONG rowHeight = 0;  // 0.1 mm
  LONG flags = 0;
  HFONT font = nullptr;
  LONG leftIndent = 0;
  LONG rightIndent = 0;
  Column columns[kMaxColumns];
  bool widthsDirty = false;
  LONG top = 0;
  bool hasRows = false;
};

struct ContentsEntry {
  LONG page;
  LONG level;
  std::string text;
};

enum class ZoneKind { None, Text, Table };

struct Job {
  bool open = false;
  bool cancelled = false;
  bool pageStarted = false;
  HWND parent = nullptr;
  HINSTANCE instance = nullptr;
  LPCSTR dialogTemplate = nullptr;
  HWND dialog = nullptr;
  LPCSTR title = nullptr;
  LPCSTR driver = nullptr;
  LPCSTR device = nullptr;
  LPCSTR port = nullptr;
  void* devMode = nullptr;
  bool noHeaderOnPage1 = false;
  bool noFooterOnPage1 = false;
  LONG pageOffset = 0;
  char date[9] = {};
  HDC dc = nullptr;
  LONG pageWidth = 0, pageHeight = 0;
  LONG left = 0, top = 0, right = 0, bottom = 0, headerHeight = 0, footerHeight = 0;
  LONG page = 1;
  LONG cursor = 0;
  Band header, footer;
  std::vector<Property> properties;
  ZoneKind zone = ZoneKind::None;
  TextZone text;
  TableZone table;
  bool separatorPending = false;
  std::vector<ContentsEntry> contents;
};
Job& job();

// Open and not cancelled.
inline bool Active() { return job().open && !job().cancelled; }
inline LONG BodyLimit() {
  const Job& j = job();
  return j.pageHeight - j.bottom - j.footerHeight - 25;
}
inline HFONT FontOr(HFONT font) { return font ? font : tools().font; }

// Pages (job.cpp).
// Starts the page when needed; false when it could not be started.
bool StartPageIfNeeded();
// Ends the page: closes the zone's part, prints header and footer.
bool EndCurrentPage();
// Expands %-fields into at most `limit` characters.
std::string ExpandFields(LPCSTR text, size_t limit);

// Text zones (text_zone.cpp).
struct Stop {
  LONG position;
  LONG alignment;  // 0 left, 1 right, 2 centred
};
struct Layout {
  LONG flags;
  HFONT font;
  LONG leftIndent, rightIndent;
  std::vector<Stop> stops;
};
Layout TextLayout(const TextZone& zone);
// Prints a band (header or footer) at y without page breaks.
void PrintBand(const Band& band, LONG y);
void CloseTextZonePart();
bool AddTextToZone(LPCSTR text);
// Closes the open zone as prn_EndZone does.
void EndZone();

// Table zones (table_zone.cpp).
void CloseTablePart();

}  // namespace pageout
