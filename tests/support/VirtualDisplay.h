#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test {

// Starts a private Xvfb server on a free display number and points SDL at it, so GL work
// runs on Mesa's software rasterizer. `ok()` is false with a reason when Xvfb is missing
// or does not come up; callers skip then.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const char* screen = "1280x1280x24") {
    const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    const char* xvfb = nullptr;
    for (const char* c : candidates)
      if (access(c, X_OK) == 0) xvfb = c;
    if (!xvfb) {
      reason_ = "Xvfb is not installed (apt-get install xvfb)";
      return;
    }
    // Probe display numbers whose lock file and socket are both absent.
    for (int n = 90 + int(getpid() % 400); n < 1000; ++n) {
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
      struct stat st;
      if (stat(lock.c_str(), &st) == 0 || stat(sock.c_str(), &st) == 0) continue;
      std::string display = ":" + std::to_string(n);
      const char* argv[] = {xvfb,        display.c_str(), "-screen",  "0",    screen,
                            "-nolisten", "tcp",           "-noreset", nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      int rc = posix_spawn(&pid_, xvfb, &actions, nullptr, const_cast<char**>(argv), environ);
      posix_spawn_file_actions_destroy(&actions);
      if (rc != 0) {
        reason_ = "cannot start Xvfb";
        pid_ = -1;
        return;
      }
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < until) {
        if (stat(sock.c_str(), &st) == 0) {
          Keep("DISPLAY");
          Keep("SDL_VIDEODRIVER");
          setenv("DISPLAY", display.c_str(), 1);
          setenv("SDL_VIDEODRIVER", "x11", 1);
          ok_ = true;
          return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) break;  // lost a race for the number
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      Stop();
    }
    reason_ = "Xvfb did not start on any display";
  }
  ~VirtualDisplay() { Stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return ok_; }
  const std::string& reason() const { return reason_; }

 private:
  // Remembers a variable's value, put back when the display stops.
  void Keep(const char* name) {
    const char* v = std::getenv(name);
    saved_.push_back({name, v ? v : "", v != nullptr});
  }
  void Stop() {
    for (const Saved& s : saved_)
      if (s.set)
        setenv(s.name.c_str(), s.value.c_str(), 1);
      else
        unsetenv(s.name.c_str());
    saved_.clear();
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    ok_ = false;
  }
  struct Saved {
    std::string name, value;
    bool set;
  };
  std::vector<Saved> saved_;
  pid_t pid_ = -1;
  bool ok_ = false;
  std::string reason_;
};

}  // namespace test
