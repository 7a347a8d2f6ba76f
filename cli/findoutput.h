#pragma once
// What find writes: the lines of many searches made at once, in the order
// one worker would write them; the JSON form of a line; the progress line
// on a terminal; the names of the font files --extract writes.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "finder/foundfont.h"

namespace glyph::cli {

// Thrown to stop searching once standard output fails; the program's end
// reports the failure with the system's reason.
struct OutputFailed {};

// Lines of numbered pieces of work, written in the order of their numbers:
// the oldest unfinished piece's lines go out as they come, the others' wait
// until every piece before them is finished.
class OrderedLines {
public:
    OrderedLines(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    // A line of piece `piece`, for standard output or standard error, its
    // controls escaped (base/printable.h). Throws OutputFailed when standard
    // output cannot be written.
    void write(size_t piece, bool error, const std::string& text);
    // A line for standard output that holds nothing a terminal acts on,
    // such as a JSON object, written as it is.
    void writePrintable(size_t piece, const std::string& printable);
    // Piece `piece`, the oldest unfinished one, is finished.
    void finish(size_t piece);
    // Runs `draw` while no line is written: the progress line's moment.
    template <typename Draw>
    void between(Draw draw) {
        std::lock_guard lock(mutex_);
        draw();
    }
    // Called before any line is written, with the lock held.
    void onWrite(std::function<void()> before) { beforeWrite_ = std::move(before); }

private:
    void queue(size_t piece, bool error, std::string printable);
    void put(bool error, const std::string& printable);
    std::mutex mutex_;
    std::ostream& out_;
    std::ostream& err_;
    size_t head_ = 0;
    std::map<size_t, std::vector<std::pair<bool, std::string>>> waiting_;
    std::function<void()> beforeWrite_;
};

// The JSON object of one line: {"file":NAME,"kind":...,"offset":N,"method":...}
// and a header's details; NAME as the text line prints it, JSON-encoded
// once. Every control character is a \u escape: the line is printable.
std::string jsonLine(const std::string& shownName, const FoundFont& found);

// Counts of a run, and the line that shows them on standard error when it
// is a terminal, from the first second on, a few times a second.
struct FindCounts {
    std::atomic<int64_t> files{0}, bytes{0}, fonts{0};
};

class ProgressLine {
public:
    ProgressLine(const FindCounts& counts, OrderedLines& lines);
    ~ProgressLine();

private:
    void run();
    void clear();
    const FindCounts& counts_;
    OrderedLines& lines_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false, shown_ = false;
    std::thread thread_;
};

// "games.zip_FONTS_SYS16.FNT_8x16_0025A": a name made of `shownName`, the
// font's kind and offset with nothing but letters, digits, '.', '_' and '-',
// not starting with '.' or '-', at most 200 bytes.
std::string extractedFontName(const std::string& shownName, const FoundFont& found);

}  // namespace glyph::cli
