/*
 * Runs poppler's command-line tools through a shell and parses what they print, with pdfinfo for
 * the page count and size and pdftotext for text and word boxes. Nothing is cached, so each query
 * reads the file as it is at that moment. A tool that fails shows up only as empty output.
 */
#include "pdf_reader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>

namespace {

std::string Run(const std::string& command) {
  std::string out;
  // A failed popen leaves the pointer null, so the loop is skipped and pclose is not called.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  size_t n;
  while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

std::string Info(const std::string& path, const std::string& key) {
  std::string info = Run("pdfinfo '" + path + "' 2>/dev/null");
  std::smatch m;
  if (std::regex_search(info, m, std::regex(key + ":\\s+([^\\n]*)"))) return m[1];
  return "";
}

}  // namespace

// atoi turns an empty answer into 0 pages.
int PdfReader::Pages() const { return std::atoi(Info(path, "Pages").c_str()); }

std::string PdfReader::PageSize() const {
  std::string size = Info(path, "Page size");
  // Without " pts", find gives npos and the whole string stays.
  return size.substr(0, size.find(" pts"));
}

std::string PdfReader::Text(int page) const {
  std::string range = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return Run("pdftotext -layout" + range + " '" + path + "' - 2>/dev/null");
}

std::vector<Word> PdfReader::Words() const {
  std::string html = Run("pdftotext -bbox '" + path + "' - 2>/dev/null");
  std::vector<Word> words;
  std::regex pageOrWord(
      "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
      "yMax=\"([0-9.]+)\">([^<]*)</word>");
  int page = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), pageOrWord); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    // A page tag precedes its words, so counting here makes pages 1-based.
    if (m[0].str().rfind("<page", 0) == 0) {
      ++page;
      continue;
    }
    words.push_back({page, m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return words;
}

std::vector<Word> PdfReader::Find(const std::string& text) const {
  std::vector<Word> found;
  for (const Word& w : Words())
    if (w.text == text) found.push_back(w);
  return found;
}
