#!/usr/bin/env python3
"""Independent oracle for the stream tests: Python's zlib and uuid.

  stream_oracle.py inflate IN OUT     OUT = zlib.decompress(IN)
  stream_oracle.py deflate6 IN OUT    OUT = zlib.compress(IN, 6)
  stream_oracle.py guid TEXT OUT      OUT = uuid.UUID(TEXT).bytes_le
"""
import sys
import uuid
import zlib


def main(argv):
    verb = argv[1]
    if verb == "inflate":
        with open(argv[2], "rb") as f:
            data = zlib.decompress(f.read())
    elif verb == "deflate6":
        with open(argv[2], "rb") as f:
            data = zlib.compress(f.read(), 6)
    elif verb == "guid":
        data = uuid.UUID(argv[2]).bytes_le
    else:
        print("unknown verb " + verb, file=sys.stderr)
        return 2
    with open(argv[3], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
