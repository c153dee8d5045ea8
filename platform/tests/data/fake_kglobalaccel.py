#!/usr/bin/python3
"""A stand-in for Plasma's KGlobalAccel on the session bus, for the hotkey
tests: it records each call as a line on standard output, refuses the keys
given on the command line (as held by other programs), and on a line
"press ACTION" from standard input sends the component's press signal."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop

from fake_service import log, serve

TAKEN = {int(k) for k in sys.argv[1:]}
COMPONENT = "/component/org_ruvoclassic_Player"


class Component(dbus.service.Object):
    @dbus.service.signal("org.kde.kglobalaccel.Component", signature="ssx")
    def globalShortcutPressed(self, component, action, timestamp):
        pass


class KGlobalAccel(dbus.service.Object):
    @dbus.service.method("org.kde.KGlobalAccel", in_signature="s", out_signature="o")
    def getComponent(self, name):
        log("getComponent " + name)
        return dbus.ObjectPath(COMPONENT)

    @dbus.service.method("org.kde.KGlobalAccel", in_signature="as", out_signature="")
    def doRegister(self, action_id):
        log("doRegister " + "|".join(action_id))

    @dbus.service.method("org.kde.KGlobalAccel", in_signature="asaiu", out_signature="ai")
    def setShortcut(self, action_id, keys, flags):
        log("setShortcut %s %s %d" % (action_id[1], ",".join(str(k) for k in keys), flags))
        return dbus.Array([k for k in keys if k not in TAKEN], signature="i")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.kde.kglobalaccel", bus)
    KGlobalAccel(bus, "/kglobalaccel")
    component = Component(bus, COMPONENT)

    serve(name, lambda action: component.globalShortcutPressed("org.ruvoclassic.Player", action, 1))


main()
