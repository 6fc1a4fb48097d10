// CBaseGraph: the object record, eleven tab-led lines of 22 brace fields,
// written from the virtual operations and read back in two passes (the
// object's own attributes, then its links, attachments and break points).
#include <diagkit/absolute_graph.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/relative_graph.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/text_fields.h>
#include <mfc/exceptions.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A text as a record field: braces that break its balance become "(" or
// ")", so that the fields after it keep their numbers; balanced texts pass.
std::string FieldText(const char* text) {
  // A null text becomes an empty field.
  std::string out = text ? text : "";
  std::vector<size_t> open;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '{') {
      open.push_back(i);
    } else if (out[i] == '}') {
      // A closing brace with no partner is known at once, but an opening one only at the end of
      // the text, so its position is kept until then.
      if (open.empty())
        out[i] = ')';
      else
        open.pop_back();
    }
  }
  // What is left on the stack was never closed: "a}b{c{d}" becomes "a)b(c{d}".
  for (size_t i : open) out[i] = '(';
  return out;
}

// The identifier and order of an object, "0,0" for none.
std::string Reference(CBaseGraph* object) {
  if (!object) return "0,0";
  // The identifier is written signed, so one above the 32-bit signed range appears negative. The
  // casts on reading turn it back into the same bits.
  return std::to_string(static_cast<int32_t>(object->GetObjectID())) + "," +
         std::to_string(object->GetObjectOrder());
}

std::string AnchorText(CDefPos& anchor, bool written) {
  // An empty text still leaves its pair of braces in the record, so the fields after it keep their
  // numbers.
  if (!written) return "";
  char text[kDefStringSize];
  anchor.GetDefString(text);
  return text;
}

bool IsLink(CBaseGraph* object) { return object && object->IsRelativeObject(); }

constexpr long kCoordinateLimit = 30000;

// Field n of the record.
CString Field(CString& record, int n) {
  // Fields count from 1 through the whole record, not per line: Ver is 1, Pos is 4, Specific info
  // is 22.
  CString field;
  GetBracketString(field, record, n);
  return field;
}

// The two numbers of "a,b"; a field without a comma is refused.
void Pair(const CString& field, long* first, long* second) {
  const char* text = field;
  const char* comma = std::strchr(text, ',');
  // Only the comma is checked. A part that is no number is read as 0 by atol.
  if (!comma) AfxThrowNotSupportedException();
  *first = std::atol(text);
  *second = std::atol(comma + 1);
}

// The object of the diagram with that identifier and order.
CBaseGraph* FindObject(CGraphList* list, const CString& field) {
  long id = 0, order = 0;
  Pair(field, &id, &order);
  CBaseGraph* found =
      list ? list->FindObjectByIdentity(static_cast<uint32_t>(id), static_cast<uint32_t>(order)) : nullptr;
  // Callers can use the result without a null test: a missing list or an unknown identity, such as
  // a "0,0" that no object bears, ends in the exception.
  if (!found) AfxThrowNotSupportedException();
  return found;
}

// Whether `object` is `on` or depends on it through linked objects or owners.
bool DependsOn(CBaseGraph* object, CBaseGraph* on) {
  // Walks with its own stack instead of recursion. The set of seen objects ends the walk even if
  // the references already form a ring, and null references are skipped. If A is linked to B and B
  // is owned by C, A depends on both.
  std::vector<CBaseGraph*> pending{object};
  std::unordered_set<CBaseGraph*> seen;
  while (!pending.empty()) {
    CBaseGraph* next = pending.back();
    pending.pop_back();
    if (!next || !seen.insert(next).second) continue;
    if (next == on) return true;
    pending.insert(pending.end(), {next->m_pFirstObject, next->m_pSecondObject, next->m_pOwner});
  }
  return false;
}

// A coordinate of the diagram, or a size that fits in it.
void CheckCoordinate(long value) {
  // Both limits are allowed values.
  if (value < -kCoordinateLimit || value > kCoordinateLimit) AfxThrowNotSupportedException();
}
void CheckSize(long value) {
  // A size may span the whole diagram, from -30000 to 30000, hence 60000.
  if (value < 0 || value > 2 * kCoordinateLimit) AfxThrowNotSupportedException();
}

}  // namespace

