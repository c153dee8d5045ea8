#!/usr/bin/python3
"""A stand-in for the desktop portal's GlobalShortcuts on the session bus,
for the hotkey tests: it records each call as a line on standard output,
answers through request objects as the portal does, grants the keys asked
for except those remapped on the command line ("CTRL+ALT+o=Shift+Ctrl+O":
the desktop chose another key), and on a line "press ID" from standard input
sends the session's Activated signal."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

from fake_service import log, serve

PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REMAP = dict(arg.split("=", 1) for arg in sys.argv[1:])
sessions = []


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


def answer(bus, sender, token, results):
    path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
    request = Request(bus, path)

    def send():
        request.Response(dbus.UInt32(0), dbus.Dictionary(results, signature="sv"))
        request.remove_from_connection()
        return False

    GLib.idle_add(send)
    return dbus.ObjectPath(path)


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1, variant_level=1)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method("org.freedesktop.host.portal.Registry", in_signature="sa{sv}", out_signature="")
    def Register(self, app_id, options):
        log("Register " + app_id)

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender):
        log("CreateSession")
        session = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["session_handle_token"])
        sessions.append(session)
        return answer(self.bus, sender, options["handle_token"], {"session_handle": session})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender):
        log("BindShortcuts " + ",".join("%s=%s" % (i, o["preferred_trigger"]) for i, o in shortcuts))
        granted = []
        for shortcut_id, opts in shortcuts:
            trigger = str(opts["preferred_trigger"])
            granted.append((shortcut_id, {"description": opts["description"],
                                          "trigger_description": REMAP.get(trigger, trigger)}))
        return answer(self.bus, sender, options["handle_token"],
                      {"shortcuts": dbus.Array(granted, signature="(sa{sv})")})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    portal = Portal(bus)

    def press(shortcut_id):
        if sessions:
            portal.Activated(dbus.ObjectPath(sessions[-1]), shortcut_id, dbus.UInt64(1),
                             dbus.Dictionary({}, signature="sv"))

    serve(name, press)


main()
