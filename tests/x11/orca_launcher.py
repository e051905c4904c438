#!/usr/bin/python3
"""Starts the installed Orca (/usr/bin/orca) the way the screen-reader tests
need it, with Orca's own command-line options:

  orca_launcher.py --debug-file LOG [ORCA OPTIONS...]

What differs from starting /usr/bin/orca directly:
- no speech synthesiser and no braille display: Orca still writes every
  utterance to its debug file as a "SPEECH OUTPUT:" line, which is what the
  tests read;
- the debug file is line-buffered, so each utterance can be read as soon as
  it is made;
- it neither looks for nor kills other copies of Orca (Orca's own start-up
  does both for every Orca of the same user, which would break tests that run
  side by side in sessions of their own), and it keeps the process name
  python3 so that other Orcas do not find it either.
"""
import builtins
import sys

from orca import settings

ORCA = "/usr/bin/orca"

settings.speechServerFactory = None
settings.speechFactoryModules = []
settings.enableBraille = False

orca_globals = {"__name__": "orca_launcher", "__file__": ORCA}
with builtins.open(ORCA, encoding="utf-8") as source:
    exec(compile(source.read(), ORCA, "exec"), orca_globals)
orca_globals["otherOrcas"] = lambda: []
orca_globals["setProcessName"] = lambda name: False
# Orca opens its --debug-file with this name.
orca_globals["open"] = lambda path, mode="r": builtins.open(
    path, mode, buffering=1, encoding="utf-8")

sys.argv[0] = ORCA
sys.exit(orca_globals["main"]())
