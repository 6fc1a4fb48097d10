// Per-thread message queues: posting, peeking, waiting, dispatching,
// WM_PAINT and WM_TIMER generation, and timers on the tick clock.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <win/kernel.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>

#include "input_state.h"
#include "process_channel.h"
#include "user_state.h"

namespace winuser {
namespace {

// Posted messages a queue holds at most, as Windows allows.
constexpr size_t kPostedQuota = 10000;

// One thread's queue. Quit is a flag rather than a queued message, so WM_QUIT surfaces only when
// no posted message matches. The last two fields back GetMessageTime and GetMessagePos.
struct Queue {
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  int wakeFd = -1;
  DWORD lastTime = 0;
  DWORD lastPos = 0;
};

// The message is generated when the thread looks for one, never queued. `due` is a tick count that
// may wrap, so compare it through Due.
struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  DWORD due;
  TIMERPROC proc;
  DWORD threadId;
};

// Posted messages held by all queues, changed under the lock, so that a peek
// at an empty queue for input needs neither the lock nor the thread id.
std::atomic<size_t> g_postedCount{0};

std::map<DWORD, Queue>& Queues() {
  static auto* queues = new std::map<DWORD, Queue>;
  return *queues;
}

std::vector<Timer>& Timers() {
  static auto* timers = new std::vector<Timer>;
  return *timers;
}

// Call with the lock held. Creates the queue and its eventfd at first use, even for a thread that
// has not read messages yet. The map keeps the reference valid as other queues are added.
Queue& QueueOf(DWORD threadId) {
  Queue& queue = Queues()[threadId];
  if (queue.wakeFd < 0) queue.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return queue;
}

bool InRange(UINT message, UINT first, UINT last) {
  // Zero for both bounds means no filter; otherwise both ends are included.
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

// The window filter: NULL takes all, -1 only thread messages.
bool WindowMatches(HWND filter, HWND window) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return window == nullptr;
  return window == filter || IsChild(filter, window);
}

// The procedure of the timer `id` of `window` when it is `address`, else NULL.
TIMERPROC RegisteredTimerProc(HWND window, UINT_PTR id, LPARAM address) {
  Guard guard(Lock());
  for (const auto& t : Timers())
    if (t.window == window && t.id == id && t.proc && reinterpret_cast<LPARAM>(t.proc) == address)
      return t.proc;
  return nullptr;
}

// The signed difference survives the wrap of the tick count: with due 5 and now 0xFFFFFFFB it is
// -10, not yet due.
bool Due(DWORD due, DWORD now) { return static_cast<int32_t>(now - due) >= 0; }

bool FindPaint(DWORD thread, HWND filter, MSG& msg) {
  for (const auto& w : AllWindows()) {
    if (w->threadId != thread || w->destroying) continue;
    // The update region is only read here. WM_PAINT therefore keeps coming until the window is
    // validated, even when it is read with removal.
    const bool invalid = (w->update && !cairo_region_is_empty(w->update)) || w->ncPending;
    if (!invalid || !IsWindowVisible(w->handle) || !WindowMatches(filter, w->handle)) continue;
    msg = MSG{w->handle, WM_PAINT, 0, 0, 0, {}};
    return true;
  }
  return false;
}

bool FindTimer(DWORD thread, HWND filter, bool remove, MSG& msg) {
  const DWORD now = GetTickCount();
  for (auto& t : Timers()) {
    if (t.threadId != thread || !Due(t.due, now)) continue;
    if (filter && !WindowMatches(filter, t.window)) continue;
    msg = MSG{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), 0, {}};
    // Counted from now, not from the old due time, so missed periods merge: a 100 ms timer due at
    // 1000 and read at 1350 gives one message and is next due at 1450. A peek without removal
    // leaves it due.
    if (remove) t.due = now + t.elapse;
    return true;
  }
  return false;
}

// For messages made up on the spot; posted ones got their time and position in Post.
void Stamp(Queue& queue, MSG& msg) {
  msg.time = GetTickCount();
  GetCursorPos(&msg.pt);
  queue.lastTime = msg.time;
  queue.lastPos = MAKELONG(static_cast<WORD>(msg.pt.x), static_cast<WORD>(msg.pt.y));
}

// Sets the priority: posted messages, then quit, then painting, then timers. The caller holds the
// lock.
bool PeekLocked(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
  const DWORD thread = GetCurrentThreadId();
  Queue& queue = QueueOf(thread);
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!InRange(it->message, first, last) || !WindowMatches(filter, it->hwnd)) continue;
    msg = *it;
    if (remove) {
      queue.posted.erase(it);
      g_postedCount.fetch_sub(1, std::memory_order_relaxed);
      // Reported on removal only, since a message left in the queue will be read again.
      NoteKeyMessageRead(msg);
    }
    queue.lastTime = msg.time;
    return true;
  }
  // A caller with a message range does not see WM_QUIT; the flag stays set for a later unfiltered
  // read.
  if (queue.quit && (first == 0 && last == 0)) {
    msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, 0, {}};
    if (remove) queue.quit = false;
    Stamp(queue, msg);
    return true;
  }
  if (InRange(WM_PAINT, first, last) && FindPaint(thread, filter, msg)) {
    Stamp(queue, msg);
    return true;
  }
  if (InRange(WM_TIMER, first, last) && FindTimer(thread, filter, remove, msg)) {
    Stamp(queue, msg);
    return true;
  }
  return false;
}

