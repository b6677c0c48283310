#pragma once
// A pseudo-terminal for one test: the program side is a FILE* that isatty() accepts, the
// test side types input and reads what was written. Echo and output processing are off, so
// the test reads exactly the bytes written.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

struct Pty {
  int master = -1;
  std::FILE* terminal = nullptr;  // the program's side

  Pty()
  {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    termios t;
    ::tcgetattr(slave, &t);
    t.c_lflag &= ~(ECHO | ECHONL);
    t.c_oflag &= ~OPOST;
    ::tcsetattr(slave, TCSANOW, &t);
    terminal = ::fdopen(slave, "r+");
  }
  ~Pty()
  {
    if (terminal) std::fclose(terminal);
    if (master >= 0) ::close(master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return terminal != nullptr; }
  // Types `keys` as the user would; "\x04" at the start of a line is the end of input.
  void type(const std::string& keys) const { (void)!::write(master, keys.data(), keys.size()); }
  // What was written to the terminal, once at least `size` bytes have come through it (the
  // terminal hands them over on its own time), with whatever else has come by then; the
  // wait ends only at a hang.
  std::string written(std::size_t size) const
  {
    std::string out;
    pollfd p{master, POLLIN, 0};
    char buf[4096];
    while (::poll(&p, 1, out.size() < size ? 120000 : 0) > 0) {
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
};
