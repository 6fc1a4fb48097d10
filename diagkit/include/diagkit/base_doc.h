// CGrBaseDoc: the document of a diagram editor. It owns the diagram, saves
// it to and loads it from the text model file (one brace block per object
// record, then "{END}"), and offers the host the hooks through which the
// library creates the host's objects and asks about links and pastes.
#pragma once

#include <diagkit/diagkit_export.h>
#include <diagkit/graph_list.h>
#include <mfc/archive.h>
#include <mfc/document.h>
#include <mfc/string.h>

class CBaseGraph;

// The message of a model file that cannot be loaded.
constexpr const char* kBadModelMessage = "Bad file format !\r\nCan not load this model";

class DIAGKIT_EXPORT CGrBaseDoc : public CDocument {
  DECLARE_DYNCREATE(CGrBaseDoc)

 public:
  // An empty diagram; the document joins the application's document list.
  CGrBaseDoc();
  // Leaves the application's document list.
  ~CGrBaseDoc() override;

  // Creates an object of the host's `type` at the end of the diagram; 0 when
  // nothing was created (the default).
  virtual int CreateObjectProc(CGraphContext* context, RECT* rect, unsigned type, char* info, int again,
                               CBaseGraph* first, CBaseGraph* second, int select);
  // Whether `candidate` may start (start null) or end a new link; by
  // default every object that is not a link.
  virtual int AcceptThisObject(CBaseGraph* candidate, CBaseGraph* start);
  // For the host's own use; 0.
  virtual unsigned GetGraphDocType();
  // Writes the identification line of the private clipboard block; empty, 1.
  virtual int GetClipboardIdent(CGraphContext* context, char* text);
  // Whether a paste goes ahead; both flags 0, 1.
  virtual int AcceptPaste(CGraphContext* context, char* records, char* ident, int* first, int* second);
  // Called when a paste is finished; nothing.
  virtual void EndPaste(CGraphContext* context);
  // Saves the model, or loads it into an empty diagram (a model that cannot
  // be read shows the message and leaves the diagram empty).
  virtual void SerializeObjects(CArchive& ar);
  // The text inside the next top-level brace block of the model.
  virtual void ReadBuffer(CArchive& ar, CString& out);

  int m_nViews;
  CGraphList m_GraphList;
  CString m_ReadBuffer;
};
