// Cross-process posting over Unix datagram sockets in the user's channel
// directory ($XDG_RUNTIME_DIR/corvant-winuser, else /tmp/corvant-winuser-UID),
// which must be the user's own with mode 0700, so that no other user can
// bind a channel name. A sender checks that the socket it sends to is its
// user's; a receiver listens only to peers of its user, whose credentials
// the kernel attaches to every datagram.
#include "process_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <win/kernel.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "user_state.h"

namespace winuser {
namespace {

constexpr uint32_t kMagicPost = 0x57504F53;   // a posted message
constexpr uint32_t kMagicQuery = 0x57514959;  // does this window exist?
constexpr uint32_t kMagicAnswer = 0x57414E53;

struct Packet {
  uint32_t magic;
  uint32_t window;
  uint32_t message;
  uint32_t answer;
  uint64_t wParam;
  int64_t lParam;
};

int g_socket = -1;
DWORD g_channelError = ERROR_INVALID_HANDLE;
std::string g_boundPath;
pid_t g_boundBy = 0;

std::string ChannelDirectory() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/corvant-winuser";
  return "/tmp/corvant-winuser-" + std::to_string(geteuid());
}

// Empty when the directory is the user's own and closed to others (made
// so when missing), else what is wrong with it.
std::string CheckDirectory(const std::string& dir, bool create) {
  if (create && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return strerror(errno);
  struct stat status {};
  if (lstat(dir.c_str(), &status) != 0) return strerror(errno);
  if (!S_ISDIR(status.st_mode)) return "not a directory";
  if (status.st_uid != geteuid()) return "owned by another user";
  if ((status.st_mode & 077) != 0) return "open to other users";
  return "";
}

// The channel of `tag` as a socket address; false when its path is too long.
bool AddressOfTag(DWORD tag, sockaddr_un& address, socklen_t& length) {
  std::string path = ChannelDirectory() + "/" + std::to_string(tag);
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

// True when the channel of `tag` is a socket of this user in a directory
// that only this user can enter.
bool IsOwnChannel(DWORD tag) {
  sockaddr_un address;
  socklen_t length;
  if (!AddressOfTag(tag, address, length) || !CheckDirectory(ChannelDirectory(), false).empty()) return false;
  struct stat status {};
  return lstat(address.sun_path, &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == geteuid();
}

// Reads one datagram with its sender's credentials; false on error.
bool Receive(int fd, Packet& packet, ucred& sender, sockaddr_un& from, socklen_t& fromLength) {
  char control[CMSG_SPACE(sizeof(ucred))];
  iovec io{&packet, sizeof packet};
  msghdr header{};
  header.msg_name = &from;
  header.msg_namelen = sizeof from;
  header.msg_iov = &io;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  const ssize_t got = recvmsg(fd, &header, 0);
  if (got != static_cast<ssize_t>(sizeof packet)) return false;
  fromLength = header.msg_namelen;
  for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
      std::memcpy(&sender, CMSG_DATA(c), sizeof sender);
      return true;
    }
  }
  return false;
}

void Listen(int fd) {
  for (;;) {
    Packet packet{};
    ucred sender{};
    sockaddr_un from{};
    socklen_t fromLength = 0;
    if (!Receive(fd, packet, sender, from, fromLength)) {
      if (errno == EBADF) return;
      continue;
    }
    if (sender.uid != getuid()) continue;  // another user's process
    const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(packet.window));
    if (packet.magic == kMagicPost) {
      if (Find(window))
        PostMessage(window, packet.message, static_cast<WPARAM>(packet.wParam),
                    static_cast<LPARAM>(packet.lParam));
    } else if (packet.magic == kMagicQuery && fromLength > sizeof(sa_family_t)) {
      packet.magic = kMagicAnswer;
      packet.answer = Find(window) ? 1 : 0;
      sendto(fd, &packet, sizeof packet, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
  }
}

int OpenSocket() {
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
  return fd;
}

bool SendPacket(int fd, DWORD tag, const Packet& packet) {
  sockaddr_un address;
  socklen_t length;
  if (!IsOwnChannel(tag) || !AddressOfTag(tag, address, length)) return false;
  return sendto(fd, &packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&address), length) ==
         static_cast<ssize_t>(sizeof packet);
}

// True when a process listens at the socket `address`.
bool SomebodyListens(const sockaddr_un& address, socklen_t length) {
  const int probe = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return true;
  const bool listens =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno != ECONNREFUSED;
  close(probe);
  return listens;
}

void RemoveOwnChannel() {
  if (g_boundBy == getpid() && !g_boundPath.empty()) unlink(g_boundPath.c_str());
}

void ReportMissingChannel(const std::string& dir, const std::string& cause, DWORD error) {
  g_channelError = error;
  std::fprintf(stderr, "winuser: no message channel in %s (%s); windows cannot be created\n", dir.c_str(),
               cause.c_str());
}

// Binds the first free tag's channel; the directory is locked meanwhile so
// that a stale channel is removed by one process only.
DWORD BindFreeTag(int fd, int dirFd) {
  const DWORD first = static_cast<DWORD>(getpid()) % 0x7FFF + 1;
  flock(dirFd, LOCK_EX);
  for (DWORD i = 0; i < 0x7FFF; ++i) {
    const DWORD tag = (first + i - 1) % 0x7FFF + 1;
    sockaddr_un address;
    socklen_t length;
    if (!AddressOfTag(tag, address, length)) break;
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    if (bound != 0 && errno == EADDRINUSE && !SomebodyListens(address, length)) {
      struct stat status {};
      if (lstat(address.sun_path, &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == geteuid() &&
          unlink(address.sun_path) == 0)
        bound = bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    }
    if (bound == 0) {
      flock(dirFd, LOCK_UN);
      g_boundPath = address.sun_path;
      g_boundBy = getpid();
      return tag;
    }
    if (errno != EADDRINUSE) break;
  }
  flock(dirFd, LOCK_UN);
  return 0;
}

}  // namespace

DWORD ClaimProcessTag() {
  const DWORD fallback = static_cast<DWORD>(getpid()) % 0x7FFF + 1;
  const std::string dir = ChannelDirectory();
  if (std::string fault = CheckDirectory(dir, true); !fault.empty()) {
    ReportMissingChannel(dir, fault, ERROR_ACCESS_DENIED);
    return fallback;
  }
  const int fd = OpenSocket();
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  const DWORD tag = fd >= 0 && dirFd >= 0 ? BindFreeTag(fd, dirFd) : 0;
  if (dirFd >= 0) close(dirFd);
  if (!tag) {
    if (fd >= 0) close(fd);
    ReportMissingChannel(dir, strerror(errno), ERROR_ACCESS_DENIED);
    return fallback;
  }
  g_socket = fd;
  g_channelError = 0;
  atexit(RemoveOwnChannel);
  std::thread(Listen, fd).detach();
  return tag;
}

DWORD ChannelError() { return g_channelError; }

BOOL PostToProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Packet packet{kMagicPost,
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)),
                message,
                0,
                static_cast<uint64_t>(wParam),
                static_cast<int64_t>(lParam)};
  const int fd = g_socket >= 0 ? g_socket : OpenSocket();
  if (fd < 0) return FALSE;
  const bool sent = SendPacket(fd, TagOfHandle(window), packet);
  if (fd != g_socket) close(fd);
  return sent ? TRUE : FALSE;
}

