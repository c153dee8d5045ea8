/*
 * Plays the source side of an XDND drag from a thread that the constructor starts. Run() claims
 * the selection, announces the drag and its position, drops after the first status message, and
 * serves the data until the target reports that it has finished. Results reach the test through
 * atomic flags, and the destructor stops and joins the thread.
 */
#include "XdndSource.h"

#include <chrono>

// Last: Xlib defines names (Status, None) the project's headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ruvo::test {

// thread_ is declared last in the class, so the flags and strings that Run() uses are constructed
// before the thread starts.
XdndSource::XdndSource(unsigned long target, int x, int y, std::string uriList)
    : target_(target), x_(x), y_(y), uris_(std::move(uriList)), thread_([this] { Run(); })
{
}

XdndSource::~XdndSource()
{
    // The loop sees the flag at its next turn, so a drag still under way ends early. The join is
    // required, as destroying a joinable std::thread terminates the program.
    stop_ = true;
    thread_.join();
}

std::string XdndSource::Requested() const
{
    // requested_ is written once, before the flag is set, and not changed afterwards. Reading it
    // only behind the flag therefore needs no lock.
    return requestedReady_ ? requested_ : std::string();
}

void XdndSource::Run()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    const Atom aware = atom("XdndAware"), enter = atom("XdndEnter"), position = atom("XdndPosition"),
               status = atom("XdndStatus"), drop = atom("XdndDrop"), finished = atom("XdndFinished"),
               selection = atom("XdndSelection"), copy = atom("XdndActionCopy"),
               uriList = atom("text/uri-list");
    // Never mapped: it serves only as the selection's owner and as the address for the target's
    // replies.
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // Ownership comes before the enter message, because the target may ask for the data as soon as
    // it hears of the drag.
    XSetSelectionOwner(d, selection, source, CurrentTime);

    // The protocol version the target speaks.
    long version = 5;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, target_, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1) {
        // Xlib hands out 32-bit format properties as an array of long, whatever the size of long.
        // The lower version wins: a target that speaks 4 brings 5 down to 4.
        version = std::min<long>(version, *reinterpret_cast<long*>(data));
    }
    if (data) XFree(data);

    auto send = [&](Atom message, long l1, long l2, long l3, long l4) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = d;
        e.xclient.window = target_;
        e.xclient.message_type = message;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(source);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(d, target_, False, NoEventMask, &e);
        XFlush(d);
    };
    // The version goes in the top byte, so 5 becomes 0x05000000. The clear lowest bit says that
    // the types, here just one, fit in the message itself.
    send(enter, version << 24, static_cast<long>(uriList), 0, 0);
    // Root x sits in the upper 16 bits and y in the lower: (100, 200) is sent as 100 * 65536 + 200
    // = 6553800.
    send(position, 0, (static_cast<long>(x_) << 16) | y_, CurrentTime, static_cast<long>(copy));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool dropped = false;
    while (!stop_ && !finished_ && std::chrono::steady_clock::now() < deadline) {
        // Polling keeps XNextEvent from blocking, so that stop_ and the deadline are looked at
        // even when the target stays silent.
        if (!XPending(d)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        // A target may send several status messages; dropped makes sure that only the first leads
        // to a drop.
        if (e.type == ClientMessage && e.xclient.message_type == status && !dropped) {
            // Accepted or not, the drop ends the drag.
            send(drop, 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (e.type == ClientMessage && e.xclient.message_type == finished) {
            // Only version 5 carries the accepted bit, so older targets count as having accepted.
            // accepted_ is stored before finished_, so whoever sees the drag finished also sees
            // the right answer.
            accepted_ = version < 5 || (e.xclient.data.l[1] & 1);
            finished_ = true;
        } else if (e.type == SelectionRequest) {
            const XSelectionRequestEvent& r = e.xselectionrequest;
            // Only the first type asked for is kept, by name; later requests are still answered.
            if (!requestedReady_) {
                char* name = XGetAtomName(d, r.target);
                requested_ = name ? name : "";
                if (name) XFree(name);
                requestedReady_ = true;
            }
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = d;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.time = r.time;
            // Property 0 tells the requestor that the conversion was refused. It is replaced only
            // when text/uri-list was asked for.
            reply.xselection.property = 0;
            if (r.target == uriList) {
                // The data must be in the requestor's property before the notify event is sent,
                // since that event tells it to read. In format 8 the length counts bytes.
                XChangeProperty(d, r.requestor, r.property, uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris_.data()),
                                static_cast<int>(uris_.size()));
                reply.xselection.property = r.property;
            }
            XSendEvent(d, r.requestor, False, NoEventMask, &reply);
            XFlush(d);
        }
    }
    XDestroyWindow(d, source);
    XCloseDisplay(d);
}

}  // namespace ruvo::test
