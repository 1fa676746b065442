// Keys typed into a window from inside its modal loop, as a user types
// once the window is up: a timer tries a test's step until the step says
// it has typed. At the deadline the loop is ended with a quit message of
// its own code instead, so that a test fails rather than hangs.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "display_patience.h"
#include "win/user.h"

namespace x11_test {

class ModalTyper {
 public:
  // The code of the quit message that ends a loop given up on.
  static constexpr int kGaveUp = 77;

  ModalTyper() = default;
  ~ModalTyper() {
    if (running() == this) running() = nullptr;
  }
  ModalTyper(const ModalTyper&) = delete;
  ModalTyper& operator=(const ModalTyper&) = delete;

  // Tries `step` from a timer until it returns true (it typed); one typer
  // runs at a time.
  void Start(std::function<bool()> step) {
    Stop();
    if (running()) running()->Stop();
    step_ = std::move(step);
    typed_ = gaveUp_ = inside_ = false;
    deadline_ = DisplayDeadline();
    running() = this;
    timer_ = SetTimer(nullptr, 0, 20, &ModalTyper::Tick);
  }

  // Stops the timer, and takes away the quit message of a loop given up on.
  void Stop() {
    if (timer_) KillTimer(nullptr, timer_);
    timer_ = 0;
    if (!gaveUp_) return;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  bool typed() const { return typed_; }    // the step typed
  bool gaveUp() const { return gaveUp_; }  // the loop was ended for want of that, or of its end

 private:
  static ModalTyper*& running() {
    static ModalTyper* t = nullptr;
    return t;
  }

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalTyper* t = running();
    if (!t || t->inside_) return;
    if (std::chrono::steady_clock::now() > t->deadline_) {
      KillTimer(nullptr, t->timer_);
      t->timer_ = 0;
      t->gaveUp_ = true;
      PostQuitMessage(kGaveUp);
      return;
    }
    if (t->typed_) return;  // the loop is about to end
    t->inside_ = true;      // the step runs; a timer message it dispatches waits
    t->typed_ = t->step_();
    t->inside_ = false;
  }

  std::function<bool()> step_;
  std::chrono::steady_clock::time_point deadline_;
  UINT_PTR timer_ = 0;
  bool inside_ = false;
  bool typed_ = false;
  bool gaveUp_ = false;
};

}  // namespace x11_test
