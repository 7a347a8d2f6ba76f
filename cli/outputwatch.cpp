#include "cli/outputwatch.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

namespace glyph::cli {

namespace {
constexpr int64_t kLookEvery = int64_t{16} << 20;
constexpr size_t kPieceRead = size_t{64} << 10;
}

void dieOnClosedOutput() { std::signal(SIGPIPE, SIG_DFL); }

bool outputReaderGone() {
    struct stat info;
    if (::fstat(STDOUT_FILENO, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) return false;
    // The writing end of a pipe whose readers have all gone polls as an error.
    pollfd output{STDOUT_FILENO, 0, 0};
    return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP));
}

bool OutputWatchedSource::readAt(int64_t offset, std::span<uint8_t> out) const {
    // The search's pieces, not the few bytes of a header's tables anywhere.
    const int64_t end = out.size() >= kPieceRead ? std::min(offset + int64_t(out.size()), source_.size()) : 0;
    for (int64_t was = reached_; end > was;)
        if (reached_.compare_exchange_weak(was, end)) {
            if (done_) *done_ += end - was;
            break;
        }
    if ((sinceLook_ += int64_t(out.size())) >= kLookEvery) {
        sinceLook_ = 0;
        if (outputReaderGone()) std::raise(SIGPIPE);
    }
    return source_.readAt(offset, out);
}

}  // namespace glyph::cli
