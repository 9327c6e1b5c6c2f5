#pragma once
// Runs a step that might never end (a read or a write that waits on a FIFO)
// in a child process, so that the test sees it hang and goes on: a child
// still running after the bound is killed. The step reports through its
// result, the child's exit code (0 to 255); expectations inside it reach no
// one.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The step's exit code, 128 + the signal that ended it, or nothing when it
// had not ended within the bound.
inline std::optional<int> EndsWithin(std::chrono::seconds bound, const std::function<int()>& step) {
  const pid_t child = fork();
  if (child == 0) _exit(step());
  if (child < 0) return 255;
  const auto end = std::chrono::steady_clock::now() + bound;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) return 255;
    if (std::chrono::steady_clock::now() > end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Long enough for a loaded machine running sanitized builds; a step that
// needs no waiting takes milliseconds.
constexpr std::chrono::seconds kHangBound{30};
