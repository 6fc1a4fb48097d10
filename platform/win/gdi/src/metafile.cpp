// Recording DCs and playback of metafiles.
#include "metafile.h"

#include <win/gdi_print.h>

#include <cstring>
#include <memory>

namespace wingdi {
namespace {

// Objects a playback created; deleted when it ends.
std::vector<HGDIOBJ>*& PlaybackObjects() {
  static std::vector<HGDIOBJ>* objects = nullptr;
  return objects;
}

// Hands the object to the running playback, which deletes it at the end. A failed creation arrives
// as null and leaves the target's selection as it was.
void SelectCopy(HDC target, HGDIOBJ made) {
  if (!made) return;
  SelectObject(target, made);
  if (PlaybackObjects()) PlaybackObjects()->push_back(made);
}

}  // namespace

// The DC must have a recording, which is used without a check. Playback runs the closure, while
// the words are what an EnumMetaFile callback sees, so both must describe the same call.
void RecordCall(DeviceContext& dc, WORD function, std::vector<WORD> params, std::function<void(HDC)> play) {
  dc.recording->calls.push_back(RecordedCall{function, std::move(params), std::move(play)});
}

// Each integer is cut to its low 16 bits, so -1 becomes 0xFFFF. A long such as 0x00112233 follows
// as 0x2233 and then 0x0011.
std::vector<WORD> Words(std::initializer_list<int> values, std::initializer_list<DWORD> longs) {
  std::vector<WORD> words;
  for (int value : values) words.push_back(static_cast<WORD>(value));
  for (DWORD value : longs) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
  }
  return words;
}

// The count goes first: points (1,2) and (3,4) give 2, 1, 2, 3, 4.
std::vector<WORD> PointWords(const std::vector<POINT>& points) {
  std::vector<WORD> words{static_cast<WORD>(points.size())};
  for (const POINT& p : points) {
    words.push_back(static_cast<WORD>(p.x));
    words.push_back(static_cast<WORD>(p.y));
  }
  return words;
}

namespace {
// The byte count tells a reader whether the last word holds a padding byte: "abc" gives 3, 0x6261,
// 0x0063.
void AppendText(std::vector<WORD>& words, const std::string& text) {
  words.push_back(static_cast<WORD>(text.size()));
  for (size_t i = 0; i < text.size(); i += 2) {
    const auto low = static_cast<unsigned char>(text[i]);
    const auto high = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    words.push_back(static_cast<WORD>(low | (high << 8)));
  }
}
}  // namespace

std::vector<WORD> TextOutWords(int x, int y, UINT options, const RECT* rect, const std::string& text) {
  std::vector<WORD> words = Words({x, y, static_cast<int>(options)});
  // Without a rectangle its four words are left out, so the text length is word 3 instead of word
  // 7, counting from 0.
  if (rect)
    for (LONG v : {rect->left, rect->top, rect->right, rect->bottom}) words.push_back(static_cast<WORD>(v));
  AppendText(words, text);
  return words;
}

std::vector<WORD> FontWords(const LOGFONT& font) {
  std::vector<WORD> words = Words({static_cast<int>(font.lfHeight), static_cast<int>(font.lfWidth),
                                   static_cast<int>(font.lfEscapement), static_cast<int>(font.lfOrientation),
                                   static_cast<int>(font.lfWeight), font.lfItalic, font.lfUnderline,
                                   font.lfStrikeOut, font.lfCharSet});
  // strnlen keeps the read inside the array when the face name fills it without a terminator.
  AppendText(words, std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName)));
  return words;
}

