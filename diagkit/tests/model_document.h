// A document for the model-file tests and the fuzz target: it creates the
// library's four objects and a link of its own (type 2001).
#pragma once

#include <diagkit/diagkit.h>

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

}  // namespace diagkit_test
