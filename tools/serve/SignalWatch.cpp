/*
 * Blocks SIGTERM and SIGINT, then waits for them with sigwait on its own thread, calling onStop
 * only for a signal that did not come from the destructor.
 */
#include "tools/serve/SignalWatch.h"

#include <pthread.h>

namespace serve {

SignalWatch::SignalWatch(std::function<void()> onStop) : m_onStop(std::move(onStop)) {
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGTERM);
    sigaddset(&m_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &m_signals, &m_oldMask);
    m_thread = std::thread([this] { Watch(); });
}

SignalWatch::~SignalWatch() {
    m_closing = true;
    // This SIGTERM wakes the blocked sigwait; setting m_closing first keeps onStop from running.
    pthread_kill(m_thread.native_handle(), SIGTERM);
    m_thread.join();
    pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
}

void SignalWatch::Watch() {
    int received = 0;
    while (sigwait(&m_signals, &received) != 0) {
    }
    if (!m_closing) m_onStop();
}

}  // namespace serve