// The order of the fields is the format: SetSerializedString finds them by number, so a field
// added or moved here shifts those after it. Free texts pass through FieldText for the same
// reason.
void CBaseGraph::GetSerializedString(CString& out) {
  char name[256];
  GetObjectName(name, sizeof name);
  char font[kGdiTextSize], pen[kGdiTextSize], brush[kGdiTextSize];
  GetGDIObjects(font, pen, brush);
  char points[kSelectPointTextSize];
  GetSelectPointList(points);
  // The returned array belongs to this method, so it is copied into a string and deleted at once.
  // The specific info is handled the same way.
  char* comments = GetCommentString(-1);
  const std::string commentText = FieldText(comments);
  delete[] comments;
  char* specific = GetSpecificInfo();
  const std::string specificText = FieldText(specific);
  delete[] specific;
  // The anchors exist in the derived classes alone. For other objects the casts give null and the
  // three DefPos fields stay empty.
  auto* link = dynamic_cast<CRelativeGraph*>(this);
  auto* attachedObject = dynamic_cast<CAttachedGraph*>(this);
  CDefPos* attachPos = attachedObject ? &attachedObject->m_AttachPos : nullptr;

  CString line;
  // Whatever the caller's string held is dropped.
  out.Empty();
  line.Format("\tVer: {0} Type: {%d} Id: {%d:%u}\r\n", static_cast<int>(GetObjectType()),
              static_cast<int32_t>(GetObjectID()), GetObjectOrder());
  out += line;
  line.Format("\tPos: {%d,%d} Size: {%d,%d}\r\n", m_x, m_y, m_cx, m_cy);
  out += line;
  out += ("\tName: {" + FieldText(name) + "}\r\n").c_str();
  // A font's face may hold braces too.
  out += ("\tFont: {" + FieldText(font) + "} Pen: {" + FieldText(pen) + "} Brush: {" + FieldText(brush) +
          "}\r\n")
             .c_str();
  // Colours are written as signed numbers and read back through the same 32-bit cast.
  line.Format("\tText color: {%d} Background color: {%d} Background mode: {%d}\r\n",
              static_cast<int32_t>(m_TextColor), static_cast<int32_t>(m_BkColor), m_nBkMode);
  out += line;
  line.Format("\tShadow, Rounded: {%d,%d}\r\n", m_bShadow, m_bRounded);
  out += line;
  line.Format("\tSelection points: {%s}\r\n", points);
  out += line;
  out += ("\tComments: {" + commentText + "}\r\n").c_str();
  out += ("\tFirst Linked: {" + Reference(m_pFirstObject) + "} Second Linked: {" +
          Reference(m_pSecondObject) + "} Attached: {" + Reference(m_pOwner) + "}\r\n")
             .c_str();
  // An anchor text is written when the object at that end is itself a link. For an end on another
  // kind of object the reference alone is stored.
  const std::string first = link ? AnchorText(link->m_FirstPos, IsLink(m_pFirstObject)) : "";
  const std::string second = link ? AnchorText(link->m_SecondPos, IsLink(m_pSecondObject)) : "";
  const std::string attached = attachPos ? AnchorText(*attachPos, IsLink(m_pOwner)) : "";
  out += ("\tFirst DefPos: {" + first + "} Second DefPos: {" + second + "} Attached DefPos: {" + attached +
          "}\r\n")
             .c_str();
  out += ("\tSpecific info: {" + specificText + "}\r\n").c_str();
}

