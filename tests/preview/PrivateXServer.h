// A private Xvfb for one test program, on a display number the server picks itself, so
// tests running side by side never share or fight over a display.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class TPrivateXServer {
 public:
  explicit TPrivateXServer(const char* ScreenSize = "320x240x24") {
    int Pipe[2];
    if (::pipe(Pipe) != 0) return;
    Server = ::fork();
    if (Server == 0) {
      ::close(Pipe[0]);
      const std::string Fd = std::to_string(Pipe[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", ScreenSize, "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(Pipe[1]);
    std::string Number;
    char C;
    while (::read(Pipe[0], &C, 1) == 1 && C != '\n') Number += C;
    ::close(Pipe[0]);
    if (!Number.empty()) Name = ":" + Number;
  }
  ~TPrivateXServer() {
    if (Server <= 0) return;
    ::kill(Server, SIGTERM);
    ::waitpid(Server, nullptr, 0);
  }
  TPrivateXServer(const TPrivateXServer&) = delete;
  TPrivateXServer& operator=(const TPrivateXServer&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& DisplayName() const { return Name; }

 private:
  pid_t Server = -1;
  std::string Name;
};
