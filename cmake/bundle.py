"""Writes the release bundle as a zip whose bytes depend only on the files it holds.

Every entry gets the same time (SOURCE_DATE_EPOCH when set, else 1 January 1980) and fixed attributes, with
none of the access or change times that archivers take from the file system.
usage: bundle.py ZIP FILE...
"""
import os
import sys
import time
import zipfile


def entry_time():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        return (1980, 1, 1, 0, 0, 0)
    # A zip entry cannot hold a time before 1980.
    return max(time.gmtime(int(epoch))[:6], (1980, 1, 1, 0, 0, 0))


def main(target, files):
    stamp = entry_time()
    with zipfile.ZipFile(target + ".tmp", "w") as bundle:
        for path in files:
            info = zipfile.ZipInfo(os.path.basename(path), date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = 0
            with open(path, "rb") as data:
                bundle.writestr(info, data.read(), compresslevel=9)
    os.replace(target + ".tmp", target)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
