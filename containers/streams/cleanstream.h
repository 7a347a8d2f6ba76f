#pragma once
// A decoded stream up to where it stops decoding: the content a damaged or
// cut stream gives is what came out of it cleanly, and why it stopped is
// kept for the note that says so.

#include <cstdint>
#include <optional>
#include <string>

#include "containers/inputstream.h"
#include "containers/streams/compressedinput.h"

namespace glyph {

struct StreamFailure {
    std::string reason;  // the library's, for damaged data
    bool cutShort;
};

class CleanStream : public InputStream {
public:
    explicit CleanStream(InputStream& decoded) : decoded_(decoded) {}
    size_t read(std::span<uint8_t> into) override {
        if (failure_) return 0;
        try {
            const size_t got = decoded_.read(into);
            delivered_ += int64_t(got);
            return got;
        } catch (const StreamDecodeError& error) {
            failure_ = StreamFailure{error.what(), error.cutShort()};
            return 0;
        }
    }
    const std::optional<StreamFailure>& failure() const { return failure_; }
    int64_t delivered() const { return delivered_; }

private:
    InputStream& decoded_;
    std::optional<StreamFailure> failure_;
    int64_t delivered_ = 0;
};

}  // namespace glyph
