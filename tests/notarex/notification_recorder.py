#!/usr/bin/python3
"""Stand-in for a desktop notification service, for the tests.

usage: notification_recorder.py BUS_ADDRESS RECORD_FILE

Connects to the message bus at BUS_ADDRESS, takes the name
org.freedesktop.Notifications, and answers Notify calls on
/org/freedesktop/Notifications with the id 1. Before answering, it appends what it
received to RECORD_FILE: the application name, the icon, the hints desktop-entry and
urgency ("-" when absent), the summary and the body, each on a line of its own, then a
line "--". Prints "ready" once it owns the name; runs until
it is ended.
"""

import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/> <arg type="u" direction="in"/>
      <arg type="s" direction="in"/> <arg type="s" direction="in"/>
      <arg type="s" direction="in"/> <arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/> <arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>
"""
DBUS_NAME_FLAG_DO_NOT_QUEUE = 4
DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER = 1


def main():
    address, record = sys.argv[1], sys.argv[2]
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        app, _, icon, summary, body, _, hints, _ = parameters.unpack()
        entry = hints.get("desktop-entry", "-")
        urgency = hints.get("urgency", "-")
        with open(record, "a", encoding="utf-8") as out:
            out.write(f"{app}\n{icon}\n{entry}\n{urgency}\n{summary}\n{body}\n--\n")
        invocation.return_value(GLib.Variant("(u)", (1,)))

    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    bus.register_object("/org/freedesktop/Notifications", info, on_call, None, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName",
                          GLib.Variant("(su)", ("org.freedesktop.Notifications",
                                                DBUS_NAME_FLAG_DO_NOT_QUEUE)),
                          GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
    if reply.unpack()[0] != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER:
        sys.exit("could not own org.freedesktop.Notifications")
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
