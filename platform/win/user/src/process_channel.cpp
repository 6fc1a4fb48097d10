// Cross-process posting over abstract Unix datagram sockets. Only peers of
// the same user are listened to: the kernel attaches the sender's
// credentials to every datagram.
#include "process_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <win/kernel.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

socklen_t AddressOfTag(DWORD tag, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "corvant-winuser-%u-%u",
                                   static_cast<unsigned>(getuid()), static_cast<unsigned>(tag));
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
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
  const socklen_t length = AddressOfTag(tag, address);
  return sendto(fd, &packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&address), length) ==
         static_cast<ssize_t>(sizeof packet);
}

}  // namespace

DWORD ClaimProcessTag() {
  const int fd = OpenSocket();
  const DWORD first = static_cast<DWORD>(getpid()) % 0x7FFF + 1;
  for (DWORD i = 0; i < 0x7FFF; ++i) {
    const DWORD tag = (first + i - 1) % 0x7FFF + 1;
    if (fd < 0) return tag;  // no channel: handles still work inside the process
    sockaddr_un address;
    const socklen_t length = AddressOfTag(tag, address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
      g_socket = fd;
      std::thread(Listen, fd).detach();
      return tag;
    }
    if (errno != EADDRINUSE) {
      close(fd);
      return tag;
    }
  }
  close(fd);
  return first;
}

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
  const int fd = OpenSocket();
  if (fd < 0) return FALSE;
  sockaddr_un self{};
  self.sun_family = AF_UNIX;
  // Binding only the family picks a free abstract name to be answered at.
  if (bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof(sa_family_t)) != 0) {
    close(fd);
    return FALSE;
  }
  const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
  Packet packet{kMagicQuery, value, 0, 0, 0, 0};
  BOOL exists = FALSE;
  if (SendPacket(fd, TagOfHandle(window), packet)) {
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
