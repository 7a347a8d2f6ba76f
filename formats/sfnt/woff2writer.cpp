// WOFF2: the TrueType font compressed as browsers load it, by the format's
// reference encoder (Brotli, and the glyph and location tables transformed
// as the format prescribes).

#include <fcntl.h>
#include <unistd.h>
#include <woff2/encode.h>

#include <vector>

#include "base/errors.h"
#include "base/uniquefd.h"
#include "font/glyphcharacters.h"
#include "formats/fontformat.h"
#include "formats/sfnt/ttfwriter.h"

namespace glyph {

namespace {

// Debian's encoder reports each compression on standard error ("Compressed
// 19288 to 5213."), where the command line says only what the user must
// know: for as long as this lives, the process's standard error goes
// nowhere. The command line is one thread, so nothing else is silenced.
class StandardErrorSilenced {
public:
    StandardErrorSilenced() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
        const UniqueFd nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (saved_.get() < 0 || nowhere.get() < 0 || ::dup2(nowhere.get(), STDERR_FILENO) < 0) saved_ = UniqueFd();
    }
    ~StandardErrorSilenced() {
        if (saved_.get() >= 0) ::dup2(saved_.get(), STDERR_FILENO);
    }
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

private:
    UniqueFd saved_;
};

void writeWoff2(const BitmapFont& font, const ByteSink& sink) {
    const std::vector<uint8_t> ttf = trueTypeFont(font, unicodeOfGlyphs(font.layout));
    std::vector<uint8_t> woff2(woff2::MaxWOFF2CompressedSize(ttf.data(), ttf.size()));
    size_t size = woff2.size();
    bool compressed = false;
    {
        const StandardErrorSilenced quiet;
        compressed = woff2::ConvertTTFToWOFF2(ttf.data(), ttf.size(), woff2.data(), &size);
    }
    // The encoder fails only on a font it cannot read, in room of its own
    // reckoning: a fault of the TrueType writer, said as such.
    if (!compressed) throw GlyphError("The WOFF2 encoder could not compress the font");
    sink(woff2.data(), size);
}

}  // namespace

extern const FontFormat kWoff2Format{"woff2", ".woff2",
                                     "the TrueType font as WOFF2, compressed for the web (CSS @font-face)", writeWoff2,
                                     nullptr, nullptr, false, true, true};

}  // namespace glyph
