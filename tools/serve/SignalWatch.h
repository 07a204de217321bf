// SIGTERM and SIGINT taken as a request to stop: they are blocked in the
// creating thread, and so in every thread it starts afterwards, and received
// by a thread of the watch's own, which calls onStop for the first one there
// (never inside a signal handler, so onStop may take locks and join threads).
#ifndef TARVEL_TOOLS_SERVE_SIGNALWATCH_H
#define TARVEL_TOOLS_SERVE_SIGNALWATCH_H

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace serve {

class SignalWatch {
  public:
    // Create it before any other thread, so that no thread takes the signals
    // with their default action (ending the process at once).
    explicit SignalWatch(std::function<void()> onStop);
    // Ends the watching thread (waiting for onStop when it runs) and restores
    // the signal mask.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

  private:
    void Watch();

    std::function<void()> m_onStop;
    sigset_t m_signals{};
    sigset_t m_oldMask{};
    std::atomic<bool> m_closing{false};
    std::thread m_thread;
};

}  // namespace serve

#endif
