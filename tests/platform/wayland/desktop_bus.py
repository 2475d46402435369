#!/usr/bin/python3
"""Stand-ins and drivers on a headless desktop's D-Bus, for the end-to-end tests.

  desktop_bus.py input FIFO         GNOME input: one org.gnome.Mutter.RemoteDesktop session,
                                    kept open, warmed up; reads commands from FIFO, one a
                                    line ("key Escape", "move DX DY", "moves N DX DY MS": N moves MS
                                    milliseconds apart, "click", "warm"), and
                                    prints "done N" after the Nth.
  desktop_bus.py display-manager    on the (stand-in) system bus: org.gnome.DisplayManager,
                                    which GNOME Shell needs before it makes its lock shield.
  desktop_bus.py inhibitor on|off   org.gnome.SessionManager's IsInhibited(flags) answering
                                    true (on) or false (off) for idle (8): the part of
                                    gnome-session that the watcher asks.
  desktop_bus.py kwin-shot FILE     KWin's whole workspace (org.kde.KWin.ScreenShot2) as raw
                                    32-bit pixels into FILE; prints "WIDTH HEIGHT STRIDE".
  desktop_bus.py monitors           GNOME's logical monitors, one a line: "CONNECTOR X Y
                                    WIDTH HEIGHT", primary first marked with "*" after it.
  desktop_bus.py shield-signal      emits org.freedesktop.ScreenSaver ActiveChanged(true)
                                    from /org/freedesktop/ScreenSaver, as KDE's locker does.

The stand-ins print "ready" once they own their name and serve until killed.
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

KEYSYMS = {"Escape": 0xFF1B, "Shift_L": 0xFFE1, "a": 0x61, "space": 0x20}
BTN_LEFT = 0x110


def say(text):
    print(text, flush=True)


def run_input(fifo):
    bus = dbus.SessionBus()
    desktop = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
    path = dbus.Interface(desktop, "org.gnome.Mutter.RemoteDesktop").CreateSession()
    session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                             "org.gnome.Mutter.RemoteDesktop.Session")
    session.Start()

    def key(name):
        sym = KEYSYMS[name]
        session.NotifyKeyboardKeysym(dbus.UInt32(sym), True)
        session.NotifyKeyboardKeysym(dbus.UInt32(sym), False)

    def warm():
        # The headless seat has no keyboard or pointer until the first injected event.
        key("Shift_L")
        session.NotifyPointerMotionRelative(1.0, 0.0)
        session.NotifyPointerMotionRelative(-1.0, 0.0)

    warm()
    say("ready")
    count = 0
    while True:
        with open(fifo) as commands:
            for line in commands:
                words = line.split()
                if not words:
                    continue
                try:
                    if words[0] == "key":
                        key(words[1])
                    elif words[0] == "move":
                        session.NotifyPointerMotionRelative(float(words[1]), float(words[2]))
                    elif words[0] == "moves":
                        for _ in range(int(words[1])):
                            session.NotifyPointerMotionRelative(float(words[2]), float(words[3]))
                            GLib.usleep(int(words[4]) * 1000)
                    elif words[0] == "click":
                        session.NotifyPointerButton(BTN_LEFT, True)
                        session.NotifyPointerButton(BTN_LEFT, False)
                    elif words[0] == "warm":
                        warm()
                except dbus.DBusException as error:
                    say("error %s" % error)
                count += 1
                say("done %d" % count)


class DisplayManager(dbus.service.Object):
    # GNOME Shell makes its lock shield only for a display manager of version 3.5.91 or later.
    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss",
                         out_signature="v")
    def Get(self, interface, name):
        if name == "Version":
            return "43.0"
        raise dbus.DBusException("no property %s" % name,
                                 name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method("org.gnome.DisplayManager.Manager", in_signature="a{sv}",
                         out_signature="")
    def RegisterSession(self, details):
        pass


class SessionManager(dbus.service.Object):
    def __init__(self, bus, path, inhibited):
        super().__init__(bus, path)
        self.inhibited = inhibited

    @dbus.service.method("org.gnome.SessionManager", in_signature="u", out_signature="b")
    def IsInhibited(self, flags):
        return bool(self.inhibited and (flags & 8))


class ScreenSaver(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.ScreenSaver", signature="b")
    def ActiveChanged(self, active):
        pass


def serve(bus, name, make):
    keep = dbus.service.BusName(name, bus, do_not_queue=True)
    objects = make()
    say("ready")
    GLib.MainLoop().run()
    return keep, objects


def kwin_shot(path):
    import os
    bus = dbus.SessionBus()
    shooter = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                             "org.kde.KWin.ScreenShot2")
    read_end, write_end = os.pipe()
    reply = shooter.CaptureWorkspace({"native-resolution": True}, dbus.types.UnixFd(write_end))
    os.close(write_end)
    with open(path, "wb") as out:
        while True:
            chunk = os.read(read_end, 1 << 20)
            if not chunk:
                break
            out.write(chunk)
    os.close(read_end)
    say("%d %d %d" % (reply["width"], reply["height"], reply["stride"]))


def monitors():
    bus = dbus.SessionBus()
    config = dbus.Interface(bus.get_object("org.gnome.Mutter.DisplayConfig",
                                           "/org/gnome/Mutter/DisplayConfig"),
                            "org.gnome.Mutter.DisplayConfig")
    _, physical, logical, _ = config.GetCurrentState()
    sizes = {}
    for spec, modes, _ in physical:
        for mode in modes:
            if mode[6].get("is-current", False):
                sizes[str(spec[0])] = (int(mode[1]), int(mode[2]))
    for x, y, scale, _, primary, specs, _ in logical:
        for spec in specs:
            w, h = sizes.get(str(spec[0]), (0, 0))
            say("%s %d %d %d %d%s" % (spec[0], x, y, w / scale, h / scale, " *" if primary else ""))


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    what = sys.argv[1]
    if what == "input":
        run_input(sys.argv[2])
    elif what == "display-manager":
        bus = dbus.SystemBus()
        serve(bus, "org.gnome.DisplayManager",
              lambda: DisplayManager(bus, "/org/gnome/DisplayManager/Manager"))
    elif what == "inhibitor":
        bus = dbus.SessionBus()
        serve(bus, "org.gnome.SessionManager",
              lambda: SessionManager(bus, "/org/gnome/SessionManager", sys.argv[2] == "on"))
    elif what == "monitors":
        monitors()
    elif what == "kwin-shot":
        kwin_shot(sys.argv[2])
    elif what == "shield-signal":
        bus = dbus.SessionBus()
        ScreenSaver(bus, "/org/freedesktop/ScreenSaver").ActiveChanged(True)
        # Flushed before the connection closes.
        bus.flush()
        say("sent")
    else:
        sys.exit("unknown command %s" % what)


if __name__ == "__main__":
    main()
