// Global hotkeys as X key grabs on the root window, on a connection of our
// own so that the grabs do not depend on Qt's platform plug-in.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <vector>

#include "ruvo/platform/GlobalHotkeys.h"
#include "ruvo/platform/KeyTable.h"

namespace ruvo {

namespace {

// The modifiers that decide between hotkeys. A press also reports NumLock, CapsLock and held mouse
// buttons in its state; masking with this drops them before the comparison with a grab's Mods.
constexpr uint16_t kModifierMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
// NumLock (Mod2) and CapsLock must not stop a hotkey, so each key is
// grabbed with all four of their combinations.
constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                      XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Turns the flag bits of a hotkey code into X modifier bits; the key in the low byte plays no
// part. A code with 0x6000 set gives Shift (1) and Control (4), so 5.
uint16_t XModifiers(uint32_t code)
{
    uint16_t mods = 0;
    if (code & 0x2000) mods |= XCB_MOD_MASK_SHIFT;
    if (code & 0x4000) mods |= XCB_MOD_MASK_CONTROL;
    if (code & 0x8000) mods |= XCB_MOD_MASK_1;
    if (code & kHotkeyWin) mods |= XCB_MOD_MASK_4;
    return mods;
}

// Owns the connection it is given. The grabs live in grabs_ by slot, and codes_ is kept in step
// with it, so a slot is in both or in neither after each call here.
class TX11HotkeyBackend : public THotkeyBackend {
public:
    TX11HotkeyBackend(xcb_connection_t* c, xcb_window_t root)
        : c_(c), root_(root), syms_(xcb_key_symbols_alloc(c))
    {
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
    }
    ~TX11HotkeyBackend() override
    {
        // The notifier goes first: it watches the connection's descriptor, and both its handler
        // and the queued timer call use this object. The flush must come before the disconnect, or
        // the ungrab requests could stay in the output buffer.
        notifier_.reset();
        for (auto& [slot, grab] : grabs_) Ungrab(grab);
        xcb_flush(c_);
        xcb_key_symbols_free(syms_);
        xcb_disconnect(c_);
    }

    // Takes a slot completely or not at all. The slot's former grab is released first, so a
    // failure leaves the slot empty rather than with its old key.
    bool Register(int slot, uint32_t code) override
    {
        Unregister(slot);
        const TKeyRow* row = FindVirtualKey(uint8_t(code & 0xFF));
        if (!row || !row->KeySym) return false;
        Grab grab{{}, XModifiers(code)};
        // One keysym can sit on several keycodes, and all of them are grabbed. The list ends with
        // XCB_NO_SYMBOL and is ours to free; it is null when the keyboard has no such key, which
        // leaves Keys empty.
        if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(syms_, row->KeySym)) {
            for (xcb_keycode_t* k = found; *k != XCB_NO_SYMBOL; ++k) grab.Keys.push_back(*k);
            std::free(found);
        }
        if (grab.Keys.empty()) return false;
        // All requests go out before the first answer is awaited, so the waiting is not repeated
        // in full for each one. A key on two keycodes makes 2 x 4 = 8 requests.
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_keycode_t key : grab.Keys)
            for (uint16_t lock : kLockVariants)
                cookies.push_back(xcb_grab_key_checked(c_, 1, root_, grab.Mods | lock, key,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool busy = false;
        for (xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(c_, cookie)) {
                busy = true;
                std::free(error);
            }
        }
        // Events read while waiting for the answers sit in xcb's queue.
        QTimer::singleShot(0, notifier_.get(), [this] { Drain(); });
        // One refused combination fails the whole hotkey, as it would otherwise work only in some
        // lock states. The combinations that did succeed are given back here.
        if (busy) {
            Ungrab(grab);
            xcb_flush(c_);
            return false;
        }
        grabs_[slot] = grab;
        codes_[slot] = code;
        return true;
    }

    void Unregister(int slot) override
    {
        const auto it = grabs_.find(slot);
        if (it == grabs_.end()) return;
        Ungrab(it->second);
        xcb_flush(c_);
        grabs_.erase(it);
        codes_.erase(slot);
    }

private:
    struct Grab {
        std::vector<xcb_keycode_t> Keys;
        uint16_t Mods;
    };

    // Only our own grabs are released; another client's stay.
    void Ungrab(const Grab& grab)
    {
        for (xcb_keycode_t key : grab.Keys)
            for (uint16_t lock : kLockVariants) xcb_ungrab_key(c_, key, root_, grab.Mods | lock);
    }

    // Empties the queue completely, since the notifier tells only of new bytes on the socket and
    // not of events xcb has already read.
    void Drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            // The top bit of response_type marks events sent by another client, so it is masked
            // off before the type is compared.
            if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
                const uint16_t mods = press->state & kModifierMask;
                for (const auto& [slot, grab] : grabs_) {
                    if (grab.Mods != mods) continue;
                    for (xcb_keycode_t key : grab.Keys)
                        if (key == press->detail && OnActivated) OnActivated(slot);
                }
            }
            std::free(event);
        }
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_key_symbols_t* syms_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::map<int, Grab> grabs_;
};

}  // namespace

// Returns null and fills error, if given, when the display or its screen cannot be had. On success
// the backend takes over the connection and closes it in its destructor.
std::unique_ptr<THotkeyBackend> CreateX11HotkeyBackend(const char* display, std::string* error)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display, &screenNumber);
    // xcb reports a failed connection through an object in error state, which still has to be
    // disconnected to free it.
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        if (error) *error = "cannot open the X display";
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The screen number comes from the display name, so ":0.1" walks one step on. If the list runs
    // out first, rem is 0 and the connection is given up.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        if (error) *error = "the X display has no such screen";
        return nullptr;
    }
    return std::make_unique<TX11HotkeyBackend>(c, it.data->root);
}

}  // namespace ruvo
