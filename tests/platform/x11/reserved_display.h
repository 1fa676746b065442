// A display name no X server answers on while a test holds it. A server
// that has ended leaves such a name only until another test's server takes
// its number; here the number's lock file, which every X server checks
// before it takes a number, is made and kept by this process, with no
// server behind it.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace x11_test {

class ReservedDisplay {
 public:
  ReservedDisplay() {
    // Far above the numbers servers started for tests pick (the first free
    // ones), so that none of them has to pass over it.
    for (int n = 600; n < 700 && name_.empty(); ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      struct stat st;
      if (stat(socket.c_str(), &st) == 0) continue;
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (heldByTheDead(lock)) unlink(lock.c_str());
      const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
      if (fd < 0) continue;
      // As a server writes it: its process id, ten columns wide.
      char pid[16];
      const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
      const bool written = write(fd, pid, static_cast<size_t>(length)) == length;
      close(fd);
      if (!written) {
        unlink(lock.c_str());
        continue;
      }
      lock_ = lock;
      name_ = ":" + std::to_string(n);
    }
  }
  ~ReservedDisplay() {
    if (!lock_.empty()) unlink(lock_.c_str());
  }
  ReservedDisplay(const ReservedDisplay&) = delete;
  ReservedDisplay& operator=(const ReservedDisplay&) = delete;

  // ":<n>", or empty when no number could be held.
  const std::string& name() const { return name_; }

 private:
  // A lock left by a process that was killed, as a server would take it.
  static bool heldByTheDead(const std::string& lock) {
    FILE* f = std::fopen(lock.c_str(), "r");
    if (!f) return false;
    int pid = 0;
    const bool read = std::fscanf(f, "%d", &pid) == 1;
    std::fclose(f);
    return read && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
  }

  std::string lock_;
  std::string name_;
};

}  // namespace x11_test
