#!/usr/bin/env python3
"""Makes the payload fixtures: OUT/good.7z (solid, LZMA2 with BCJ, as the
build packs the real payload), OUT/evil.7z (one name climbs out with "..")
and OUT/manifest.txt (name, size and CRC-32 of every file of good.7z)."""
import os, random, shutil, struct, subprocess, sys, zlib

out = sys.argv[1]
seven = sys.argv[2] if len(sys.argv) > 2 else "7zz"
src = os.path.join(out, "payload-src")
shutil.rmtree(src, ignore_errors=True)
files = {
    "KQ.exe": random.Random(1).randbytes(300000),  # incompressible: many reads
    "Langs/English.txt": ("Key=Text\r\n" * 2000).encode(),
    "Skins/Default/skin.xml": b"<skin/>",
    "empty.dat": b"",
}
for name, data in files.items():
    path = os.path.join(src, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)

def pack(archive, *extra):
    if os.path.exists(archive):
        os.remove(archive)
    subprocess.run([seven, "a", "-t7z", "-m0=BCJ", "-m1=LZMA2", "-ms=on", "-bd", "-bso0", *extra,
                    archive, "."], cwd=src, check=True)

pack(os.path.join(out, "good.7z"))
with open(os.path.join(out, "manifest.txt"), "w") as m:
    for name, data in sorted(files.items()):
        m.write("%s\t%d\t%08x\n" % (name.replace("/", "\\"), len(data), zlib.crc32(data)))

# The evil archive: an uncompressed header whose name "zz/evil.txt" is
# rewritten to "../evil.txt", with both header checksums made right again.
os.makedirs(os.path.join(src, "zz"))
with open(os.path.join(src, "zz", "evil.txt"), "wb") as f:
    f.write(b"evil")
evil = os.path.join(out, "evil.7z")
pack(evil, "-mhc=off")
data = bytearray(open(evil, "rb").read())
off, size = struct.unpack_from("<QQ", data, 12)
start = 32 + off
header = bytes(data[start:start + size])
old, new = "zz/evil.txt".encode("utf-16-le"), "../evil.txt".encode("utf-16-le")
if old not in header:
    old = "zz\\evil.txt".encode("utf-16-le")
assert old in header, "name not found in the header"
header = header.replace(old, new)
data[start:start + size] = header
struct.pack_into("<I", data, 28, zlib.crc32(header))
struct.pack_into("<I", data, 8, zlib.crc32(bytes(data[12:32])))
open(evil, "wb").write(data)
shutil.rmtree(src)
