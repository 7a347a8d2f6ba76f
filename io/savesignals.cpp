#include "io/savesignals.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace glyph {

namespace {

// Every signal whose default action ends the process and that another
// process, the terminal or a limit may send while a save runs.
constexpr std::array kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1,
                                       SIGUSR2, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF};

// What the handler reads. Only lock-free atomics and a name that is complete
// before it is published, so the handler may run at any moment, in any thread.
std::atomic<bool> gHolding{false};
std::atomic<int> gHeldSignal{0};
std::atomic<int> gTempFolder{-1};
std::atomic<bool> gTempNamed{false};
char gTempName[NAME_MAX + 1];

std::array<bool, kEndingSignals.size()> gTakenOver{};
struct sigaction gPreviousFileSize {};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void endAsDefault(int signal) {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    ::sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    // Blocked while the handler runs: delivered, and fatal, when it returns.
    ::raise(signal);
}

void onEndingSignal(int signal) {
    const int savedErrno = errno;
    if (gHolding.load()) {
        int none = 0;
        gHeldSignal.compare_exchange_strong(none, signal);
    } else {
        if (gTempNamed.load()) ::unlinkat(gTempFolder.load(), gTempName, 0);
        endAsDefault(signal);
    }
    errno = savedErrno;
}

}  // namespace

SaveSignalGuard::SaveSignalGuard() {
    gHeldSignal = 0;
    gHolding = false;
    gTempNamed = false;

    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) ::sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        struct sigaction previous {};
        gTakenOver[i] = false;
        if (::sigaction(kEndingSignals[i], nullptr, &previous) == 0 && !(previous.sa_flags & SA_SIGINFO) &&
            previous.sa_handler == SIG_DFL)
            gTakenOver[i] = ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &gPreviousFileSize);
}

SaveSignalGuard::~SaveSignalGuard() {
    gTempNamed = false;
    ::sigaction(SIGXFSZ, &gPreviousFileSize, nullptr);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    ::sigemptyset(&defaultAction.sa_mask);
    for (size_t i = 0; i < kEndingSignals.size(); ++i)
        if (gTakenOver[i]) ::sigaction(kEndingSignals[i], &defaultAction, nullptr);
    gHolding = false;
    if (const int held = gHeldSignal.exchange(0)) ::raise(held);
}

void SaveSignalGuard::setTemporaryFile(int folder, const char* name) {
    gTempNamed = false;
    if (!name || std::strlen(name) > NAME_MAX) return;
    std::strcpy(gTempName, name);
    gTempFolder = folder;
    gTempNamed = true;
}

void SaveSignalGuard::holdSignals() { gHolding = true; }

void SaveSignalGuard::releaseSignals() {
    gHolding = false;
    // A signal that came while held is raised when the guard goes, after the
    // save has cleaned up after itself.
}

}  // namespace glyph
