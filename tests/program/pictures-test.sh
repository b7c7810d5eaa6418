#!/usr/bin/env bash
# Pictures of other programs' formats with the real program under Xvfb and
# openbox, keys and clicks from xdotool. A GIF (ppmtogif), a TIFF (pnmtotiff,
# then tiffcp's LZW with predictor), a 256-colour PCX (ppmtopcx) and a
# run-length Targa from the bottom up (pamtotga), each four coloured blocks
# of its own colours and size, go in through Insert > Insert Picture: the
# screen shows each upright and unmirrored, pixel for pixel as ImageMagick
# gives the file at the size shown. Saved as RTF, the file holds four
# pictures and tvdump's rendering of its page shows all four again. A click
# on a picture's right half selects it, and Save Picture As (its key,
# Ctrl+Shift+Alt+F12) writes the Targa picture as GIF and the PCX picture as
# TIFF, chosen in "Files of type": identify names them so, giftext and
# tiffinfo read them, and ImageMagick reads the source's pixels from them.
# File > Save As Web Page with the default options writes the pictures as
# GIF files beside the page, which read back to the four sources' pixels.
# Started again with the TIFF named on its command line, the program shows it
# in a new document named after it.
# Skips (77) when Xvfb, xdotool, openbox or a picture tool is missing.
#   pictures-test.sh PROGRAM TVDUMP
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
for tool in xdotool openbox convert identify giftext tiffinfo tiffcp ppmtogif pnmtotiff ppmtopcx pamtotga python3; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 77; }
done
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm
fail() {
  echo "FAILED: $*"
  if [ -n "${PICTURES_SHOTS:-}" ]; then
    screen_grab "$PICTURES_SHOTS/failed.xwd" || true
    cp "$work"/*.ppm "$work"/*.rtf "$work/app.log" "$PICTURES_SHOTS/" 2> /dev/null || true
  fi
  tail -40 "$work/app.log"
  exit 1
}
waitfile() { wait_for_file "$1"; }
answer_dialog() { answer_file_dialog "$1" "$2" || fail "no \"$1\" dialog came up"; }
keys() { for k in "$@"; do xdo key "$k"; sleep 0.2; done; }
# The screen as a PPM file.
grab() { screen_grab "$work/screen.xwd" && convert "xwd:$work/screen.xwd" -depth 8 "$work/$1.ppm"; }

# ---- The pictures: four blocks each, split a third across and half down.
cat > "$work/pictures.py" << 'EOF'
import subprocess
import sys

COLOURS = {
    "gif": [(220, 20, 60), (20, 200, 60), (30, 60, 210), (230, 200, 20)],
    "tif": [(200, 0, 200), (0, 200, 200), (120, 60, 0), (60, 120, 0)],
    "pcx": [(250, 130, 0), (0, 90, 90), (90, 0, 90), (160, 160, 255)],
    "tga": [(255, 0, 255), (0, 0, 120), (120, 0, 0), (0, 120, 0)],
}
SIZES = {"gif": (60, 40), "tif": (48, 36), "pcx": (54, 30), "tga": (42, 42)}


def read_ppm(name):
    with open(name, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace() or data[at:at + 1] == b"#":
            if data[at:at + 1] == b"#":  # a comment to the end of its line
                at = data.index(b"\n", at)
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    assert fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit PPM"
    return int(fields[1]), int(fields[2]), data[at + 1:]


def make(kind, out):
    w, h = SIZES[kind]
    colours = COLOURS[kind]
    rows = bytearray(b"P6\n%d %d\n255\n" % (w, h))
    for y in range(h):
        for x in range(w):
            rows += bytes(colours[(x >= w // 3) + 2 * (y >= h // 2)])
    with open(out, "wb") as f:
        f.write(rows)


def find(shot, kind, source):
    """Prints LEFT TOP WIDTH HEIGHT of the picture on the screen dump, or why not."""
    sw, sh, pixels = read_ppm(shot)
    boxes = []
    for colour in COLOURS[kind]:
        want = bytes(colour)
        xs, ys, count = [], [], 0
        for y in range(sh):
            row = pixels[3 * sw * y:3 * sw * (y + 1)]
            at = row.find(want)
            while at >= 0:
                if at % 3 == 0:
                    xs.append(at // 3)
                    ys.append(y)
                    count += 1
                at = row.find(want, at + 1)
        if not count:
            return "no pixel of %s" % (colour,)
        box = (min(xs), min(ys), max(xs), max(ys))
        area = (box[2] - box[0] + 1) * (box[3] - box[1] + 1)
        # Scaled, the blocks' edges blend; their insides stay the colour.
        if count < 0.7 * area:
            return "%s is not one block: %d pixels in %s" % (colour, count, box)
        boxes.append(box)
    tl, tr, bl, br = boxes
    near = lambda a, b: abs(a - b) <= 2
    if not (near(tl[2] + 1, tr[0]) and near(bl[2] + 1, br[0]) and near(tl[3] + 1, bl[1]) and
            near(tr[3] + 1, br[1]) and near(tl[0], bl[0]) and near(tl[1], tr[1])):
        return "the blocks are not in their places: %s" % (boxes,)
    left, top, right, bottom = tl[0], tl[1], br[2], br[3]
    width, height = right - left + 1, bottom - top + 1
    w, h = SIZES[kind]
    if abs(width * h - height * w) > 2 * max(w, h):
        return "shown %dx%d for a %dx%d picture" % (width, height, w, h)
    # ImageMagick's pixels at the size shown; only the blocks' edges may differ.
    scaled = subprocess.run(["convert", source, "-auto-orient", "-resize", "%dx%d!" % (width, height), "rgb:-"],
                            check=True, capture_output=True).stdout
    differ = 0
    for y in range(height):
        for x in range(width):
            at = 3 * ((top + y) * sw + left + x)
            mine = pixels[at:at + 3]
            theirs = scaled[3 * (y * width + x):3 * (y * width + x) + 3]
            if max(abs(a - b) for a, b in zip(mine, theirs)) > 24:
                differ += 1
    allowed = 0 if (width, height) == (w, h) else 2 * (width + height)
    if differ > allowed:
        return "%d pixels differ from ImageMagick's at %dx%d" % (differ, width, height)
    return "%d %d %d %d" % (left, top, width, height)


def selected(shot, kind, left, top):
    """Whether the picture shows the handles of a selected picture at its top left corner."""
    sw, _, pixels = read_ppm(shot)
    at = 3 * ((top + 1) * sw + left + 1)
    return pixels[at:at + 3] != bytes(COLOURS[kind][0])


if sys.argv[1] == "make":
    make(sys.argv[2], sys.argv[3])
elif sys.argv[1] == "selected":
    sys.exit(0 if selected(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])) else 1)
else:
    print(find(sys.argv[2], sys.argv[3], sys.argv[4]))
EOF
pictures() { python3 "$work/pictures.py" "$@"; }
for kind in gif tif pcx tga; do pictures make "$kind" "$work/$kind.ppm"; done
ppmtogif "$work/gif.ppm" > "$work/blocks.gif" 2> /dev/null
pnmtotiff -truecolor "$work/tif.ppm" > "$work/plain.tif" 2> /dev/null
tiffcp -c lzw:2 "$work/plain.tif" "$work/blocks.tif"
ppmtopcx -8bit "$work/pcx.ppm" > "$work/blocks.pcx" 2> /dev/null
pamtotga -rgb "$work/tga.ppm" > "$work/blocks.tga" 2> /dev/null
for kind in gif tif pcx tga; do
  [ -s "$work/blocks.$kind" ] || fail "the $kind picture could not be made"
done
# The Targa is stored from the bottom row up and run-length coded.
[ "$(od -An -tu1 -j2 -N1 "$work/blocks.tga" | tr -d ' ')" = 10 ] || fail "pamtotga wrote no run-length Targa"
[ $(($(od -An -tu1 -j17 -N1 "$work/blocks.tga") & 32)) = 0 ] || fail "pamtotga wrote a top-down Targa"
# A picture's pixels as ImageMagick reads them (a Targa keeps its bottom-up order without -auto-orient).
pixels() { convert "$1" -auto-orient -depth 8 rgb:- | md5sum; }
# Whether FILE holds, as ImageMagick reads it, the pixels of one of the sources.
one_of_sources() {
  local got kind
  got=$(pixels "$1")
  for kind in gif tif pcx tga; do [ "$got" = "$(pixels "$work/blocks.$kind")" ] && return 0; done
  return 1
}

program_start "$work" "$work/start.log" "$program"
wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
FRAME=$(window_named Tavelmir)
[ -n "$FRAME" ] || fail "no frame window came up"
xdo windowactivate --sync "$FRAME" 2> /dev/null || true
sleep 0.5

# ---- Insert > Insert Picture, each on a paragraph of its own.
for kind in gif tif pcx tga; do
  # "Insert &Picture" is the third item of the Insert menu with P.
  xdo key alt+i
  sleep 0.4
  keys p p p Return
  answer_dialog "Insert Picture" "$work/blocks.$kind"
  [ -z "$(xdo search --onlyvisible --name '^Error' 2> /dev/null || true)" ] || fail "inserting the $kind picture gave an error"
  xdo key Return
  sleep 0.5
done
sleep 0.5
grab screen
declare -A shown
for kind in gif tif pcx tga; do
  found=$(pictures find "$work/screen.ppm" "$kind" "$work/blocks.$kind" 2>&1) || fail "$found"
  [[ $found =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] || fail "the inserted $kind picture on the screen: $found"
  shown[$kind]=$found
done
echo "Insert Picture showed the GIF, TIFF, PCX and Targa pictures as ImageMagick reads them"

# ---- Saved as RTF: four pictures, which tvdump paints on the page.
rtf="$work/pictures.rtf"
xdo key F12
answer_dialog "Save Document As" "$rtf"
waitfile "$rtf" || fail "the document with the pictures was not saved"
count=$(grep -o '\\pict' "$rtf" | wc -l)
[ "$count" -eq 4 ] || fail "the saved RTF holds $count pictures"
dump --render 1 "$work/page.png" "$rtf" > /dev/null 2>&1 || fail "tvdump cannot paint the saved document"
convert "$work/page.png" -depth 8 "$work/page.ppm"
for kind in gif tif pcx tga; do
  found=$(pictures find "$work/page.ppm" "$kind" "$work/blocks.$kind" 2>&1) || fail "$found"
  [[ $found =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] || fail "the saved $kind picture as tvdump paints it: $found"
done
echo "the saved RTF holds the four pictures and tvdump paints them"

# ---- Edit > Save Picture As: a clicked picture, its type chosen in "Files of type".
save_picture() {  # KIND TYPE-KEY OUT: the picture KIND saved as OUT, the type by its first letter
  local left top width height
  read -r left top width height <<< "${shown[$1]}"
  # Right of the middle, where the nearest caret position is after the picture.
  xdo mousemove $((left + width * 3 / 4)) $((top + height / 2)) click 1
  sleep 0.8
  grab clicked
  pictures selected "$work/clicked.ppm" "$1" "$left" "$top" || fail "a click does not select the $1 picture"
  xdo key ctrl+shift+alt+F12
  [ -n "$(window_named "Save Picture As")" ] || fail "Save Picture As showed no dialog for the $1 picture"
  sleep 0.6
  # From the name box to "Files of type", where a letter chooses the type.
  keys Tab "$2" shift+Tab
  xdo key ctrl+a
  xdo type --delay 10 "$3"
  xdo key Return
  sleep 0.8
  xdo key shift
  waitfile "$3" || fail "Save Picture As wrote no $3"
}
save_picture tga c "$work/saved.gif"  # CompuServe GIF
[ "$(identify -format %m "$work/saved.gif")" = GIF ] || fail "the saved GIF is $(identify "$work/saved.gif" 2>&1)"
giftext "$work/saved.gif" > "$work/giftext.txt" 2>&1 || fail "giftext cannot read the saved GIF: $(cat "$work/giftext.txt")"
[ "$(pixels "$work/saved.gif")" = "$(pixels "$work/blocks.tga")" ] || fail "the saved GIF has other pixels than the Targa"
save_picture pcx t "$work/saved.tif"
[ "$(identify -format %m "$work/saved.tif")" = TIFF ] || fail "the saved TIFF is $(identify "$work/saved.tif" 2>&1)"
tiffinfo "$work/saved.tif" > "$work/tiffinfo.txt" 2>&1 || fail "tiffinfo cannot read the saved TIFF: $(cat "$work/tiffinfo.txt")"
[ "$(pixels "$work/saved.tif")" = "$(pixels "$work/blocks.pcx")" ] || fail "the saved TIFF has other pixels than the PCX"
echo "Save Picture As wrote the Targa picture as a GIF and the PCX picture as a TIFF that other tools read"

# ---- File > Save As Web Page with the default options: the pictures as GIF files.
# "Save As &Web Page..." is the File menu's second item with W.
xdo key ctrl+End
xdo key alt+f
sleep 0.4
keys w w Return
page="$work/page.htm"
answer_dialog "Save Document As Web Page" "$page"
[ -n "$(window_named "Save As Web Page")" ] || fail "no Save As Web Page dialog came up"
sleep 1
# Save is the dialog's default button.
xdo key Return
waitfile "$page" || fail "Save As Web Page wrote nothing"
mapfile -t sources < <(grep -o '<img[^>]*src="[^"]*"' "$page" | sed 's/.*src="//; s/"$//')
[ "${#sources[@]}" -eq 4 ] || fail "the web page shows ${#sources[@]} pictures: ${sources[*]:-none}"
for source in "${sources[@]}"; do
  file="$work/$source"
  [ "${source##*.}" = gif ] || fail "the web page's picture $source is no GIF file"
  [ -s "$file" ] || fail "the web page's picture $source is not beside it"
  [ "$(identify -format %m "$file")" = GIF ] || fail "$source is $(identify "$file" 2>&1)"
  giftext "$file" > /dev/null 2>&1 || fail "giftext cannot read $source"
  one_of_sources "$file" || fail "$source holds none of the inserted pictures' pixels"
done
[ "$(for s in "${sources[@]}"; do pixels "$work/$s"; done | sort -u | wc -l)" -eq 4 ] ||
  fail "the web page's GIF files do not hold the four pictures"
echo "Save As Web Page wrote the four pictures as GIF files that read back"

# ---- A picture named on the command line opens as a new document showing it.
kill "$APP_PID" 2> /dev/null || true
wait "$APP_PID" 2> /dev/null || true
# A killed program leaves its instance socket: the next one must not wait on it.
rm -rf "${work:?}/runtime/"*
program_start "$work" "$work/again.log" "$program" "$work/blocks.tif"
wait_for_line "$work/again.log" '^page ' || fail "the program with a picture named painted no page"
[ -n "$(window_named Tavelmir)" ] || fail "no frame window came up with the picture named"
sleep 1.5
grab opened
found=$(pictures find "$work/opened.ppm" tif "$work/blocks.tif" 2>&1) || fail "$found"
[[ $found =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] || fail "the TIFF named on the command line: $found"
# Named after the picture, with the document extension: Save As offers that
# name, here put in the test's folder.
xdo key F12
[ -n "$(window_named "Save Document As")" ] || fail "no \"Save Document As\" dialog came up"
sleep 0.6
xdo key Home
xdo type --delay 10 "$work/"
xdo key Return
waitfile "$work/blocks.rtf" || fail "Save As did not offer the picture's name: $(ls "$work")"
count=$(grep -o '\\pict' "$work/blocks.rtf" | wc -l)
[ "$count" -eq 1 ] || fail "the document made for the picture holds $count pictures"
echo "a TIFF named on the command line opened in a new document named after it that shows it"
