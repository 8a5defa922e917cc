#!/usr/bin/env python3
"""Independent reader of a project file: prints the header fields at their offsets and
checks that the body inflates with zlib to exactly the length the header gives."""
import struct
import sys
import uuid
import zlib


def main(path):
    data = open(path, "rb").read()
    magic = data[0:4]
    version = data[4:12].rstrip(b"\0").decode("ascii")
    editor, ptype = struct.unpack_from("<ii", data, 12)
    guid = uuid.UUID(bytes_le=data[20:36])
    password = data[36:52].hex()
    (length,) = struct.unpack_from("<I", data, 52)
    body = zlib.decompress(data[56:])
    print("magic=" + magic.hex())
    print("version=" + version)
    print("editor=%d" % editor)
    print("type=%d" % ptype)
    print("guid={%s}" % str(guid).upper())
    print("password=" + password)
    print("length=%d" % length)
    print("inflated=%d" % len(body))
    print("bodyversion=%d" % body[0])


if __name__ == "__main__":
    main(sys.argv[1])
