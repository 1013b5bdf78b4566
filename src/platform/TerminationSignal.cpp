/*
 * Turns SIGTERM and SIGINT into a call on the event loop through a pipe: the handler writes one
 * byte, and a notifier on the read end drains the pipe and calls Handler.
 */
#include "TerminationSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

int WakeWrite = -1;

// Only async-signal-safe work here: one byte into the pipe the event loop watches.
void Wake(int) {
  const int Saved = errno;
  const char Byte = 1;
  (void)!::write(WakeWrite, &Byte, 1);
  errno = Saved;
}

}  // namespace

void OnTerminationSignal(QObject* Context, std::function<void()> Handler) {
  int Pipe[2];
  // Without a pipe nothing is installed, and both signals keep their default action.
  if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  WakeWrite = Pipe[1];
  auto* Notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, Context);
  QObject::connect(Notifier, &QSocketNotifier::activated, Context, [Read = Pipe[0], Handler = std::move(Handler)] {
    char Bytes[16];
    // The read end is non-blocking, so the loop ends once the pipe is drained; several signals at
    // once give one call.
    while (::read(Read, Bytes, sizeof Bytes) > 0) {
    }
    Handler();
  });
  struct sigaction Action {};
  Action.sa_handler = Wake;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &Action, nullptr);
  sigaction(SIGINT, &Action, nullptr);
}
