# Writes two PNGs by hand (chunks and zlib only), so the decoder is also
# tested on files no part of our own code wrote: a 16-bit grey 5x4 picture
# and a 4x4 palette picture with a transparent entry.
import struct, zlib

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

def png(path, width, height, depth, colour, rows, extra=b""):
    raw = b"".join(b"\x00" + row for row in rows)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
            + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    open(path, "wb").write(data)

png("grey16.png", 5, 4, 16, 0, [b"".join(struct.pack(">H", (x * 4 + y) * 3000) for x in range(5)) for y in range(4)])
palette = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])
png("palette.png", 4, 4, 8, 3, [bytes([(x + y) % 4 for x in range(4)]) for y in range(4)],
    chunk(b"PLTE", palette) + chunk(b"tRNS", bytes([255, 255, 255, 0])))
