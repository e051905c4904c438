#!/usr/bin/env python3
"""Writes the Windows zip so that one commit always gives the same bytes.

    stamp_and_zip.py <zip> <epoch> <folder> <name>...

Every named file in <folder> is given the time <epoch> (seconds since 1970,
UTC): the setup program, made from the same files afterwards, stores that
time too. The zip holds the files in the order named, each with that time,
no owner, no Unix permissions and no access or change time, which are what
differ between two machines or two checkouts.
"""

import os
import sys
import time
import zipfile


def main(argv):
    if len(argv) < 5:
        sys.stderr.write(__doc__)
        return 2
    zip_path, epoch, folder, names = argv[1], int(argv[2]), argv[3], argv[4:]
    # A zip keeps local time without a zone and cannot go before 1980;
    # the time is written as UTC.
    date_time = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(zip_path, "w") as archive:
        for name in names:
            path = os.path.join(folder, name)
            os.utime(path, (epoch, epoch))
            entry = zipfile.ZipInfo(name, date_time)
            entry.create_system = 0  # made on MS-DOS/Windows: no Unix mode
            entry.external_attr = 0x20  # the archive attribute, as Windows sets it
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data:
                archive.writestr(entry, data.read(), compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
