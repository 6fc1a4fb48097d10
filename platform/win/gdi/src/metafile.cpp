// Recording DCs and playback of metafiles.
#include "metafile.h"

#include <win/gdi_print.h>

#include <memory>

namespace wingdi {
namespace {

// Objects a playback created; deleted when it ends.
std::vector<HGDIOBJ>*& PlaybackObjects() {
  static std::vector<HGDIOBJ>* objects = nullptr;
  return objects;
}

void SelectCopy(HDC target, HGDIOBJ made) {
  if (!made) return;
  SelectObject(target, made);
  if (PlaybackObjects()) PlaybackObjects()->push_back(made);
}

}  // namespace

void RecordCall(DeviceContext& dc, RecordedCall call) { dc.recording->calls.push_back(std::move(call)); }

void RecordSelect(DeviceContext& dc, HGDIOBJ handle) {
  Object* object = FindObject(handle);
  if (!object) return;
  if (object->stock) {
    RecordCall(dc, [handle](HDC target) { SelectObject(target, handle); });
    return;
  }
  switch (object->kind) {
    case Kind::Pen: {
      LOGPEN log = static_cast<Pen*>(object)->log;
      RecordCall(dc, [log](HDC target) { SelectCopy(target, CreatePenIndirect(&log)); });
      break;
    }
    case Kind::Brush: {
      auto* brush = static_cast<Brush*>(object);
      if (brush->log.lbStyle == BS_PATTERN) {
        RecordCall(dc, [handle](HDC target) { SelectObject(target, handle); });
        break;
      }
      LOGBRUSH log = brush->log;
      RecordCall(dc, [log](HDC target) { SelectCopy(target, CreateBrushIndirect(&log)); });
      break;
    }
    case Kind::Font: {
      LOGFONT log = static_cast<Font*>(object)->log;
      RecordCall(dc, [log](HDC target) { SelectCopy(target, CreateFontIndirect(&log)); });
      break;
    }
    default:
      break;
  }
}

}  // namespace wingdi

using namespace wingdi;

extern "C" {

HDC CreateMetaFile(LPCSTR /*file*/) {
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Metafile;
  dc->caps = ScreenCaps();
  dc->caps.technology = DT_METAFILE;
  dc->recording = std::make_unique<MetafileRecord>();
  return AddDC(std::move(dc));
}

HMETAFILE CloseMetaFile(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !dc->recording) return nullptr;
  auto metafile = std::make_unique<Metafile>();
  metafile->calls = std::move(dc->recording->calls);
  dc->recording.reset();
  DeleteDC(handle);
  return static_cast<HMETAFILE>(AddObject(std::move(metafile)));
}

BOOL PlayMetaFile(HDC handle, HMETAFILE metafileHandle) {
  DeviceContext* dc = FindDC(handle);
  auto* metafile = Find<Metafile>(metafileHandle, Kind::Metafile);
  if (!dc || !metafile) return FALSE;
  int saved = SaveDC(handle);
  std::vector<HGDIOBJ> made;
  std::vector<HGDIOBJ>* outer = PlaybackObjects();
  PlaybackObjects() = &made;
  for (const RecordedCall& call : metafile->calls) call(handle);
  PlaybackObjects() = outer;
  RestoreDC(handle, saved);
  for (HGDIOBJ object : made) DeleteObject(object);
  return TRUE;
}

BOOL DeleteMetaFile(HMETAFILE handle) {
  if (!Find<Metafile>(handle, Kind::Metafile)) return FALSE;
  return DeleteObject(handle);
}

}  // extern "C"
