#!/usr/bin/env python3
"""A small AT-SPI client for the tests: reads a program's accessibility tree
and presses its controls, as a screen reader would.

  atspi_client.py tree PID
      The tree of the application whose process is PID, as JSON: each object
      with role, name, description, states, actions, their key bindings and
      children. Exit code 3 while no such application is registered yet.

  atspi_client.py press PID NAME [EVENT SOURCE]
      Runs the action "Press" of the first object named NAME. With EVENT
      (e.g. object:property-change:accessible-description) and SOURCE,
      listens first and prints, as JSON, every such event from the
      application up to the first one from the object named SOURCE; exit
      code 2 if none came from it within 10 seconds.
"""
import json
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Older names of the Action calls still work and are all this needs.
warnings.filterwarnings("ignore", category=DeprecationWarning)


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def actions(obj):
    if obj.get_action_iface() is None:
        return []
    return [obj.get_action_name(i) for i in range(obj.get_n_actions())]


def key_bindings(obj):
    if obj.get_action_iface() is None:
        return []
    return [obj.get_key_binding(i) for i in range(obj.get_n_actions())]


def describe(obj):
    states = obj.get_state_set().get_states()
    return {
        "role": obj.get_role_name(),
        "name": obj.get_name(),
        "description": obj.get_description(),
        "states": sorted(s.value_nick for s in states),
        "actions": actions(obj),
        "keyBindings": key_bindings(obj),
        "children": [describe(obj.get_child_at_index(i)) for i in range(obj.get_child_count())],
    }


def find(obj, name):
    if obj.get_name() == name:
        return obj
    for i in range(obj.get_child_count()):
        found = find(obj.get_child_at_index(i), name)
        if found is not None:
            return found
    return None


def press(obj):
    names = actions(obj)
    if "Press" not in names:
        raise SystemExit("no Press action on %r: %r" % (obj.get_name(), names))
    return obj.do_action(names.index("Press"))


def press_and_listen(app, target, event_type, name):
    pid = app.get_process_id()
    seen = []
    result = {"code": 2}

    def on_event(event):
        try:
            if event.source.get_process_id() != pid:
                return
            source = event.source.get_name()
            data = event.any_data
            seen.append({"type": event.type, "source": source, "detail1": event.detail1,
                         "data": data if isinstance(data, (str, int)) else repr(data)})
            if source == name:
                result["code"] = 0
                Atspi.event_quit()
        except GLib.Error:
            pass

    listener = Atspi.EventListener.new(on_event)
    listener.register(event_type)

    def start():
        press(target)
        return False

    def give_up():
        Atspi.event_quit()
        return False

    GLib.idle_add(start)
    GLib.timeout_add(10000, give_up)
    Atspi.event_main()
    listener.deregister(event_type)
    print(json.dumps(seen, ensure_ascii=False))
    return result["code"]


def main(argv):
    Atspi.init()
    command, pid = argv[1], int(argv[2])
    app = application(pid)
    if app is None:
        return 3
    if command == "tree":
        print(json.dumps(describe(app), ensure_ascii=False))
        return 0
    if command == "press":
        target = find(app, argv[3])
        if target is None:
            print("no object named %r" % argv[3], file=sys.stderr)
            return 1
        if len(argv) > 5:
            return press_and_listen(app, target, argv[4], argv[5])
        return 0 if press(target) else 1
    print(__doc__, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
