#!/usr/bin/python3
"""gnome_keys: keys and pointer motion for a headless GNOME Shell, through Mutter's remote
desktop interface on the session bus (the headless seat has no devices of its own).

    gnome_keys.py [--hold SECONDS] COMMAND...
      warm        a Shift press and release and a one-pixel move: the seat gains its keyboard
                  and pointer, which the first event after that would otherwise miss
      KEYSYM      a press and release of that X keysym, in hexadecimal (ff1b is Escape)
      sleep:S     a pause of S seconds

Prints "sent" once everything has gone out, then keeps the session --hold seconds (default
none): a session kept open keeps the seat's devices for later ones.
"""
import sys
import time

import dbus


def main(argv):
    hold = 0.0
    if len(argv) >= 2 and argv[0] == "--hold":
        hold = float(argv[1])
        argv = argv[2:]
    bus = dbus.SessionBus()
    desktop = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
    path = desktop.CreateSession(dbus_interface="org.gnome.Mutter.RemoteDesktop")
    session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                             "org.gnome.Mutter.RemoteDesktop.Session")
    session.Start()
    for command in argv:
        if command.startswith("sleep:"):
            time.sleep(float(command[6:]))
        elif command == "warm":
            session.NotifyKeyboardKeysym(0xffe1, True)
            session.NotifyKeyboardKeysym(0xffe1, False)
            session.NotifyPointerMotionRelative(1.0, 0.0)
            time.sleep(0.5)
        else:
            keysym = int(command, 16)
            session.NotifyKeyboardKeysym(keysym, True)
            time.sleep(0.05)
            session.NotifyKeyboardKeysym(keysym, False)
            time.sleep(0.2)
    print("sent", flush=True)
    time.sleep(hold)
    session.Stop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
