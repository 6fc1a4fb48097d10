// Diagnostic output of objects' Dump functions.
#pragma once

#include <mfc/object.h>

#include <cstdio>

class CFile;

// Writes diagnostic text to a file, or to standard error without one.
class WINMFC_EXPORT CDumpContext {
 public:
  explicit CDumpContext(CFile* file = nullptr);

  CDumpContext& operator<<(LPCSTR text);
  CDumpContext& operator<<(const CObject* object);
  CDumpContext& operator<<(const CObject& object);
  CDumpContext& operator<<(const void* pointer);
  CDumpContext& operator<<(BYTE value);
  CDumpContext& operator<<(WORD value);
  CDumpContext& operator<<(DWORD value);
  CDumpContext& operator<<(int value);
  // Nesting depth of member dumps: 0 dumps the object alone.
  int GetDepth() const { return depth_; }
  void SetDepth(int depth) { depth_ = depth; }
  // Writes what is buffered.
  void Flush();

 private:
  void Output(LPCSTR text);

  CFile* file_;
  int depth_ = 0;
};
