#!/usr/bin/python3
"""logind_standin: the few calls of systemd-logind's org.freedesktop.login1 that swayidle
makes, on a private bus standing in for the system bus (DBUS_SYSTEM_BUS_ADDRESS), so that a
test can send PrepareForSleep as a laptop going to sleep would.

    logind_standin.py

It takes the name org.freedesktop.login1 and prints, one line each, flushed at once:

    ready                       the name is taken
    inhibit WHAT MODE           someone took an inhibitor lock (swayidle: sleep delay)
    prepare-for-sleep true      on SIGUSR1: the signal was sent
    released                    the lock's holder closed it (swayidle: before-sleep ran)

An inhibitor lock is a file descriptor: its holder closes it when it is done, as logind
then lets the sleep go on.
"""
import os
import signal
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MANAGER = "org.freedesktop.login1.Manager"
SESSION_PATH = "/org/freedesktop/login1/session/standin"


def say(line):
    print(line, flush=True)


class Manager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/login1")
        self.locks = []

    @dbus.service.method(MANAGER, in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        read_end, write_end = os.pipe()
        say(f"inhibit {what} {mode}")

        def closed(fd, condition):
            say("released")
            os.close(fd)
            return False

        GLib.io_add_watch(read_end, GLib.IO_HUP | GLib.IO_ERR, closed)
        # The holder gets the write end; the read end sees the hang-up when it is closed.
        fd = dbus.types.UnixFd(write_end)
        os.close(write_end)
        return fd

    @dbus.service.method(MANAGER, in_signature="s", out_signature="o")
    def GetSession(self, session_id):
        return dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method(MANAGER, in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        return dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if name == "BlockInhibited":
            return dbus.String("")
        raise dbus.exceptions.DBusException("no property " + name,
                                            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.signal(MANAGER, signature="b")
    def PrepareForSleep(self, start):
        say(f"prepare-for-sleep {'true' if start else 'false'}")


def main():
    DBusGMainLoop(set_as_default=True)
    address = os.environ.get("DBUS_SYSTEM_BUS_ADDRESS")
    if not address:
        print("logind_standin: DBUS_SYSTEM_BUS_ADDRESS is not set", file=sys.stderr)
        return 2
    bus = dbus.bus.BusConnection(address)
    name = dbus.service.BusName("org.freedesktop.login1", bus)
    manager = Manager(bus)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1,
                         lambda: manager.PrepareForSleep(True) or True)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or False)
    say("ready")
    loop.run()
    del name
    return 0


if __name__ == "__main__":
    sys.exit(main())
