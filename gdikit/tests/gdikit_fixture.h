// Shared set-up of the drawing tests: a 96 dpi display read by
// InitGraphics, memory DCs with bitmaps, and metafile record lists.
#pragma once

#include <gdikit/gdi_cache.h>
#include <gtest/gtest.h>
#include <mfc/dc.h>
#include <win/gdi_extras.h>
#include <win/gdi_print.h>
#include <win/gdi_surface.h>

#include <vector>

namespace gdikit_test {

// One metafile record: its number and its argument words.
struct Record {
  WORD function;
  std::vector<short> words;
};

inline int CollectRecord(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  auto* records = reinterpret_cast<std::vector<Record>*>(data);
  Record r{record->rdFunction, {}};
  for (DWORD i = 0; i + 3 < record->rdSize; ++i) r.words.push_back(static_cast<short>(record->rdParm[i]));
  records->push_back(r);
  return 1;
}

// The records of a metafile, in order.
inline std::vector<Record> Records(HMETAFILE metafile) {
  std::vector<Record> records;
  EnumMetaFile(nullptr, metafile, CollectRecord, reinterpret_cast<LPARAM>(&records));
  return records;
}

inline std::vector<Record> RecordsOf(const std::vector<Record>& records, WORD function) {
  std::vector<Record> kept;
  for (const Record& r : records)
    if (r.function == function) kept.push_back(r);
  return kept;
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetScreenFormat(0, 0, 0, 96);
    InitGraphics();
  }
  void TearDown() override {
    if (memory.m_hDC) {
      ::SelectObject(memory.m_hDC, previousBitmap);
      memory.DeleteDC();
      DeleteObject(bitmap);
    }
    FreeAllGDIObjects();
  }
  // A white memory DC of width x height pixels in `memory`.
  void MakeMemoryDC(int width, int height) {
    memory.CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    previousBitmap = ::SelectObject(memory.m_hDC, bitmap);
    RECT all{0, 0, width, height};
    FillRect(memory.m_hDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  COLORREF Pixel(int x, int y) { return GetPixel(memory.m_hDC, x, y) & 0xFFFFFF; }

  CDC memory;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previousBitmap = nullptr;
};

// A metafile DC whose own resolution is 254 dpi, so that at zoom 1000 one
// logical unit is one device unit.
class MetafileTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    Open();
  }
  // Starts recording into a new metafile.
  void Open() {
    meta.Attach(CreateMetaFile(nullptr));
    win::SetDeviceCapsForTesting(meta.m_hDC, LOGPIXELSX, 254);
    win::SetDeviceCapsForTesting(meta.m_hDC, LOGPIXELSY, 254);
  }
  void TearDown() override {
    if (meta.m_hDC) DeleteMetaFile(CloseMetaFile(meta.Detach()));
    DrawingTest::TearDown();
  }
  std::vector<Record> Close() {
    HMETAFILE metafile = CloseMetaFile(meta.Detach());
    std::vector<Record> records = Records(metafile);
    DeleteMetaFile(metafile);
    return records;
  }

  CDC meta;
};

}  // namespace gdikit_test
