#!/usr/bin/env python3
"""foreign_zip.py: zip packets as other zip writers make them, for tests.

Info-ZIP (which packet_builder packs with) writes sizes into each local
header. Boards and their libraries often stream instead: the sizes follow
each entry in a data descriptor, entries carry extra fields, some writers
use zip64 records. Info-ZIP rewrites such archives when a file is added,
and the result can be smaller than the original.

  foreign_zip.py pack OUT FILE... [--zip64] [--filler N]
      Packs the FILEs (stored under their base names) into OUT, streamed
      with data descriptors. --zip64: zip64 extra fields in every local
      header and zip64 end records. --filler N: N more small entries.

  foreign_zip.py board OUT [--messages N] [--bbsid ID] [--zip64]
      Writes a whole packet shaped like a real board's: CONTROL.DAT,
      DOOR.ID, MESSAGES.DAT, HEADERS.DAT, VOTING.DAT, one index file per
      conference, bulletins and a news file, packed as above. Texts are
      CP437 (umlauts, box drawing) with lines longer than 255 and than 200
      characters. The first message is always the same:
          from "Jörg Müller" to "All", subject "Grüße aus dem Norden",
          in conference 2 ("General"), its first line "Hello from the
          north." and its second line 827 characters of "word1 word2 ...".

Everything is deterministic. Python's zipfile writes data descriptors when
the file it writes to cannot seek, which is what this does.
"""

import argparse
import io
import os
import struct
import sys
import zipfile


class Unseekable(io.RawIOBase):
    """A write-only stream without seek or tell, as a network socket is."""

    def __init__(self, out):
        self.out = out

    def writable(self):
        return True

    def write(self, data):
        self.out.write(data)
        return len(data)

    def seekable(self):
        return False

    def tell(self):
        raise OSError("not seekable")

    def seek(self, *args):
        raise OSError("not seekable")


def zip64_end_records(data):
    """Puts a zip64 end record and its locator before the end record and
    marks the end record's counts and offsets as held there."""
    eocd = data.rfind(b"PK\x05\x06")
    if eocd < 0:
        raise ValueError("no end record")
    (_, disk, cd_disk, n_disk, n_total, cd_size, cd_offset, comment_len) = struct.unpack(
        "<IHHHHIIH", data[eocd:eocd + 22])
    comment = data[eocd + 22:eocd + 22 + comment_len]
    z64_offset = eocd
    z64 = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, n_disk, n_total, cd_size, cd_offset)
    locator = struct.pack("<IIQI", 0x07064B50, 0, z64_offset, 1)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, len(comment))
    return data[:eocd] + z64 + locator + end + comment


def pack(out_path, entries, zip64=False):
    """entries: list of (name, bytes), in archive order."""
    buf = io.BytesIO()
    with zipfile.ZipFile(Unseekable(buf), "w", compression=zipfile.ZIP_DEFLATED) as zf:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2026, 12, 16, 12, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with zf.open(info, "w", force_zip64=zip64) as f:
                f.write(data)
    data = buf.getvalue()
    if zip64:
        data = zip64_end_records(data)
    with open(out_path, "wb") as f:
        f.write(data)


def filler(count):
    return [("EXTRA%04d.TXT" % i, ("extra entry %d\r\n" % i).encode()) for i in range(count)]


# --- a packet as a board writes it -------------------------------------

def cp437(text):
    return text.encode("cp437")


def field(text, width):
    raw = cp437(text)[:width]
    return raw + b" " * (width - len(raw))


def msbin(value):
    """A non-negative integer as a 4-byte Microsoft binary float (index files)."""
    if value == 0:
        return b"\0\0\0\0"
    exponent = value.bit_length()
    mantissa = (value << (24 - exponent)) & 0x7FFFFF  # the leading 1 is implied
    return struct.pack("<I", mantissa | ((exponent + 128) << 24))


def words(count, start=1):
    return " ".join("word%d" % i for i in range(start, start + count))


CONFERENCES = [(0, "Main"), (2, "General"), (7, "Sysop"), (15, "Programming"),
               (23, "DOVE-Net Synchronet Discussion"), (4013, "DOVE-Net Synchronet Sysops")]


