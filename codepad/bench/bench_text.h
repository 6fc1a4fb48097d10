// The text of the codepad benchmarks: a generated T-SQL file at the line
// limit, read back whole, and the heap in use.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace codepad_bench {

constexpr int kLines = 64000;

// 64,000 lines of 1 to 400 characters of T-SQL-looking text.
inline const std::string& TextFile() {
  static const std::string path = [] {
    static std::string file = "/tmp/codepad_bench_" + std::to_string(::getpid()) + ".sql";
    std::atexit([] { std::remove(file.c_str()); });
    std::mt19937 random(2024);
    const char* words[] = {"select", "from",    "where",  "and", "@count", "=",   "insert",
                           "into",   "values",  "(",      ")",   "begin",  "end", "if",
                           "exec",   "sp_help", "'text'", "42",  "--",     "#tmp"};
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < kLines; ++i) {
      int length = 1 + static_cast<int>(random() % 400);
      std::string line;
      while (static_cast<int>(line.size()) < length) {
        line += words[random() % 20];
        line += ' ';
      }
      line.resize(length);
      out << line << "\r\n";
    }
    return file;
  }();
  return path;
}

inline std::string ReadFile() {
  std::ifstream in(TextFile(), std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace codepad_bench