void RecordSelect(DeviceContext& dc, HGDIOBJ handle) {
  Object* object = FindObject(handle);
  if (!object) return;
  // DeleteObject keeps stock objects, so their handle can be replayed as it is and needs no copy.
  if (object->stock) {
    RecordCall(dc, META_SELECTOBJECT, Words({}, {static_cast<DWORD>(reinterpret_cast<uintptr_t>(handle))}),
               [handle](HDC target) { SelectObject(target, handle); });
    return;
  }
  switch (object->kind) {
    case Kind::Pen: {
      // The closure captures the values, so the recording still plays after the program has
      // deleted its pen.
      LOGPEN log = static_cast<Pen*>(object)->log;
      RecordCall(dc, META_CREATEPENINDIRECT,
                 Words({static_cast<int>(log.lopnStyle), log.lopnWidth.x}, {log.lopnColor}),
                 [log](HDC target) { SelectCopy(target, CreatePenIndirect(&log)); });
      break;
    }
    case Kind::Brush: {
      auto* brush = static_cast<Brush*>(object);
      if (brush->log.lbStyle == BS_PATTERN) {
        RecordCall(dc, META_SELECTOBJECT,
                   Words({}, {static_cast<DWORD>(reinterpret_cast<uintptr_t>(handle))}),
                   [handle](HDC target) { SelectObject(target, handle); });
        break;
      }
      LOGBRUSH log = brush->log;
      RecordCall(dc, META_CREATEBRUSHINDIRECT,
                 Words({static_cast<int>(log.lbStyle)}, {log.lbColor, static_cast<DWORD>(log.lbHatch)}),
                 [log](HDC target) { SelectCopy(target, CreateBrushIndirect(&log)); });
      break;
    }
    case Kind::Font: {
      LOGFONT log = static_cast<Font*>(object)->log;
      RecordCall(dc, META_CREATEFONTINDIRECT, FontWords(log),
                 [log](HDC target) { SelectCopy(target, CreateFontIndirect(&log)); });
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
  // The calls are moved out first, because DeleteDC ends the DC that holds them.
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
  // If a recorded call plays another metafile, the inner playback must put this list back, or
  // later objects of the outer one would be missed.
  std::vector<HGDIOBJ>* outer = PlaybackObjects();
  PlaybackObjects() = &made;
  for (const RecordedCall& call : metafile->calls) call.play(handle);
  PlaybackObjects() = outer;
  // Restoring first takes the made objects out of the DC, so that the loop below doesn't delete
  // one that is still selected there.
  RestoreDC(handle, saved);
  for (HGDIOBJ object : made) DeleteObject(object);
  return TRUE;
}

BOOL DeleteMetaFile(HMETAFILE handle) {
  if (!Find<Metafile>(handle, Kind::Metafile)) return FALSE;
  return DeleteObject(handle);
}

}  // extern "C"

namespace {

// The record EnumMetaFile hands out last, for PlayMetaFileRecord.
struct Enumerated {
  const METARECORD* record = nullptr;
  const wingdi::RecordedCall* call = nullptr;
};
// Works as a stack: a callback that enumerates another metafile adds its entry on top. Entries
// point into EnumMetaFile's locals and are popped as soon as the callback returns.
thread_local std::vector<Enumerated> enumerating;

}  // namespace

extern "C" BOOL EnumMetaFile(HDC handle, HMETAFILE metafileHandle, MFENUMPROC proc, LPARAM data) {
  auto* metafile = Find<Metafile>(metafileHandle, Kind::Metafile);
  if (!metafile || !proc) return FALSE;
  const std::vector<RecordedCall> calls = metafile->calls;  // the callback may delete the metafile
  HANDLETABLE table{{nullptr}};
  for (const RecordedCall& call : calls) {
    // rdSize (two words) and rdFunction come before the arguments.
    std::vector<WORD> words(3 + std::max<size_t>(call.params.size(), 1), 0);
    // The size counts 16-bit words with the header, so two arguments give 5. The buffer has room
    // for at least one argument word, which isn't counted when there are none.
    const auto size = static_cast<DWORD>(3 + call.params.size());
    auto* record = reinterpret_cast<METARECORD*>(words.data());
    std::memcpy(&record->rdSize, &size, sizeof size);
    record->rdFunction = call.function;
    std::copy(call.params.begin(), call.params.end(), record->rdParm);
    enumerating.push_back({record, &call});
    const int more = proc(handle, &table, record, 0, data);
    enumerating.pop_back();
    // A callback returning zero ends the walk with FALSE, while a metafile with no calls gives
    // TRUE.
    if (!more) return FALSE;
  }
  return TRUE;
}

// Finds the call by the record's address, not its contents, so it works only during the
// EnumMetaFile callback, on the same thread and with the very record passed in.
extern "C" BOOL PlayMetaFileRecord(HDC handle, HANDLETABLE*, METARECORD* record, UINT) {
  if (!FindDC(handle) || !record) return FALSE;
  for (auto it = enumerating.rbegin(); it != enumerating.rend(); ++it)
    if (it->record == record) {
      it->call->play(handle);
      return TRUE;
    }
  return FALSE;
}
