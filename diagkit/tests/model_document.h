// A document for the model-file tests and the fuzz target: it creates the
// library's four objects and a link of its own (type 2001).
#pragma once

#include <diagkit/diagkit.h>
#include <mfc/archive.h>
#include <mfc/file.h>

#include <cstdlib>
#include <string>

namespace diagkit_test {

// A link that draws nothing of its own.
class ModelLink : public CRelativeGraph {
 public:
  explicit ModelLink(CGraphList* list) : CRelativeGraph(list, nullptr) {}
  void DrawInDC(CGraphContext*, CDC*, unsigned, int, int) override {}
  unsigned GetObjectType() override { return 2001; }
};

class ModelDocument : public CGrBaseDoc {
 public:
  int CreateObjectProc(CGraphContext*, RECT*, unsigned type, char* info, int, CBaseGraph*, CBaseGraph*,
                       int) override {
    CBaseGraph* object = nullptr;
    switch (type) {
      case kTypeSimpleText:
        object = new CSimpleText(&m_GraphList, info);
        break;
      case kTypeSimpleRect:
        object = new CSimpleRect(&m_GraphList, info);
        break;
      case kTypeAttachedText:
        object = new CAttachedText(&m_GraphList, info);
        break;
      case kTypeAttachedStatic:
        object = new CAttachedStatic(&m_GraphList, info);
        break;
      case 2001:
        object = new ModelLink(&m_GraphList);
        break;
      default:
        return 0;
    }
    object->AddToGraphList();
    return 1;
  }
};

// The model file of the document.
inline std::string SaveModel(CGrBaseDoc& doc) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    doc.SerializeObjects(ar);
  }
  const DWORD length = file.GetLength();
  BYTE* bytes = file.Detach();
  std::string text(reinterpret_cast<char*>(bytes), length);
  std::free(bytes);
  return text;
}

// Loads the bytes as a model file into the document.
inline void LoadModel(CGrBaseDoc& doc, const std::string& bytes) {
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  doc.SerializeObjects(ar);
}

}  // namespace diagkit_test
