#pragma once
// The X keyboard map, read through xkbcommon: what a physical key carries
// on the active layout and whether any layout puts a Latin letter on it.
// Other platforms have no map to read, and the key table falls back on
// what Qt reports of the press.

#include <QElapsedTimer>
#include <cstdint>
#include <memory>
#include <optional>

class QKeyEvent;
struct xkb_context;
struct xkb_keymap;

namespace glyph::app {

class KeyboardLayout {
public:
    struct Key {
        uint32_t unshifted;  // keysym at level 1 of the active layout, 0 if none
        char latinLetter;    // 'A'..'Z' from the active layout first, then the others; 0 if none
    };

    static KeyboardLayout& instance();

    // The key of `event` on the current map; nothing off X11.
    std::optional<Key> keyOf(const QKeyEvent& event);

    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;
    ~KeyboardLayout();

private:
    KeyboardLayout();
    xkb_keymap* currentKeymap();

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    QElapsedTimer loaded_;  // the map is read again when it may have changed
};

}  // namespace glyph::app
