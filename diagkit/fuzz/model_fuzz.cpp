// Fuzz target of the model file. Each input is loaded as a model through
// SerializeObjects into a document that makes the library's four objects
// and a link (type 2001). A model that loads is saved, the saved text is
// loaded again and saved once more: both saves must give the same bytes.
#include <diagkit/diagkit.h>
#include <gdikit/gdi_cache.h>
#include <win/kernel.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model_document.h"

namespace {

int g_boxes = 0;

int NoteBox(void*, HWND, LPCSTR, LPCSTR, UINT) {
  ++g_boxes;
  return IDOK;
}

// Loads the bytes; true when no message reported a bad model.
bool Load(CGrBaseDoc& doc, const std::string& bytes) {
  const int before = g_boxes;
  diagkit_test::LoadModel(doc, bytes);
  return g_boxes == before;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  win::SetMessageBoxHook(&NoteBox, nullptr);
  InitGraphics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  diagkit_test::ModelDocument first;
  if (!Load(first, input)) {
    if (!first.m_GraphList.m_ObjectList.IsEmpty()) std::abort();
    return 0;
  }
  const std::string saved = diagkit_test::SaveModel(first);
  diagkit_test::ModelDocument second;
  if (!Load(second, saved)) {
    std::fprintf(stderr, "a saved model does not load again:\n%s\n", saved.c_str());
    std::abort();
  }
  const std::string again = diagkit_test::SaveModel(second);
  if (again != saved) {
    std::fprintf(stderr, "saving a loaded model changes it:\n%s\nthen:\n%s\n", saved.c_str(), again.c_str());
    std::abort();
  }
  return 0;
}
