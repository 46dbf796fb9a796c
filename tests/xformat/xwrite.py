#!/usr/bin/env python3
"""A second, independent writer of the runner's game data.

It builds the game data from a plain Python description (a module that defines GAME,
see games/*.py) and appends it to a copy of the runner:

    python3 xwrite.py GAME.py RUNNER OUTPUT

It shares no code with tools/qvpack on purpose: a misreading of the format that the
packer and the runner's loader happen to share shows up here as a failing game.
Standard library only.
"""
import importlib.util
import os
import struct
import sys
import zlib

MAGIC = 1234321
STEP = 10000  # the runner looks for the magic number at every multiple of this


class Out:
    """The records of the data streams, little-endian.

    A game may ask for the forms a reader has to accept though an authoring program may
    never write them: booleans as other values (true is anything above 0), empty strings
    with a negative length, and picture and atlas blocks longer than their pixels."""
    TRUE, FALSE, EMPTY_LENGTH, PAD, LEVEL = 1, 0, 0, b'', 6

    def __init__(self):
        self.buf = bytearray()

    def int(self, v):
        self.buf += struct.pack('<i', v)

    def real(self, v):
        self.buf += struct.pack('<d', v)

    def bool(self, v):
        self.int(Out.TRUE if v else Out.FALSE)

    def string(self, s):
        b = s.encode('latin-1') if isinstance(s, str) else bytes(s)
        self.int(len(b) if b else Out.EMPTY_LENGTH)
        self.buf += b

    def raw(self, data):
        self.int(len(data))
        self.buf += data

    def compressed(self, data):
        z = zlib.compress(bytes(data), Out.LEVEL)
        self.int(len(z))
        self.buf += z

    def block(self, fill):
        """A compressed block whose content fill(out) writes."""
        inner = Out()
        fill(inner)
        self.compressed(inner.buf)

    def picture(self, pixels):
        """A bitmap record: presence, then a compressed BMP file (None: absent)."""
        self.bool(pixels is not None)
        if pixels is not None:
            self.compressed(bmp_file(pixels))


