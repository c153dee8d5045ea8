"""What the stand-in services of the hotkey tests share: each call they get
is a line on standard output, and they run until standard input ends,
acting on each line "press ID" read from it."""
import sys

from gi.repository import GLib


def log(text):
    print(text, flush=True)


def serve(name, on_press):
    def on_input(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if len(words) == 2 and words[0] == "press":
            on_press(words[1])
        return True

    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    log("ready " + name.get_name())
    loop.run()