def message_texts(count):
    """(conference, from, to, subject, lines) of each message."""
    first_long = words(827 // 6 + 1)[:827]
    out = [(2, "Jörg Müller", "All", "Grüße aus dem Norden",
            ["Hello from the north.", first_long, "", "Ä Ö Ü ä ö ü ß é ñ £ ½ ░▒▓ ─│┌┐",
             "-- ", "Jörg"])]
    for n in range(1, count):
        conf = CONFERENCES[n % len(CONFERENCES)][0]
        lines = ["Message %d of the board's packet." % (n + 1)]
        if n % 3 == 0:
            lines.append(words(60, n))  # past 255 characters
        if n % 4 == 1:
            lines.append(("Zeile über 200 Zeichen " * 12).strip())  # about 280
        if n % 5 == 2:
            lines += [" > quoted line %d" % i for i in range(30)]
        lines.append("Grüße, Sysop ░")
        out.append((conf, "Sysop" if n % 2 else "Jörg Müller", "All" if n % 3 else "Joe User",
                    "Topic %d: über alles" % n, lines))
    return out


def board_files(messages, bbsid):
    texts = message_texts(messages)
    dat = field("Produced by Synchronet BBS", 128)
    index = {}
    headers = []
    for n, (conf, sender, to, subject, lines) in enumerate(texts, start=1):
        body = b"".join(cp437(line) + b"\xE3" for line in lines)
        body += b" " * (-len(body) % 128)
        blocks = len(body) // 128 + 1
        offset = len(dat)
        head = (b" " + field(str(n), 7) + b"12-16-26" + b"12:%02d" % (n % 60) + field(to.upper() if to == "Joe User" else to, 25) +
                field(sender, 25) + field(subject, 25) + b" " * 12 + field("0", 8) + field(str(blocks), 6) +
                b"\xE1" + struct.pack("<H", conf) + struct.pack("<H", n) + b" ")
        assert len(head) == 128
        dat += head + body
        index.setdefault(conf, b"")
        index[conf] += msbin(offset // 128 + 1) + bytes([conf & 0xFF])
        # HEADERS.DAT: the header block's offset in hex, then extra fields.
        headers.append("[%x]\r\nMessage-ID: <%d.%d@%s>\r\nSender: %s\r\nWhenWritten: 20261216120000-0500\r\n"
                       "Conference: %d\r\n\r\n" % (offset, n, conf, bbsid.lower(), sender, conf))
    control = [
        "Example Board", "Springfield", "555-0100", "Sy Sop, Sysop", "00000," + bbsid,
        "12-16-2026,12:00:00", "JOE USER", "", "0", "0", str(len(CONFERENCES) - 1),
    ]
    for number, name in CONFERENCES:
        control += [str(number), name]
    control += ["HELLO", "NEWS", "GOODBYE"]
    files = [
        ("CONTROL.DAT", cp437("\r\n".join(control) + "\r\n")),
        ("DOOR.ID", b"DOOR = Synchronet\r\nVERSION = 3.21a\r\nSYSTEM = Synchronet BBS\r\nCONTROLNAME = SBBS\r\n"
                    b"CONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\nCONTROLTYPE = FREQ\r\nMIXEDCASE = YES\r\n"),
        ("MESSAGES.DAT", dat),
        ("HEADERS.DAT", cp437("".join(headers))),
        ("VOTING.DAT", b"[poll]\r\nSubject: Best reader?\r\nFrom: Sysop\r\nOption: one\r\nOption: two\r\n\r\n"
                       b"[vote]\r\nFrom: Joe User\r\nVotes: 1\r\n\r\n"),
        ("HELLO", cp437("Willkommen! ░▒▓\r\n")),
        ("NEWS", cp437("Neuigkeiten\r\n")),
        ("GOODBYE", b"Bye\r\n"),
        ("BLT-0.1", cp437("Bulletin one: Grüße\r\n")),
        ("BLT-0.2", b"Bulletin two\r\n"),
    ]
    for conf in sorted(index):
        files.append(("%03d.NDX" % conf if conf < 1000 else "%d.NDX" % conf, index[conf]))
    files.append(("PERSONAL.NDX", index.get(2, b"")))
    return files


def main(argv):
    parser = argparse.ArgumentParser(description="zip packets as other zip writers make them")
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("pack")
    p.add_argument("out")
    p.add_argument("files", nargs="+")
    p.add_argument("--zip64", action="store_true")
    p.add_argument("--filler", type=int, default=0)
    b = sub.add_parser("board")
    b.add_argument("out")
    b.add_argument("--messages", type=int, default=120)
    b.add_argument("--bbsid", default="REALBBS")
    b.add_argument("--zip64", action="store_true")
    args = parser.parse_args(argv)
    if args.command == "pack":
        entries = []
        for path in args.files:
            with open(path, "rb") as f:
                entries.append((os.path.basename(path), f.read()))
        pack(args.out, entries + filler(args.filler), args.zip64)
    else:
        pack(args.out, board_files(max(1, args.messages), args.bbsid), args.zip64)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