// Milliseconds until the thread's next timer, -1 for none.
int NextTimerDelay(DWORD thread) {
  const DWORD now = GetTickCount();
  int best = -1;
  for (const auto& t : Timers()) {
    if (t.threadId != thread) continue;
    const int32_t left = static_cast<int32_t>(t.due - now);
    // An overdue timer gives 0, so poll returns at once. With no timer the -1 makes poll wait
    // without limit.
    const int delay = left < 0 ? 0 : left;
    if (best < 0 || delay < best) best = delay;
  }
  return best;
}

// Blocks until something may have arrived. On a clock set by a test the
// wait for a timer moves the clock to the timer instead of sleeping.
void Wait() {
  const DWORD thread = GetCurrentThreadId();
  int fd;
  int delay;
  {
    // The lock is held only for this lookup; holding it through poll would keep other threads from
    // posting.
    Guard guard(Lock());
    fd = QueueOf(thread).wakeFd;
    delay = NextTimerDelay(thread);
  }
  if (delay > 0 && win::IsClockSetForTesting()) {
    win::AdvanceTickCountForTesting(static_cast<DWORD>(delay));
    return;
  }
  win::DisplayBackend* backend = Backend();
  pollfd fds[2] = {{fd, POLLIN, 0}, {backend ? backend->eventFd() : -1, POLLIN, 0}};
  // A post made between the failed peek and this call is not lost, because the eventfd's count
  // makes poll return at once. The return proves nothing about a message, so callers peek again.
  poll(fds, fds[1].fd >= 0 ? 2 : 1, delay);
  uint64_t count;
  // Reading resets the eventfd's count to zero, so several wake-ups merge into one. Without it the
  // next poll would not sleep.
  if (fds[0].revents & POLLIN) [[maybe_unused]]
    auto got = read(fd, &count, sizeof count);
}

}  // namespace

void WakeThread(DWORD threadId) {
  Guard guard(Lock());
  const uint64_t one = 1;
  [[maybe_unused]] auto put = write(QueueOf(threadId).wakeFd, &one, sizeof one);
}

// Also throws away the window's posted messages, and lowers g_postedCount by as many to keep the
// total exact.
void KillWindowTimers(HWND handle) {
  Guard guard(Lock());
  std::erase_if(Timers(), [&](const Timer& t) { return t.window == handle; });
  for (auto& [thread, queue] : Queues())
    g_postedCount.fetch_sub(std::erase_if(queue.posted, [&](const MSG& m) { return m.hwnd == handle; }),
                            std::memory_order_relaxed);
}

// Copies the procedure under the lock and calls it after releasing, so that a long-running
// procedure does not hold up other threads. A window that is gone answers 0.
LRESULT CallProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    Guard guard(Lock());
    auto w = Find(handle);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(handle, message, wParam, lParam) : 0;
}

namespace {
bool IsInputMessage(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

bool Post(DWORD threadId, const MSG& posted, bool aheadOfInput) {
  {
    Guard guard(Lock());
    Queue& queue = QueueOf(threadId);
    // A full queue refuses the message and nothing changes, so the sender must check the result.
    if (queue.posted.size() >= kPostedQuota) {
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return false;
    }
    MSG msg = posted;
    msg.time = GetTickCount();
    GetCursorPos(&msg.pt);
    auto at = queue.posted.end();
    // Goes before the first key or mouse message but behind other posted ones: X into [A, key,
    // mouse] gives [A, X, key, mouse]. With no input waiting it goes to the end.
    if (aheadOfInput)
      at = std::find_if(queue.posted.begin(), queue.posted.end(),
                        [](const MSG& m) { return IsInputMessage(m.message); });
    queue.posted.insert(at, msg);
    // Pairs with the acquire load in PeekMessage, which skips the lock when the count is zero.
    g_postedCount.fetch_add(1, std::memory_order_release);
  }
  WakeThread(threadId);
  return true;
}
}  // namespace

bool PostToThread(DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Post(threadId, MSG{window, message, wParam, lParam, 0, {}}, false);
}

bool PostAheadOfInput(DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Post(threadId, MSG{window, message, wParam, lParam, 0, {}}, true);
}

}  // namespace winuser

using namespace winuser;

namespace {
const HWND kBroadcast = reinterpret_cast<HWND>(0xFFFF);
}

// Bypasses the queue and runs the window procedure directly on the calling thread.
extern "C" LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!Find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CallProc(window, message, wParam, lParam);
}

