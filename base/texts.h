#pragma once
// Every text the program shows its user, in one place: the error texts a
// failure carries, the fixed messages that end a command in the error box,
// and the status panels' texts. The lists at the end are what tests and
// fuzz targets hold a failure's text against.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// Errors, carried by GlyphError.
inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kOutOfMemory = "Out of memory";
inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kStreamWriteError = "Stream write error";
inline constexpr const char* kEmptySheet = "The sheet is empty: there is nothing to save";
inline constexpr const char* kNoFontShown = "There is no font on display to extract";
// "Cannot open file "PATH". REASON" and "Cannot create file "PATH". REASON"
// (see errors.h); the reasons a save refuses its target that the system has
// no message for.
inline constexpr const char* kCannotOpenFile = "Cannot open file \"";
inline constexpr const char* kCannotCreateFile = "Cannot create file \"";
inline constexpr const char* kNotARegularFile = "Not a regular file";
inline constexpr const char* kIsTheInputFile = "It is the input file";

// The command line's: an offset at or past the end of the file, "Offset
// 00FFFFFF is past the end of the file (4096 bytes)", and the warning for a
// font the file's end cuts short.
inline constexpr const char* kOffsetPastEnd = "Offset ";
std::string offsetPastEndText(int64_t offset, int64_t fileSize);
std::string fontCutShortText(int64_t missing, int64_t fontSize);
// The same for patch, which writes only the font's bytes inside the file.
std::string patchCutShortText(int64_t missing, int64_t fontSize);

// patch's: a font file its reader refuses, "Bad font file (BDF): line 12:
// ENDCHAR before the bitmap's rows", and one of no format patch reads.
inline constexpr const char* kBadFontFile = "Bad font file (";
std::string badFontFileText(std::string_view format, std::string_view problem);
inline constexpr const char* kUnknownFontFile = "Not a font patch reads: ";
// A font of another cell than the kind's, without --fit.
inline constexpr const char* kOtherCell = "The font's cell is ";
std::string otherCellText(int32_t fontWidth, int32_t fontHeight, std::string_view kindName, int32_t kindWidth,
                          int32_t kindHeight);

// patch's report on standard error: "Replaced 95 of the 256 glyphs of the
// 8x16 font, kept 161"; the characters (Unicode) or codes of the font file
// without a glyph of the kind, or refused as larger than the cell, as sorted
// ranges: "U+0100-U+017F, U+2603", "codes 0x100-0x1FF".
std::string patchCountsText(int32_t replaced, int32_t kept, std::string_view kindName);
std::string withoutPlaceText(size_t count, std::string_view kindName, std::string_view what);
std::string tooLargeText(size_t count, std::string_view kindName, std::string_view what);
std::string unicodeRangesText(std::vector<char32_t> characters);
std::string codeRangesText(std::vector<int32_t> codes);

// Fixed messages: shown in the error box, they end the command.
inline constexpr const char* kFileNotFound = "File not found";
// patch given a name inside a container of a file that exists.
inline constexpr const char* kPatchInsideContainer =
    "patch writes whole files, not content inside an archive or a compressed stream: take it out, patch it, and put it back";
inline constexpr const char* kChooseFontSize = "Choose font size";
inline constexpr const char* kWrongHexOffset = "Wrong HEX-value for offset";
inline constexpr const char* kOnlyInTos3 = "Font 16\u00D732 exist in files for TOS 3.XX only";
inline constexpr const char* kSignatureNotFound = "Font signature not found. Please enter offset manually...";
// The command line, for a kind without a signature.
std::string noSignatureText(std::string_view kindName);
// For text, when --chars names no code of the font's, which are first..last.
std::string noCharsInFontText(int first, int last);

// The status panels: "Offset: 0x001A2", "Char: 65 (0x41)", "Saved as: NAME".
std::string offsetStatusText(int32_t offset);
std::string glyphStatusText(int32_t code);
std::string savedAsText(const std::string& name);
// After a bitmap-only font file is written that the system's fontconfig
// refuses: why GTK and Pango programs will not use `family` from `path`, and
// the lines of the file that accepts that family alone.
std::vector<std::string> bitmapFontRefusedText(const std::string& family, const std::string& path);

// What is inside containers: archives, compressed files, disk images.
// A damaged archive or compressed file: "Stream read error: REASON", with
// libarchive's reason.
std::string archiveErrorText(const std::string& reason);
inline constexpr const char* kEncryptedMember = "Encrypted: not searched";
// The reason for compressed data that ends inside its own header.
inline constexpr const char* kCompressedDataCutShort = "the compressed data is cut short";
// "MSA track 3, side 1 expands to 4000 bytes, not 4608", "... is cut short".
std::string msaTrackText(int track, int side, const std::string& what);
inline constexpr const char* kNotAnMsaImage = "Not an MSA image";
inline constexpr const char* kMsaTooLarge = "The MSA image is larger than any disk it can hold";
// A file or folder of a FAT12 disk whose clusters cannot be followed.
inline constexpr const char* kChainLeavesDisk = "Its clusters leave the disk";
inline constexpr const char* kChainLoops = "Its clusters go round in a loop";
inline constexpr const char* kChainTooShort = "It has fewer clusters than its size needs";
inline constexpr const char* kFolderInsideItself = "The folder lies inside itself";
// Notes: the search goes on, the run does not fail.
inline constexpr const char* kNote = "note: ";
std::string nestedTooDeepText(int depth);
// A member or stream cut at --limit; a file given whose containers have
// expanded to their total, `timesLimit` times --limit (containers/contentwalk.h).
std::string expansionLimitText(int64_t limit);
std::string totalLimitText(int64_t limit, int64_t timesLimit);
// A compressed stream inside other content that stops decoding after
// `content` bytes: cut short (no `reason`) or damaged (the decoder's reason).
std::string streamFailedText(std::string_view format, const std::string& reason, int64_t content);
inline constexpr const char* kStreamInPipeNotOpened =
    "note: not opened: a compressed stream in content too large to hold, read once from standard input";
inline constexpr const char* kSkippedNotRegular = "note: not a regular file, skipped";
inline constexpr const char* kLinkToFolderNotFollowed = "note: a link to a folder, not followed";
inline constexpr const char* kTooDeepInMemory =
    "note: not opened: the containers around it take the memory it needs; searched as it is";
// A size as the command line takes it: 2G, 512M, 64K or bytes.
std::string sizeText(int64_t bytes);

// Every whole text a failure or a fixed message may be, and the beginnings
// of those built around a path or the system's reason.
inline constexpr const char* kWholeTexts[] = {
    kRangeCheckError, kIntegerOverflow, kDivisionByZero, kOutOfMemory, kStreamReadError,   kStreamWriteError,
    kEmptySheet,      kNoFontShown,     kFileNotFound,   kChooseFontSize, kWrongHexOffset, kOnlyInTos3,
    kSignatureNotFound, kEncryptedMember, kNotAnMsaImage, kMsaTooLarge, kChainLeavesDisk, kChainLoops,
    kChainTooShort, kFolderInsideItself, kPatchInsideContainer,
};
inline constexpr const char* kTextBeginnings[] = {"Stream read error: ", "Stream write error: ", kCannotOpenFile,
                                                  kCannotCreateFile, kOffsetPastEnd, kBadFontFile,
                                                  kUnknownFontFile, kOtherCell, "MSA track "};

// Whether `text` is one of the texts above.
bool isProgramText(std::string_view text);

}  // namespace glyph