def bmp_file(pixels):
    """A 24-bit BMP file of rows of 0xRRGGBB values, top row first."""
    h = len(pixels)
    w = len(pixels[0])
    stride = (w * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):  # BMP rows go bottom-up
        line = bytearray()
        for p in row:
            line += bytes((p & 255, (p >> 8) & 255, (p >> 16) & 255))
        body += line + bytes(stride - len(line))
    head = struct.pack('<2sIHHI', b'BM', 54 + len(body), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return head + info + bytes(body)


# ---------------------------------------------------------------- settings

# (name, form, default) in stored order; B boolean, I integer. The loading-bar pictures
# follow ShowLoadingBar only when it is set, the loading picture always follows.
SETTINGS = [
    ('StartFullScreen', 'B', False), ('InterpolatePixels', 'B', False),
    ('HideWindowBorder', 'B', False), ('ShowMouseCursor', 'B', True),
    ('ScalingPercent', 'I', 100), ('WindowSizeable', 'B', False),
    ('WindowStayOnTop', 'B', False), ('OutsideColor', 'I', 16777215),
    ('ChangeDisplayMode', 'B', False), ('ColorDepthCode', 'I', 0),
    ('ResolutionCode', 'I', 0), ('FrequencyCode', 'I', 0),
    ('HideCaptionButtons', 'B', False), ('VerticalSync', 'B', False),
    ('BlockScreenSaver', 'B', True), ('F4TogglesFullScreen', 'B', True),
    ('F1ShowsGameInfo', 'B', True), ('EscEndsGame', 'B', True),
    ('F5F6SaveLoad', 'B', True), ('F9Screenshot', 'B', True),
    ('CloseActsAsEsc', 'B', True), ('PriorityCode', 'I', 0),
    ('FreezeWhenInactive', 'B', False), ('ShowLoadingBar', 'B', True),
    ('LoadingTransparent', 'B', False), ('LoadingAlpha', 'I', 255),
    ('StretchLoadingBar', 'B', True), ('DisplayErrors', 'B', True),
    ('WriteErrorLog', 'B', False), ('AbortOnAllErrors', 'B', False),
    ('UnsetVariablesAsZero', 'B', False),
]
SETTING_NAMES = {name for name, _, _ in SETTINGS} | {
    'LoadingBarBackImage', 'LoadingBarFrontImage', 'LoadingImage'}


def write_settings(out, s):
    unknown = set(s) - SETTING_NAMES
    if unknown:
        raise SystemExit('unknown settings: %s' % ', '.join(sorted(unknown)))

    def fill(b):
        for name, form, default in SETTINGS:
            value = s.get(name, default)
            if form == 'B':
                b.bool(value)
            else:
                b.int(value)
            if name == 'ShowLoadingBar' and value:
                b.picture(s.get('LoadingBarBackImage'))
                b.picture(s.get('LoadingBarFrontImage'))
            if name == 'ShowLoadingBar':
                b.picture(s.get('LoadingImage'))
    out.int(800)
    out.block(fill)


# ---------------------------------------------------------------- resource lists

def write_list(out, version, items, body):
    """A resource-list section: version, count, one compressed block per slot holding
    the exists flag and, for a filled slot, its name and body. None is an empty slot."""
    out.int(version)
    out.int(len(items))
    for item in items:
        def fill(b, item=item):
            b.bool(item is not None)
            if item is not None:
                b.string(item['name'])
                body(b, item)
        out.block(fill)


def write_image(out, pixels):
    """The 32-bit bitmap record: rows of 0xAARRGGBB words, top row first."""
    h = len(pixels)
    w = len(pixels[0]) if h else 0
    out.int(800)
    out.int(w)
    out.int(h)
    if w * h >= 1:
        data = bytearray()
        for row in pixels:
            for p in row:
                data += struct.pack('<I', p)  # bytes B, G, R, A
        out.raw(bytes(data) + Out.PAD)


def write_mask(out, m):
    cells = m['cells']
    left, top, right, bottom = m['box']
    out.int(800)
    out.int(len(cells[0]))
    out.int(len(cells))
    out.int(left)
    out.int(right)   # the right edge is stored before the top
    out.int(bottom)
    out.int(top)
    for row in cells:
        for c in row:
            out.bool(c)


def write_sprite(out, sp):
    out.int(800)
    out.int(sp.get('xorig', 0))
    out.int(sp.get('yorig', 0))
    images = sp['images']
    out.int(len(images))
    for img in images:
        write_image(out, img)
    out.bool(sp.get('separate', False))
    if images:
        masks = sp['masks']
        if len(masks) != (len(images) if sp.get('separate', False) else 1):
            raise SystemExit('sprite %s: wrong number of masks' % sp['name'])
        for m in masks:
            write_mask(out, m)


def write_background(out, bg):
    out.int(710)
    write_image(out, bg['image'])


def write_path(out, p):
    out.int(530)
    out.int(p.get('kind', 0))
    out.bool(p.get('closed', True))
    out.int(p.get('precision', 4))
    points = p.get('points', [])  # (x, y, speed)
    out.int(len(points))
    for x, y, speed in points:
        out.real(x)
        out.real(y)
        out.real(speed)


def write_script(out, sc):
    out.int(800)
    out.string(sc['source'])


def write_font(out, f):
    out.int(800)
    out.string(f['font'])
    out.int(f['size'])
    out.bool(f.get('bold', False))
    out.bool(f.get('italic', False))
    out.int(f['first'])
    out.int(f['last'])
    glyphs = f['glyphs']  # character code -> (x, y, cell width, cell height, advance, left offset)
    for c in range(256):
        for v in glyphs.get(c, (0, 0, 0, 0, 0, 0)):
            out.int(v)
    out.int(f['atlas_width'])
    out.int(f['atlas_height'])
    out.raw(bytes(f['atlas']) + Out.PAD)


# ---------------------------------------------------------------- actions and events

def code(text, applies_to=-1):
    """The "execute code" action: its one text argument is the code. It runs for self
    (-1), other (-2) or every instance of an object (its index)."""
    return dict(lib=1, id=603, kind=7, applies=True, exec=2, args=[(1, text)], n=8,
                applies_to=applies_to)


def function(name, *args, kind=0, question=False, relative=None, applies_to=-1, negate=False):
    """An action that calls a function (a built-in or a script) with expression arguments."""
    return dict(lib=1, id=100, kind=kind, exec=1, function=name, question=question,
                may_relative=relative is not None, relative=bool(relative), applies=True,
                applies_to=applies_to, negate=negate, args=[(0, a) for a in args])


def set_variable(name, value, relative=False):
    """The "set a variable" action. It becomes code when compiled, so it is stored
    with execution type 2 (run code): nothing else would run it."""
    return dict(lib=1, id=611, kind=6, may_relative=True, relative=relative, applies=True,
                exec=2, args=[(1, name), (0, value)])


def plain(kind):
    """A structure action: 1 begin block, 2 end block, 3 else, 4 exit event."""
    return dict(lib=1, id=420 + kind, kind=kind, exec=0, args=[])


def write_action(out, a):
    args = a.get('args', [])
    n = max(a.get('n', len(args)), len(args))  # the list length may exceed the count
    out.int(440)
    out.int(a.get('lib', 1))
    out.int(a.get('id', 0))
    out.int(a['kind'])
    out.bool(a.get('may_relative', False))
    out.bool(a.get('question', False))
    out.bool(a.get('applies', False))
    out.int(a['exec'])
    out.string(a.get('function', ''))
    out.string(a.get('code', ''))
    out.int(len(args))
    out.int(n)
    for k in range(n):
        out.int(args[k][0] if k < len(args) else 0)
    out.int(a.get('applies_to', -1))
    out.bool(a.get('relative', False))
    out.int(n)
    for k in range(n):
        out.string(args[k][1] if k < len(args) else '')
    out.bool(a.get('negate', False))


def write_event(out, actions):
    out.int(400)
    out.int(len(actions))
    for a in actions:
        write_action(out, a)


def write_object(out, o):
    out.int(430)
    out.int(o.get('sprite', -1))
    out.bool(o.get('solid', False))
    out.bool(o.get('visible', True))
    out.int(o.get('depth', 0))
    out.bool(o.get('persistent', False))
    out.int(o.get('parent', -1))
    out.int(o.get('mask', -1))
    events = o.get('events', {})  # (type, number) -> actions
    last = o.get('last_type', max([t for t, _ in events] + [-1]))
    out.int(last)
    for t in range(last + 1):
        for (et, number), actions in sorted(events.items()):
            if et == t:
                out.int(number)
                write_event(out, actions)
        out.int(-1)


def write_timeline(out, tl):
    out.int(500)
    out.int(len(tl['moments']))
    for step, actions in tl['moments']:
        out.int(step)
        write_event(out, actions)


def write_trigger(out, tr):
    # The trigger list has no names of its own: the name is inside the record.
    out.int(800)
    out.string(tr['name'])
    out.string(tr['condition'])
    out.int(tr.get('moment', 0))
    out.string(tr['constant'])


# ---------------------------------------------------------------- rooms

LAYER = dict(visible=False, foreground=False, index=-1, x=0, y=0, htiled=True, vtiled=True,
             hspeed=0, vspeed=0, stretch=False)
VIEW = dict(visible=False, xview=0, yview=0, wview=640, hview=480, xport=0, yport=0,
            wport=640, hport=480, hborder=32, vborder=32, hspeed=-1, vspeed=-1, object=-1)


def write_room(out, r):
    out.int(541)
    out.string(r.get('caption', ''))
    out.int(r.get('width', 640))
    out.int(r.get('height', 480))
    out.int(r.get('speed', 30))
    out.bool(r.get('persistent', False))
    out.int(r.get('color', 12632256))
    out.bool(r.get('showcolor', True))
    out.string(r.get('code', ''))
    layers = r.get('layers', [])
    out.int(8)
    for i in range(8):
        l = dict(LAYER, **(layers[i] if i < len(layers) else {}))
        out.bool(l['visible'])
        out.bool(l['foreground'])
        out.int(l['index'])
        out.int(l['x'])
        out.int(l['y'])
        out.bool(l['htiled'])
        out.bool(l['vtiled'])
        out.int(l['hspeed'])
        out.int(l['vspeed'])
        out.bool(l['stretch'])
    out.bool(r.get('views_enabled', False))
    views = r.get('views', [])
    out.int(8)
    for i in range(8):
        v = dict(VIEW, **(views[i] if i < len(views) else {}))
        out.bool(v['visible'])
        for k in ('xview', 'yview', 'wview', 'hview', 'xport', 'yport', 'wport', 'hport',
                  'hborder', 'vborder', 'hspeed', 'vspeed', 'object'):
            out.int(v[k])
    instances = r.get('instances', [])
    out.int(len(instances))
    for inst in instances:
        out.int(inst['x'])
        out.int(inst['y'])
        out.int(inst['object'])
        out.int(inst['id'])
        out.string(inst.get('code', ''))
    tiles = r.get('tiles', [])
    out.int(len(tiles))
    for t in tiles:
        for k in ('x', 'y', 'background', 'left', 'top', 'width', 'height', 'depth', 'id'):
            out.int(t[k])


# ---------------------------------------------------------------- other sections

def write_file(out, f):
    def fill(b):
        available = f.get('available', True)
        stored = f.get('stored', True)
        b.int(800)
        b.string(f['name'])
        b.string(f.get('source', 'C:\\data\\' + f['name']))
        b.bool(available)
        b.int(len(f.get('data', b'')))
        b.bool(stored)
        if available and stored:
            b.raw(f['data'])
        b.int(f.get('mode', 2))
        b.string(f.get('folder', ''))
        b.bool(f.get('overwrite', False))
        b.bool(f.get('free', True))
        b.bool(f.get('remove', True))
    out.block(fill)


def write_info(out, info):
    def fill(b):
        b.int(info.get('color', 0xE1FFFF))
        b.bool(info.get('in_main_window', False))
        b.string(info.get('caption', 'Game Information'))
        b.int(info.get('left', -1))
        b.int(info.get('top', -1))
        b.int(info.get('width', 600))
        b.int(info.get('height', 400))
        b.bool(info.get('border', True))
        b.bool(info.get('sizeable', True))
        b.bool(info.get('on_top', False))
        b.bool(info.get('pause', True))
        b.raw(info.get('text', b'{\\rtf1 }'))
    out.int(800)
    out.block(fill)


def extension_forward_table(seed):
    """The extension-package scrambling: the permutation F that stores byte b as F[b],
    from the step values of the seed (divisor 250, offset 6, modulus 254, 10000 passes,
    as the package tool documents them)."""
    m = abs(seed) % 250 * (1 if seed >= 0 else -1) + 6
    a = int(seed / 250)
    m += 256 if m < 0 else 0
    a += 256 if a < 0 else 0
    f = list(range(256))
    for p in range(1, 10001):
        j = (p * m + a) % 254 + 1
        if not 1 <= j <= 254:
            raise SystemExit('seed %d is not one the runner accepts' % seed)
        f[j], f[j + 1] = f[j + 1], f[j]
    return f


def write_package(out, p):
    out.int(700)
    out.string(p['name'])
    out.string(p['folder'])
    files = p.get('files', [])
    out.int(len(files))
    for f in files:
        out.int(700)
        out.string(f['name'])
        out.int(f['kind'])
        out.string(f.get('init', ''))
        out.string(f.get('final', ''))
        functions = f.get('functions', [])
        out.int(len(functions))
        for fn in functions:
            out.int(700)
            out.string(fn['name'])
            out.string(fn.get('external', ''))
            out.int(fn.get('call_type', 12))
            out.int(fn['id'])
            out.int(fn.get('arguments', 0))
            types = list(fn.get('types', [])) + [2] * 17
            for t in types[:17]:
                out.int(t)
            out.int(fn.get('result', 2))
        constants = f.get('constants', [])
        out.int(len(constants))
        for name, value in constants:
            out.int(700)
            out.string(name)
            out.string(value)
    # The content: the seed, then a compressed block for each file of a kind other than
    # 3, scrambled from the second byte after the seed to the end.
    seed = p.get('seed', 1234)
    content = Out()
    content.int(seed)
    for f in files:
        if f['kind'] != 3:
            content.compressed(f.get('content', b''))
    data = bytearray(content.buf)
    forward = extension_forward_table(seed)
    for i in range(5, len(data)):
        data[i] = forward[data[i]]
    out.raw(bytes(data))


def body(g):
    out = Out()
    filler = g.get('body_filler', [7, -3])
    out.int(len(filler))
    for v in filler:
        out.int(v)
    out.bool(True)  # reserved
    out.int(g.get('id', 1))
    guid = g.get('guid', bytes(range(16)))
    if len(guid) != 16:
        raise SystemExit('the GUID has 16 bytes')
    out.buf += guid
    # 1 extension packages
    packages = g.get('extensions', [])
    out.int(700)
    out.int(len(packages))
    for p in packages:
        write_package(out, p)
    # 2 triggers: one record per slot, the name inside it
    triggers = g.get('triggers', [])
    out.int(800)
    out.int(len(triggers))
    for tr in triggers:
        def fill(b, tr=tr):
            b.bool(tr is not None)
            if tr is not None:
                write_trigger(b, tr)
        out.block(fill)
    # 3 user constants, straight in the stream
    constants = g.get('constants', [])
    out.int(800)
    out.int(len(constants))
    for name, value in constants:
        out.string(name)
        out.string(value)
    # 4 sounds
    out.int(800)
    out.int(0)
    # 5 .. 11
    write_list(out, 800, g.get('sprites', []), write_sprite)
    write_list(out, 800, g.get('backgrounds', []), write_background)
    write_list(out, 800, g.get('paths', []), write_path)
    write_list(out, 800, g.get('scripts', []), write_script)
    write_list(out, 800, g.get('fonts', []), write_font)
    write_list(out, 800, g.get('timelines', []), write_timeline)
    write_list(out, 800, g.get('objects', []), write_object)
    # 12 rooms, then the last instance id and the last tile id
    write_list(out, 800, g.get('rooms', []), write_room)
    out.int(g.get('last_instance_id', 100000))
    out.int(g.get('last_tile_id', 1000000))
    # 13 included files: a block per file, no exists flag, the name inside
    files = g.get('files', [])
    out.int(800)
    out.int(len(files))
    for f in files:
        write_file(out, f)
    # 14 game information
    write_info(out, g.get('info', {}))
    # 15 library initialization code
    init = g.get('init_code', [])
    out.int(500)
    out.int(len(init))
    for text in init:
        out.string(text)
    # 16 room order
    order = g.get('room_order', [i for i, r in enumerate(g.get('rooms', [])) if r])
    out.int(700)
    out.int(len(order))
    for r in order:
        out.int(r)
    return bytes(out.buf)


# ---------------------------------------------------------------- scrambling

def scramble(plain, table):
    """The inverse of the runner's unscrambling: the runner first undoes a byte
    substitution that chains each byte to the stored one before it, then swaps bytes
    from the end backwards. So the swaps are done here first, in the opposite order,
    and the substitution afterwards from the front."""
    b = bytearray(plain)
    n = len(b)
    for i in range(n):
        j = max(i - table[i % 256], 0)
        b[i], b[j] = b[j], b[i]
    s = bytearray(n)
    if n:
        s[0] = b[0]
    for i in range(1, n):
        s[i] = table[(b[i] + s[i - 1] + i) % 256]
    return bytes(s)


def game_data(g):
    Out.TRUE, Out.FALSE = g.get('booleans', (1, 0))
    Out.EMPTY_LENGTH = g.get('empty_string_length', 0)
    Out.PAD = bytes(g.get('block_padding', 0))
    Out.LEVEL = g.get('zlib_level', 6)
    out = Out()
    out.int(MAGIC)
    out.int(800)
    out.bool(g.get('debug', False))
    write_settings(out, g.get('settings', {}))
    out.string(g.get('library_name', 'qvutil.dll'))
    out.compressed(g.get('library', b'MZ not a library for this platform'))
    table = g.get('table', [(i * 167 + 29) % 256 for i in range(256)])
    if sorted(table) != list(range(256)):
        raise SystemExit('the substitution table is not a permutation')
    before, after = g.get('table_filler', ([11, 22, 33], [44, 55]))
    out.int(len(before))
    out.int(len(after))
    for v in before:
        out.int(v)
    out.buf += bytes(table)
    for v in after:
        out.int(v)
    scrambled = scramble(body(g), table)
    out.int(len(scrambled))
    out.buf += scrambled
    return bytes(out.buf)


def load_game(path):
    spec = importlib.util.spec_from_file_location('xgame', path)
    module = importlib.util.module_from_spec(spec)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    spec.loader.exec_module(module)
    return module.GAME


def main(argv):
    if len(argv) != 4:
        raise SystemExit('usage: xwrite.py GAME.py RUNNER OUTPUT')
    g = load_game(argv[1])
    with open(argv[2], 'rb') as f:
        runner = f.read()
    # The data goes to a multiple of STEP at or past the runner's end; a game may ask to
    # be put some steps further, over filler bytes the search has to walk past.
    at = -(-len(runner) // STEP) * STEP + STEP * g.get('extra_steps', 0)
    pad = bytes((i * 7 + 1) % 251 for i in range(at - len(runner)))
    data = game_data(g)
    if g.get('cut_end'):
        data = data[:-g['cut_end']]  # a damaged game: its last bytes are missing
    with open(argv[3], 'wb') as f:
        f.write(runner + pad + data)
    os.chmod(argv[3], 0o755)


if __name__ == '__main__':
    main(sys.argv)