extern "C" BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return PostToThread(GetCurrentThreadId(), nullptr, message, wParam, lParam);
  if (window == kBroadcast) {
    // The list is copied under the lock, then posted to without it. The broadcast returns TRUE
    // even if a single post fails.
    std::vector<HWND> tops;
    {
      Guard guard(Lock());
      tops = TopLevels();
    }
    for (HWND top : tops) PostMessage(top, message, wParam, lParam);
    return TRUE;
  }
  // Remains 0 when no window of this process has the handle. A handle tagged for another process
  // is then passed on to PostToProcess.
  DWORD thread = 0;
  {
    Guard guard(Lock());
    if (auto w = Find(window)) thread = w->threadId;
  }
  if (thread) return PostToThread(thread, window, message, wParam, lParam);
  if (TagOfHandle(window) != ProcessTag() && PostToProcess(window, message, wParam, lParam)) return TRUE;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

extern "C" BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostToThread(threadId, nullptr, message, wParam, lParam);
}

// Sets the flag and wakes the thread; messages already posted are still read first. A second call
// replaces the exit code.
extern "C" void PostQuitMessage(int exitCode) {
  {
    Guard guard(Lock());
    Queue& queue = QueueOf(GetCurrentThreadId());
    queue.quit = true;
    queue.quitCode = exitCode;
  }
  WakeThread(GetCurrentThreadId());
}

extern "C" BOOL PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  // Comes first because handling display events can post messages that this very peek should find.
  if (win::DisplayBackend* backend = Backend()) backend->processEvents();
  // A range without WM_QUIT, WM_PAINT and WM_TIMER can only match a posted message.
  const bool postedOnly =
      (first || last) && !InRange(WM_PAINT, first, last) && !InRange(WM_TIMER, first, last);
  // The count spans the queues of all threads, so zero proves this one is empty, while any other
  // value needs the real search.
  if (postedOnly && g_postedCount.load(std::memory_order_acquire) == 0) return FALSE;
  Guard guard(Lock());
  return PeekLocked(*msg, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

extern "C" BOOL GetMessage(LPMSG msg, HWND window, UINT first, UINT last) {
  if (!msg) return -1;
  if (window && window != reinterpret_cast<HWND>(-1) && !Find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  while (!PeekMessage(msg, window, first, last, PM_REMOVE)) Wait();
  // FALSE ends the usual loop. The errors above return -1, which a plain truth test takes for a
  // message.
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

extern "C" BOOL WaitMessage(void) {
  MSG msg;
  while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) Wait();
  return TRUE;
}

extern "C" LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure that SetTimer registered for this window and id is
    // called; any other address in a posted WM_TIMER is never jumped to.
    if (TIMERPROC proc = RegisteredTimerProc(msg->hwnd, msg->wParam, msg->lParam))
      proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    // A WM_TIMER with a procedure address never reaches the window procedure, whether or not the
    // address was registered.
    return 0;
  }
  if (!msg->hwnd || !Find(msg->hwnd)) return 0;
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

extern "C" LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

extern "C" DWORD GetMessageTime(void) {
  Guard guard(Lock());
  return QueueOf(GetCurrentThreadId()).lastTime;
}

extern "C" DWORD GetMessagePos(void) {
  Guard guard(Lock());
  return QueueOf(GetCurrentThreadId()).lastPos;
}

extern "C" BOOL InSendMessage(void) { return FALSE; }

extern "C" UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  Guard guard(Lock());
  DWORD thread = GetCurrentThreadId();
  if (window) {
    auto w = Find(window);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // The timer belongs to the window's thread, which may not be the caller's, and its messages
    // are found there.
    thread = w->threadId;
  }
  if (elapse < 10) elapse = 10;
  auto& timers = Timers();
  if (!window) {
    static UINT_PTR nextId = 0x7000;
    // Without a window the given id counts only if this thread already has such a timer, which is
    // then replaced. Otherwise a new id is drawn, starting at 0x7001.
    bool mine = false;
    for (const auto& t : timers) mine |= !t.window && t.id == id && t.threadId == thread;
    if (!mine) id = ++nextId;
  }
  // Setting an existing timer again replaces it and restarts its period.
  std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == id; });
  timers.push_back({window, id, elapse, GetTickCount() + elapse, proc, thread});
  // Zero would read as failure, so a window timer with id 0 reports 1; it is still stored and
  // killed under 0.
  return window && id == 0 ? 1 : id;
}

extern "C" BOOL KillTimer(HWND window, UINT_PTR id) {
  Guard guard(Lock());
  auto& timers = Timers();
  const size_t before = timers.size();
  std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == id; });
  // A WM_TIMER already queued for it is not delivered any more.
  return timers.size() != before ? TRUE : FALSE;
}

int win::DispatchPendingMessages() {
  int count = 0;
  MSG msg;
  // Bounded so that a window that never validates cannot hang a test.
  while (count < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Puts the quit back for the program's own loop. It is not counted as dispatched.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++count;
  }
  return count;
}
