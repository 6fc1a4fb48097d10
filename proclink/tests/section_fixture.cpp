/*
 * Runs the helper program for the tests and reads the raw layout of the shared section. SetUp
 * names a section in the environment, which peers started later inherit, and works out where this
 * process has it mapped. Peers are driven in step with the test: a line is sent to their input and
 * their answers are read from their output.
 */
#include "section_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace proclinktest {

Peer::Peer(const std::vector<std::string>& commands) {
  int toPeer[2], fromPeer[2];
  // Close-on-exec keeps these ends out of other peers, where a stray write end would hold back end
  // of file. The copies made by dup2 lack the flag and survive execv.
  if (pipe2(toPeer, O_CLOEXEC) != 0 || pipe2(fromPeer, O_CLOEXEC) != 0) return;
  std::vector<std::string> words{PROCLINK_PEER};
  words.insert(words.end(), commands.begin(), commands.end());
  std::vector<char*> argv;
  // The pointers refer into words, which must not grow from here on. Building the list before the
  // fork leaves the child only simple system calls to make.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toPeer[0], 0);
    dup2(fromPeer[1], 1);
    execv(argv[0], argv.data());
    // Reached only if execv fails; _exit skips the exit handlers inherited from the test process.
    _exit(127);
  }
  close(toPeer[0]);
  close(fromPeer[1]);
  in_ = toPeer[1];
  out_ = fromPeer[0];
}

Peer::~Peer() {
  if (in_ >= 0) close(in_);
  if (pid_ > 0) Wait();
  if (out_ >= 0) close(out_);
}

// One read may bring several lines or part of one, so the surplus stays in pending_ for the next
// call. The 20 seconds apply to each wait for data, not to the whole line.
std::string Peer::ReadLine() {
  while (pending_.find('\n') == std::string::npos) {
    pollfd wait{out_, POLLIN, 0};
    if (poll(&wait, 1, 20000) <= 0) return "";
    char chunk[256];
    ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return "";
    pending_.append(chunk, static_cast<size_t>(n));
  }
  size_t end = pending_.find('\n');
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  return line;
}

void Peer::Send(const std::string& line) {
  std::string text = line + "\n";
  ssize_t written = write(in_, text.data(), text.size());
  (void)written;
}

void Peer::Kill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
  Wait();
}

// Closing the input first lets a peer blocked in "wait" see end of file and finish. The result is
// the raw waitpid status: 0 for exit code 0, but 256 for exit code 1. A second call returns -1.
int Peer::Wait() {
  if (pid_ <= 0) return -1;
  if (in_ >= 0) close(in_);
  in_ = -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

void SectionTest::SetUp() {
  name_ = "/corvant-proclink-test-" + std::to_string(getpid());
  shm_unlink(name_.c_str());
  setenv("CORVANT_PROCLINK_SECTION", name_.c_str(), 1);
  // On an empty heap a 0-byte block from the top has its data at the heap's end.
  void* top = proclink_allocsharedmemory(0);
  ASSERT_NE(top, nullptr);
  // The empty block's data lies at offset 0x30 + 0x100000 = 0x100030, so subtracting that from its
  // address gives the start of the mapping.
  base_ = static_cast<uint8_t*>(top) - (kHeapStart + kHeapSize);
  proclink_endcallprocedure(0, top);
  ASSERT_EQ(proclink_getmaxfreesizesharedmemory(), kHeapSize - 12);
}

void SectionTest::TearDown() { shm_unlink(name_.c_str()); }

std::vector<Block> SectionTest::Blocks() const {
  std::vector<Block> blocks;
  // Offset 0 ends the list, and the cap on the count ends the walk even if a damaged list runs in
  // a circle.
  for (uint32_t at = kHeapStart; at && blocks.size() < 100000; at = Word(at))
    blocks.push_back(Block{at, Word(at + 4), Word(at + 8)});
  return blocks;
}

std::vector<uint32_t> SectionTest::EntriesOf(int pid) const {
  std::vector<uint32_t> entries;
  for (uint32_t at = Word(kFirstProcess); at; at = Word(at))
    if (Word(at + 16) == static_cast<uint32_t>(pid)) entries.push_back(at);
  return entries;
}

}  // namespace proclinktest
