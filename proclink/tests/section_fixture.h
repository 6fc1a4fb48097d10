// Fixture of the proclink tests: a section of its own for each test, a view
// of its layout, and peer processes driven through their standard streams.
#pragma once

#include <gtest/gtest.h>
#include <proclink/proclink.h>

#include <cstdint>
#include <string>
#include <vector>

namespace proclinktest {

// Offsets of the section's layout.
constexpr uint32_t kFirstProcess = 0x00;
constexpr uint32_t kProcessLock = 0x04;
constexpr uint32_t kCallLock = 0x08;
constexpr uint32_t kCallPending = 0x0C;
constexpr uint32_t kCallerName = 0x18;
constexpr uint32_t kPendingBlock = 0x24;
constexpr uint32_t kHeapLock = 0x2C;
constexpr uint32_t kHeapStart = 0x30;
constexpr uint32_t kHeapSize = 0x100000;
constexpr uint32_t kHeapLockHolder = 0x100048;
constexpr uint32_t kEntrySize = 48;

struct Block {
  uint32_t offset;  // of the header
  uint32_t size;
  uint32_t inUse;
  bool operator==(const Block&) const = default;
};

// A helper program started with pipes on its standard input and output.
class Peer {
 public:
  explicit Peer(const std::vector<std::string>& commands);
  ~Peer();
  // The next line it printed ("" at its end or after 20 s).
  std::string ReadLine();
  // Sends a line to its standard input.
  void Send(const std::string& line);
  // Kills it at once and reaps it.
  void Kill();
  // Waits for its end; its exit status.
  int Wait();
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
};

class SectionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Address of a section offset in this process.
  uint8_t* At(uint32_t offset) const { return base_ + offset; }
  uint32_t& Word(uint32_t offset) const { return *reinterpret_cast<uint32_t*>(At(offset)); }
  uint32_t OffsetOf(const void* address) const {
    return static_cast<uint32_t>(static_cast<const uint8_t*>(address) - base_);
  }
  // The heap's blocks in list order.
  std::vector<Block> Blocks() const;
  // Offsets of the entries of process `pid`, in list order.
  std::vector<uint32_t> EntriesOf(int pid) const;

  uint8_t* base_ = nullptr;
  std::string name_;
};

}  // namespace proclinktest
