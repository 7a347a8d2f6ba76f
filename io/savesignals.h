#pragma once
// A save and the signals that end a process. While a save runs, a signal
// that would end the program first removes the save's named temporary file;
// one that comes while the finished file is being put in place waits until
// it is there, then ends the program as it would have. A file-size limit
// makes writes fail ("File too large") instead of ending the program.
//
// Only signals left at their default action are taken over: one the program
// ignores or handles itself stays as it is.

namespace glyph {

class SaveSignalGuard {
public:
    SaveSignalGuard();
    // Puts the signals back, then raises a signal that was held back.
    ~SaveSignalGuard();
    SaveSignalGuard(const SaveSignalGuard&) = delete;
    SaveSignalGuard& operator=(const SaveSignalGuard&) = delete;

    // The temporary file `name` in the folder open as `folder` is removed
    // when a signal ends the program; nullptr forgets it.
    void setTemporaryFile(int folder, const char* name);

    // Between the two, signals wait: the target is being replaced.
    void holdSignals();
    void releaseSignals();
};

}  // namespace glyph
