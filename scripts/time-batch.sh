#!/bin/sh
# Times "kartensetzer-batch print" of the typical card (85 x 54 mm: a band, a 1000 x 700 JPEG
# photo, three texts; 2 x 5 cards on A4) as whole processes: 1 card, 1000 and 10000 cards of one
# design, 10000 cards one per address (also with the name outlined and shadowed), 100000 cards of
# one design. Builds nothing.
#   scripts/time-batch.sh PATH/TO/kartensetzer-batch [RUNS]
# Prints per run the median wall time of RUNS runs (default 5, after one warm-up), the PDF's
# size and the peak memory (/usr/bin/time -v). Needs python3 and ImageMagick's convert.
set -eu
batch=$(readlink -f "${1:?usage: $0 kartensetzer-batch [runs]}")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The card file, the address file (10000 addresses) and the photo.
python3 - "$work" <<'EOF'
import struct, sys
work = sys.argv[1]
MM_PER_INCH = 25.39995
def units(mm, factor=1.0): return int(factor * mm * 20000.0 / MM_PER_INCH)
def i32(v): return struct.pack('<i', v)
def u32(v): return struct.pack('<I', v)
def u8(v): return struct.pack('<B', v)
def cstr(s): return s.encode('cp1252') + b'\0'

br, ho = 85.0, 54.0
name = 'Typisch 85 x 54'.encode('cp1252')
ett = struct.pack('<6d', 15.0, 13.5, 95.0, 54.0, br, ho) + i32(2) + i32(5)
ett += bytes([len(name)]) + name + bytes(55 - len(name))
card_w, card_h = units(br, 3.0), units(ho, 3.0)
def obj(slot, kind, x, y, w, h, color=0, shape=0, fill=0, data='', font='', size=0, keep=False, shadow=False,
        outline=None):
    return (i32(slot) + i32(card_w // 3 + units(x)) + i32(card_h // 3 + units(y)) + i32(units(w)) + i32(units(h))
            + u8(keep) + i32(kind) + u32(color) + i32(shape) + i32(0) + u32(color if outline is None else outline)
            + i32(fill) + u8(shadow) + u8(outline is not None)
            + i32(5) + i32(5) + u8(0) + u8(0) + i32(0) + i32(0) + cstr(data) + u32(0) + i32(0) + cstr(font)
            + u8(0) + i32(size) + u8(0))
def card(merge, outlined=False):
    b = b'Kartensetzer Visitenkarte Datei 1.0' + ett + i32(card_w) + i32(card_h) + i32(-1) + cstr('')
    b += struct.pack('<2d', 1.0, 208.0)
    b += obj(1, 1, 0, 0, 85, 12, color=0x7A4B1F, shape=3)                       # the band
    b += obj(2, 3, 56, 16, 25, 17.5, data='foto.jpg', keep=True)                # the photo
    b += obj(3, 2, 6, 18, 48, 8, color=0x202020, font='DejaVu Sans', size=14,
             data='[Vorname] [Name]' if merge else 'Dr. Max Mustermann', shadow=True,
             outline=0xC0E0FF if outlined else None)
    b += obj(4, 2, 6, 28, 48, 6, color=0x404040, font='DejaVu Sans', size=9, data='Geschäftsführer')
    b += obj(5, 2, 6, 38, 48, 12, color=0x202020, font='DejaVu Sans', size=8,
             data='[Straße]\r[Postleitzahl] [Ort]' if merge else 'Musterstraße 12\r12345 Musterstadt')
    return b + i32(10001)
open(work + '/typisch.vis', 'wb').write(card(False))
open(work + '/serie.vis', 'wb').write(card(True))
open(work + '/umriss.vis', 'wb').write(card(True, outlined=True))

def text(s):
    e = s.encode('cp1252')
    return i32(len(e)) + e + b'\0'
out = [i32(10000)]
for i in range(10000):
    f = [''] * 30
    f[0] = 'Dr.' if i % 3 == 0 else ''
    f[1], f[2] = 'Vorname%d' % i, 'Name%d' % i
    f[3], f[5], f[6] = 'Musterstraße %d' % (i % 200 + 1), '%05d' % (10000 + i), 'Musterstadt'
    out += [text(v) for v in f]
out += [text('') for _ in range(30)] + [i32(0)]
open(work + '/AdrDB.dat', 'wb').write(b''.join(out))
EOF
convert -seed 20 -size 1000x700 plasma:fractal -blur 0x1 -quality 92 "$work/foto.jpg"
echo "photo: $(stat -c %s "$work/foto.jpg") bytes"

cd "$work"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
measure() {
    label=$1
    shift
    "$batch" "$@" -o bogen.pdf >/dev/null 2>&1 # warm-up
    i=0
    : >times
    : >peaks
    while [ "$i" -lt "$runs" ]; do
        /usr/bin/time -v "$batch" "$@" -o bogen.pdf >/dev/null 2>time.log
        awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (j = 1; j <= n; j++) s = s * 60 + p[j]; print s }' time.log >>times
        awk -F': ' '/Maximum resident set size/ { print $2 }' time.log >>peaks
        i=$((i + 1))
    done
    printf '%-48s %8s s   PDF %10s bytes   peak %6s MiB\n' "$label" "$(median <times)" "$(stat -c %s bogen.pdf)" \
        "$(($(median <peaks) / 1024))"
}
measure "1 card" print typisch.vis --kopien 1
measure "1000 cards, one design" print typisch.vis --kopien 1000
measure "10000 cards, one design" print typisch.vis --kopien 10000
measure "10000 cards, one per address" print serie.vis --adressen AdrDB.dat --alle-adressen --kopien 1
measure "10000 cards, one per address, name outlined" print umriss.vis --adressen AdrDB.dat --alle-adressen --kopien 1
measure "100000 cards, one design" print typisch.vis --kopien 100000
