#pragma once
// File names between the window's text boxes and the file system. A name
// on disk is bytes; a text box shows it decoded, and bytes that are not
// valid UTF-8 show as U+FFFD, which cannot be encoded back. Such a name is
// found again by listing its folder.

#include <QString>
#include <string>

namespace glyph::app {

// The bytes of the file the shown name stands for: the name encoded as it
// is, or, when that names nothing and a part of it holds U+FFFD, the one
// entry of the folder that decodes to that part.
std::string localFileName(const QString& shown);

// How a name given as bytes (a command-line argument) is shown.
QString shownFileName(const std::string& bytes);

}  // namespace glyph::app