// Mode 1 reads the object's own attributes, mode 2 its links, attachment, break points and
// specific info, mode 0 both. For a whole diagram, mode 1 has to run over the objects first,
// because mode 2 looks others up by the identities set there. A refusal throws where it is found,
// and fields already set stay set.
void CBaseGraph::SetSerializedString(CString& record, int mode) {
  if (mode < 0 || mode > 2) AfxThrowNotSupportedException();
  // The version is compared as text, so it must be exactly "0".
  if (Field(record, 1) != "0") AfxThrowNotSupportedException();
  if (mode != 2) {
    const CString id = Field(record, 3);
    const char* colon = std::strchr(id, ':');
    // atol stops at the colon, so "7:3" gives identifier 7 and order 3. Without a colon the order
    // is 0.
    SetObjectID(static_cast<uint32_t>(static_cast<int32_t>(std::atol(id))));
    SetObjectOrder(colon ? static_cast<uint32_t>(std::atol(colon + 1)) : 0);
    long x = 0, y = 0;
    Pair(Field(record, 4), &x, &y);
    // Objects lie inside the diagram's coordinates.
    CheckCoordinate(x);
    // Tested while still long, before the value is narrowed to int and given to the object.
    CheckCoordinate(y);
    SetPosition(POINT{static_cast<int>(x), static_cast<int>(y)});
    Pair(Field(record, 5), &x, &y);
    CheckSize(x);
    CheckSize(y);
    SetSize(POINT{static_cast<int>(x), static_cast<int>(y)});
    CString name = Field(record, 6);
    SetObjectName(name.GetBuffer(0));
    CString font = Field(record, 7), pen = Field(record, 8), brush = Field(record, 9);
    SetGDIObjects(font.GetBuffer(0), pen.GetBuffer(0), brush.GetBuffer(0));
    m_TextColor = static_cast<COLORREF>(static_cast<int32_t>(std::atol(Field(record, 10))));
    m_BkColor = static_cast<COLORREF>(static_cast<int32_t>(std::atol(Field(record, 11))));
    m_nBkMode = std::atoi(Field(record, 12));
    long shadow = 0, rounded = 0;
    // A pair as well, so a field without a comma refuses the whole record.
    Pair(Field(record, 13), &shadow, &rounded);
    SetDrawingOptions(static_cast<int>(shadow), static_cast<int>(rounded));
    // Field 14, the selection points, is passed over here and read in the second pass, after the
    // links are made.
    CString comments = Field(record, 15);
    SetCommentString(-1, comments.GetBuffer(0));
  }
  if (mode != 1) {
    if (IsRelativeObject()) {
      // Both ends are looked up and tested before anything is attached, so a bad second reference
      // does not leave a link with one new end.
      CBaseGraph* first = FindObject(m_pGraphList, Field(record, 16));
      CBaseGraph* second = FindObject(m_pGraphList, Field(record, 17));
      // A link never ends on itself or on what depends on it.
      if (DependsOn(first, this) || DependsOn(second, this)) AfxThrowNotSupportedException();
      // Reached when neither end leads back to this object, which keeps walks along links and
      // owners from running in a ring.
      AttachToTwoObjects(first, second);
      if (auto* link = dynamic_cast<CRelativeGraph*>(this)) {
        // The same condition as in writing: field 19 holds a text when the first end is a link,
        // and field 20 follows the second end in the same way.
        if (IsLink(first)) {
          link->m_FirstPos.m_pAnchoredObject = this;
          link->m_FirstPos.m_pLinkedObject = first;
          CString text = Field(record, 19);
          link->m_FirstPos.SetDefString(text.GetBuffer(0));
        }
        if (IsLink(second)) {
          link->m_SecondPos.m_pAnchoredObject = this;
          link->m_SecondPos.m_pLinkedObject = second;
          CString text = Field(record, 20);
          link->m_SecondPos.SetDefString(text.GetBuffer(0));
        }
      }
    }
    // Tested apart from the link case, not as its alternative, so an object that answers yes to
    // both reads all three references.
    if (IsAttachedObject()) {
      CBaseGraph* owner = FindObject(m_pGraphList, Field(record, 18));
      // An owner that is this object, or depends on it, would close a ring just as a link end
      // would.
      if (DependsOn(owner, this)) AfxThrowNotSupportedException();
      AttachToOneObject(owner);
      auto* attached = dynamic_cast<CAttachedGraph*>(this);
      if (attached && IsLink(owner)) {
        attached->m_AttachPos.m_pAnchoredObject = this;
        attached->m_AttachPos.m_pLinkedObject = owner;
        CString text = Field(record, 21);
        attached->m_AttachPos.SetDefString(text.GetBuffer(0));
      }
    }
    CString points = Field(record, 14);
    // A count outside what a link holds is a malformed record.
    const int count = std::atoi(points);
    // The leading number of the field is its count. It is tested before SetSelectPointList gets
    // the text, so a count beyond kMaxBreakPoints is not passed on.
    if (count < 0 || count > kMaxBreakPoints) AfxThrowNotSupportedException();
    SetSelectPointList(points.GetBuffer(0));
    // The points are numbered from 1 and tested after they are stored, so a point outside the
    // diagram refuses the record with the list already set.
    for (int i = 1; i <= m_nBreakPoints; ++i) {
      CheckCoordinate(BreakPoint(i).x);
      CheckCoordinate(BreakPoint(i).y);
    }
    // Read last, when attributes, links and break points are in place.
    CString specific = Field(record, 22);
    SetSpecificInfo(specific.GetBuffer(0));
  }
}
