#pragma once
// Standard output as the command line writes it: buffered, and remembering
// why a write failed (a full disk, /dev/full, a closed descriptor), so that
// the failure is reported instead of lost.

#include <streambuf>
#include <vector>

namespace glyph::cli {

class FdOutputBuffer : public std::streambuf {
public:
    // `lineByLine`: each line goes out as soon as it ends, as a terminal
    // expects; otherwise output goes out in large blocks.
    explicit FdOutputBuffer(int fd, bool lineByLine = false);
    ~FdOutputBuffer() override;

    // The errno of the first failed write, or 0. After a failure nothing more
    // is written and the stream using the buffer is bad.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool writeOut(const char* data, size_t size);
    bool flushBuffer();

    int fd_;
    bool lineByLine_;
    int error_ = 0;
    std::vector<char> buffer_;
};

}  // namespace glyph::cli
