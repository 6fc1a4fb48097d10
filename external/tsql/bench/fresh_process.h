// Measures made in a child process that has parsed nothing before, so that
// no memory or cache kept from an earlier parse is reused unseen.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

namespace tsqlbench {

// Runs `measure` in a child process and gives back its result (a trivially
// copyable value); false when the child could not run or report.
template <class Result, class Measure>
bool InFreshProcess(Measure measure, Result& result) {
  static_assert(std::is_trivially_copyable_v<Result>);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const Result measured = measure();
    const bool written = write(pipeEnds[1], &measured, sizeof measured) == sizeof measured;
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  const bool read = child > 0 && ::read(pipeEnds[0], &result, sizeof result) == sizeof result;
  close(pipeEnds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return read;
}

}  // namespace tsqlbench
