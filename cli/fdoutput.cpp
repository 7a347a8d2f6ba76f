/*
 * Gathers output in a fixed buffer and writes it to a descriptor when room runs out, on a flush,
 * at destruction and, if asked, after newlines. Every path ends in writeOut, which repeats partial
 * writes and keeps the first error. Once an error is set, no more bytes are written.
 */
#include "cli/fdoutput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace glyph::cli {

namespace {
constexpr size_t kBufferSize = 64 * 1024;
}

FdOutputBuffer::FdOutputBuffer(int fd, bool lineByLine) : fd_(fd), lineByLine_(lineByLine), buffer_(kBufferSize) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// An error in this last flush can no longer be asked for, so flush before reading error().
FdOutputBuffer::~FdOutputBuffer() { flushBuffer(); }

bool FdOutputBuffer::writeOut(const char* data, size_t size) {
    while (size > 0 && error_ == 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Another program left the descriptor non-blocking: wait for room.
            pollfd ready{fd_, POLLOUT, 0};
            ::poll(&ready, 1, -1);
        } else {
            // A write of 0 bytes sets no errno; ENOSPC stands in and ends the loop.
            error_ = written < 0 ? errno : ENOSPC;
        }
    }
    return error_ == 0;
}

bool FdOutputBuffer::flushBuffer() {
    const size_t pending = static_cast<size_t>(pptr() - pbase());
    // Reset before writing, so bytes that fail are dropped, not sent again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return pending == 0 || writeOut(buffer_.data(), pending);
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
    if (!flushBuffer()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    if (lineByLine_ && traits_type::to_char_type(c) == '\n' && !flushBuffer()) return traits_type::eof();
    return c;
}

std::streamsize FdOutputBuffer::xsputn(const char* data, std::streamsize size) {
    if (error_ != 0) return 0;
    const size_t count = static_cast<size_t>(size);
    if (count > static_cast<size_t>(epptr() - pptr())) {
        if (!flushBuffer()) return 0;
        // Blocks of 64 KiB or more skip the buffer, already emptied to keep the order.
        if (count >= buffer_.size()) return writeOut(data, count) ? size : 0;
    }
    std::memcpy(pptr(), data, count);
    pbump(static_cast<int>(count));
    if (lineByLine_ && std::memchr(data, '\n', count) && !flushBuffer()) return 0;
    return size;
}

int FdOutputBuffer::sync() { return flushBuffer() ? 0 : -1; }

}  // namespace glyph::cli
