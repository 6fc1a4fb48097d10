// Reads a printed PDF back through poppler-utils: page count and size,
// the layout text of a page, and word boxes in points.
#pragma once

#include <string>
#include <vector>

struct Word {
  int page;
  std::string text;
  double xMin, yMin, xMax, yMax;
};

struct PdfReader {
  explicit PdfReader(std::string path) : path(std::move(path)) {}
  int Pages() const;
  // "595.2 x 841.8" and the like.
  std::string PageSize() const;
  // pdftotext -layout of one page (1-based) or of all pages (0).
  std::string Text(int page = 0) const;
  std::vector<Word> Words() const;
  // The words equal to `text`, in reading order.
  std::vector<Word> Find(const std::string& text) const;
  std::string path;
};

// Points from 0.1 mm.
inline double Points(long tenthsOfMm) { return tenthsOfMm * 72.0 / 254.0; }
