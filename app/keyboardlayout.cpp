#include "app/keyboardlayout.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace glyph::app {

namespace {

// setxkbmap or a desktop's layout switcher can replace the map at any time;
// reading it costs a few round trips to the server, so not on every press.
constexpr qint64 kReloadAfterMs = 1000;

xcb_connection_t* x11Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

uint32_t levelOneSym(xkb_keymap* keymap, xkb_keycode_t code, xkb_layout_index_t layout) {
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &syms);
    return count > 0 ? syms[0] : 0;
}

char latinLetterOf(uint32_t sym) {
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return static_cast<char>('A' + (sym - XKB_KEY_a));
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return static_cast<char>('A' + (sym - XKB_KEY_A));
    return 0;
}

}  // namespace

KeyboardLayout& KeyboardLayout::instance() {
    static KeyboardLayout layout;
    return layout;
}

KeyboardLayout::KeyboardLayout() = default;

KeyboardLayout::~KeyboardLayout() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

xkb_keymap* KeyboardLayout::currentKeymap() {
    if (keymap_ && loaded_.isValid() && loaded_.elapsed() < kReloadAfterMs) return keymap_;
    xcb_connection_t* connection = x11Connection();
    if (!connection) return nullptr;
    if (!context_) context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_) return nullptr;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) return keymap_;
    if (xkb_keymap* fresh = xkb_x11_keymap_new_from_device(context_, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS)) {
        xkb_keymap_unref(keymap_);
        keymap_ = fresh;
        loaded_.start();
    }
    return keymap_;
}

std::optional<KeyboardLayout::Key> KeyboardLayout::keyOf(const QKeyEvent& event) {
    const xkb_keycode_t code = event.nativeScanCode();
    xkb_keymap* keymap = code ? currentKeymap() : nullptr;
    if (!keymap) return std::nullopt;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, code);
    if (layouts == 0) return std::nullopt;
    // An XKB-aware client gets the effective layout in bits 13-14 of the
    // X state, which Qt hands over as the native modifiers.
    xkb_layout_index_t active = (event.nativeModifiers() >> 13) & 3;
    if (active >= layouts) active = 0;

    Key key{levelOneSym(keymap, code, active), latinLetterOf(levelOneSym(keymap, code, active))};
    for (xkb_layout_index_t layout = 0; layout < layouts && !key.latinLetter; ++layout)
        key.latinLetter = latinLetterOf(levelOneSym(keymap, code, layout));
    return key;
}

}  // namespace glyph::app
