#include "finder/findline.h"

#include "font/kindname.h"

namespace glyph {

namespace {

std::string quotedName(const std::string& name) {
    std::string text = "\"";
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') text += '\\';
        if (byte >= 0x80) text += "\\x" + hexDigits(byte, 2);
        else text += c;
    }
    return text + "\"";
}

}  // namespace

const char* findMethodName(FindMethod method) {
    switch (method) {
        case FindMethod::Signature: return "signature";
        case FindMethod::Header: return "header";
        case FindMethod::Shape: return "shape";
    }
    return "";
}

std::string findLineText(const FoundFont& found) {
    const bool gem = found.what == FoundWhat::GemHeader;
    const bool psf = found.what == FoundWhat::PsfHeader;
    std::string line = gem ? std::string("gem") : psf ? "psf" + std::to_string(found.psf->version) : kindName(found.layout);
    line += ' ' + longOffsetHex(found.offset) + ' ' + findMethodName(found.method);
    if (psf) {
        const PsfHeader& h = *found.psf;
        line += ' ' + std::to_string(h.glyphCount) + ' ' + std::to_string(h.width) + 'x' + std::to_string(h.height) +
                " data " + longOffsetHex(found.offset + h.glyphsAt);
    }
    if (gem && found.header) {
        const GemHeaderFields& f = found.header->fields;
        line += ' ' + quotedName(f.faceName) + ' ' + std::to_string(f.pointSize) + "pt " +
                std::to_string(f.maxCharWidth) + 'x' + std::to_string(f.formHeight) + ' ' + hexDigits(f.firstChar, 2) +
                '-' + hexDigits(f.lastChar, 2) + " data " +
                (found.header->dataAt ? longOffsetHex(*found.header->dataAt) : std::string("?"));
    }
    return line;
}

}  // namespace glyph
