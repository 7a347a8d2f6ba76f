#pragma once
// Ending quietly when nobody reads any more: `find ... | head -1` stops as
// soon as head has gone, not when the last file is searched.

#include <atomic>

#include "io/bytesource.h"

namespace glyph::cli {

// Standard output made to end the program as a write to a closed pipe
// would, by SIGPIPE with its default action, even where the parent left the
// signal ignored: the status other tools give, and no message.
void dieOnClosedOutput();

// Whether standard output is a pipe or socket whose reader has gone.
bool outputReaderGone();

// A source that, every few mebibytes read, ends the program by SIGPIPE when
// standard output's reader has gone: a long search with nothing to print
// would not notice otherwise.
class OutputWatchedSource : public ByteSource {
public:
    // `done`, when given, grows with how far into the source reads have
    // gone: the progress of a search, which reads a few bytes here and there
    // besides.
    explicit OutputWatchedSource(const ByteSource& source, std::atomic<int64_t>* done = nullptr)
        : source_(source), done_(done) {}
    // How far reads have gone.
    int64_t reached() const { return reached_; }
    int64_t size() const override { return source_.size(); }
    bool readAt(int64_t offset, std::span<uint8_t> out) const override;
    const uint8_t* inMemory() const override { return source_.inMemory(); }
    int64_t dataFrom(int64_t offset) const override { return source_.dataFrom(offset); }

private:
    const ByteSource& source_;
    std::atomic<int64_t>* done_;
    mutable std::atomic<int64_t> sinceLook_{0}, reached_{0};
};

}  // namespace glyph::cli
