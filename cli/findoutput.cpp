#include "cli/findoutput.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "base/hextext.h"
#include "base/printable.h"
#include "finder/findline.h"
#include "font/kindname.h"

namespace glyph::cli {

void OrderedLines::put(bool error, const std::string& printable) {
    if (beforeWrite_) beforeWrite_();
    std::ostream& stream = error ? err_ : out_;
    stream << printable << '\n';
    // A line is a result: it goes out now, not when the run ends.
    if (!stream.flush() && !error) throw OutputFailed{};
}

void OrderedLines::write(size_t piece, bool error, const std::string& text) { queue(piece, error, escapeControls(text)); }

void OrderedLines::writePrintable(size_t piece, const std::string& printable) { queue(piece, false, printable); }

void OrderedLines::queue(size_t piece, bool error, std::string printable) {
    std::lock_guard lock(mutex_);
    if (piece == head_) put(error, printable);
    else waiting_[piece].emplace_back(error, std::move(printable));
}

void OrderedLines::finish(size_t piece) {
    std::lock_guard lock(mutex_);
    head_ = piece + 1;
    waiting_.erase(piece);
    // The next piece's lines so far; from now on its lines go out at once.
    if (auto next = waiting_.find(head_); next != waiting_.end()) {
        for (const auto& [error, text] : next->second) put(error, text);
        waiting_.erase(next);
    }
}

namespace {

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') json += {'\\', c};
        else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else json += c;
    }
    return json + "\"";
}

// A GEM face name as the text line writes it between its quotes: bytes from
// 0x80 on as \xHH.
std::string faceText(const std::string& face) {
    std::string text;
    for (char c : face) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x80 ? "\\x" + hexDigits(byte, 2) : std::string(1, c);
    }
    return text;
}

}  // namespace

std::string jsonLine(const std::string& shownName, const FoundFont& found) {
    const bool gem = found.what == FoundWhat::GemHeader, psf = found.what == FoundWhat::PsfHeader;
    const std::string kind = gem ? "gem" : psf ? "psf" + std::to_string(found.psf->version) : kindName(found.layout);
    std::string json = "{\"file\":" + jsonString(escapeControls(shownName)) + ",\"kind\":" + jsonString(kind) +
                       ",\"offset\":" + std::to_string(found.offset) + ",\"method\":\"" + findMethodName(found.method) + "\"";
    if (psf) {
        const PsfHeader& h = *found.psf;
        json += ",\"glyphs\":" + std::to_string(h.glyphCount) + ",\"width\":" + std::to_string(h.width) +
                ",\"height\":" + std::to_string(h.height) + ",\"data\":" + std::to_string(found.offset + h.glyphsAt);
    }
    if (gem && found.header) {
        const GemHeaderFields& f = found.header->fields;
        json += ",\"face\":" + jsonString(faceText(f.faceName)) + ",\"points\":" + std::to_string(f.pointSize) +
                ",\"width\":" + std::to_string(f.maxCharWidth) + ",\"height\":" + std::to_string(f.formHeight) +
                ",\"first\":" + std::to_string(f.firstChar) + ",\"last\":" + std::to_string(f.lastChar) +
                ",\"data\":" + (found.header->dataAt ? std::to_string(*found.header->dataAt) : std::string("null"));
    }
    return json + "}";
}

ProgressLine::ProgressLine(const FindCounts& counts, OrderedLines& lines) : counts_(counts), lines_(lines) {
    if (::isatty(STDERR_FILENO) != 1) return;
    lines_.onWrite([this] { clear(); });
    thread_ = std::thread([this] { run(); });
}

ProgressLine::~ProgressLine() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
    lines_.between([this] { clear(); });
    lines_.onWrite({});
}

void ProgressLine::clear() {
    if (!shown_) return;
    (void)::write(STDERR_FILENO, "\r\033[K", 4);
    shown_ = false;
}

void ProgressLine::run() {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, milliseconds(250), [this] { return stopping_; })) {
        if (steady_clock::now() - start < seconds(1)) continue;
        char text[160];
        const long long files = counts_.files.load(), fonts = counts_.fonts.load();
        const int length = std::snprintf(text, sizeof text, "\r\033[Kfind: %lld file%s, %.1f MiB, %lld font%s", files,
                                         files == 1 ? "" : "s", double(counts_.bytes.load()) / (1 << 20), fonts,
                                         fonts == 1 ? "" : "s");
        lines_.between([&] {
            (void)::write(STDERR_FILENO, text, size_t(length));
            shown_ = true;
        });
    }
}

std::string extractedFontName(const std::string& shownName, const FoundFont& found) {
    std::string name;
    for (char c : shownName) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (c == '!') continue;
        name += safe ? c : '_';
    }
    // A run of dots and underscores is one "_" (one "." when only dots): no "..".
    std::string tidy;
    for (size_t i = 0; i < name.size();) {
        if (name[i] != '.' && name[i] != '_') {
            tidy += name[i++];
            continue;
        }
        const size_t end = name.find_first_not_of("._", i);
        const std::string_view run = std::string_view(name).substr(i, end - i);
        tidy += run.find('_') == std::string_view::npos ? '.' : '_';
        i = end == std::string::npos ? name.size() : end;
    }
    while (!tidy.empty() && (tidy[0] == '.' || tidy[0] == '-' || tidy[0] == '_')) tidy.erase(0, 1);
    while (!tidy.empty() && (tidy.back() == '.' || tidy.back() == '_')) tidy.pop_back();
    if (tidy.empty()) tidy = "input";
    const std::string tail = "_" + kindName(found.layout) + "_" + longOffsetHex(found.offset);
    // The end of a long name tells the most: the member's own name.
    constexpr size_t kMost = 200;
    if (tidy.size() + tail.size() > kMost) tidy = tidy.substr(tidy.size() - (kMost - tail.size()));
    while (!tidy.empty() && (tidy[0] == '.' || tidy[0] == '-')) tidy.erase(0, 1);
    return tidy + tail;
}

}  // namespace glyph::cli