BOOL RemoteWindowExists(HWND window) {
  const DWORD tag = TagOfHandle(window);
  sockaddr_un target;
  socklen_t targetLength;
  if (!IsOwnChannel(tag) || !AddressOfTag(tag, target, targetLength)) return FALSE;
  const int fd = OpenSocket();
  if (fd < 0) return FALSE;
  sockaddr_un self{};
  self.sun_family = AF_UNIX;
  // Binding only the family picks a free abstract name to be answered at;
  // connecting takes answers from the target's channel only.
  if (bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof(sa_family_t)) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&target), targetLength) != 0) {
    close(fd);
    return FALSE;
  }
  const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
  Packet packet{kMagicQuery, value, 0, 0, 0, 0};
  BOOL exists = FALSE;
  if (send(fd, &packet, sizeof packet, 0) == static_cast<ssize_t>(sizeof packet)) {
    pollfd wait{fd, POLLIN, 0};
    while (poll(&wait, 1, 2000) == 1) {
      Packet answer{};
      ucred sender{};
      sockaddr_un from{};
      socklen_t fromLength = 0;
      if (!Receive(fd, answer, sender, from, fromLength)) break;
      if (sender.uid == getuid() && answer.magic == kMagicAnswer && answer.window == value) {
        exists = answer.answer ? TRUE : FALSE;
        break;
      }
    }
  }
  close(fd);
  return exists;
}

}  // namespace winuser
