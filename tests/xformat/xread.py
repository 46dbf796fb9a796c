#!/usr/bin/env python3
"""An independent reader of the game data, the counterpart of xwrite.py.

    python3 xread.py GAME... [--dump]

Finds the game data in a packed runner, undoes the body's scrambling and reads every
section to its end, strictly: every version is checked, every compressed block must be
read to its last byte, and the body must end exactly after the room order. It prints
"ok" and a summary (with --dump every field read), or what it found wrong and where, and
exits with 1. Used to check games that tools/qvpack packed without sharing its code.
Standard library only.
"""
import struct
import sys
import zlib

MAGIC = 1234321
STEP = 10000


class Bad(Exception):
    pass


class In:
    def __init__(self, data, where):
        self.data = bytes(data)
        self.pos = 0
        self.where = where

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise Bad('%s: %d bytes wanted at %d of %d' % (self.where, n, self.pos, len(self.data)))
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def int(self):
        return struct.unpack('<i', self.take(4))[0]

    def real(self):
        return struct.unpack('<d', self.take(8))[0]

    def bool(self):
        return self.int() > 0

    def string(self):
        n = self.int()
        return self.take(n).decode('latin-1') if n > 0 else ''

    def raw(self):
        n = self.int()
        return self.take(n) if n > 0 else b''

    def block(self, where):
        n = self.int()
        data = zlib.decompress(self.take(n)) if n > 0 else b''
        return In(data, self.where + '/' + where)

    def version(self, *accepted):
        v = self.int()
        if v not in accepted:
            raise Bad('%s: version %d at %d, expected %s' % (self.where, v, self.pos - 4, accepted))
        return v

    def count(self, each=4):
        """A count that the rest of the stream must be able to hold."""
        n = self.int()
        if n < 0 or n * each > len(self.data) - self.pos:
            raise Bad('%s: count %d at %d does not fit' % (self.where, n, self.pos - 4))
        return n

    def done(self):
        if self.pos != len(self.data):
            raise Bad('%s: %d bytes left unread' % (self.where, len(self.data) - self.pos))


def picture(s):
    if not s.bool():
        return None
    b = s.block('picture')
    data = b.data
    if data[:2] != b'BM':
        raise Bad('%s: a picture that is not a BMP file' % s.where)
    return struct.unpack('<ii', data[18:26])  # width, height


def settings(s):
    s.version(800)
    b = s.block('settings')
    names = ['StartFullScreen', 'InterpolatePixels', 'HideWindowBorder', 'ShowMouseCursor',
             '#ScalingPercent', 'WindowSizeable', 'WindowStayOnTop', '#OutsideColor',
             'ChangeDisplayMode', '#ColorDepthCode', '#ResolutionCode', '#FrequencyCode',
             'HideCaptionButtons', 'VerticalSync', 'BlockScreenSaver', 'F4TogglesFullScreen',
             'F1ShowsGameInfo', 'EscEndsGame', 'F5F6SaveLoad', 'F9Screenshot', 'CloseActsAsEsc',
             '#PriorityCode', 'FreezeWhenInactive', 'ShowLoadingBar', 'LoadingImage',
             'LoadingTransparent', '#LoadingAlpha', 'StretchLoadingBar', 'DisplayErrors',
             'WriteErrorLog', 'AbortOnAllErrors', 'UnsetVariablesAsZero']
    out = {}
    for n in names:
        if n == 'LoadingImage':
            out[n] = picture(b)
        elif n.startswith('#'):
            out[n[1:]] = b.int()
        else:
            out[n] = b.bool()
        if n == 'ShowLoadingBar' and out[n]:
            out['LoadingBarBackImage'] = picture(b)
            out['LoadingBarFrontImage'] = picture(b)
    b.done()
    return out


def image(s):
    s.version(800)
    w, h = s.int(), s.int()
    if w * h >= 1:
        data = s.raw()
        if len(data) < w * h * 4:
            raise Bad('%s: %dx%d image with %d bytes' % (s.where, w, h, len(data)))
    return (w, h)


def mask(s):
    s.version(800)
    w, h = s.int(), s.int()
    left, right, bottom, top = s.int(), s.int(), s.int(), s.int()
    for _ in range(max(w, 0) * max(h, 0)):
        s.int()
    return dict(size=(w, h), box=(left, top, right, bottom))


def sprite(s):
    s.version(800)
    xo, yo = s.int(), s.int()
    n = s.count()
    images = [image(s) for _ in range(n)]
    separate = s.bool()
    masks = [mask(s) for _ in range(n if separate else min(n, 1))]
    return dict(origin=(xo, yo), images=images, separate=separate, masks=masks)


def background(s):
    s.version(710)
    return dict(image=image(s))


def sound(s):
    s.version(800)
    r = dict(kind=s.int(), type=s.string(), file=s.string())
    if s.bool():
        r['bytes'] = len(s.raw())
    r.update(effects=s.int(), volume=s.real(), pan=s.real(), preload=s.bool())
    return r


def path(s):
    s.version(530)
    r = dict(kind=s.int(), closed=s.bool(), precision=s.int())
    r['points'] = [(s.real(), s.real(), s.real()) for _ in range(s.count(24))]
    return r


def script(s):
    s.version(800)
    return dict(source=s.string())


def font(s):
    s.version(800)
    r = dict(font=s.string(), size=s.int(), bold=s.bool(), italic=s.bool(), first=s.int(),
             last=s.int())
    r['glyphs'] = {c: tuple(s.int() for _ in range(6)) for c in range(256)}
    w, h = s.int(), s.int()
    atlas = s.raw()
    if w > 0 and h > 0 and len(atlas) < w * h:
        raise Bad('%s: atlas %dx%d with %d bytes' % (s.where, w, h, len(atlas)))
    r['atlas'] = (w, h)
    return r


def action(s):
    s.version(440)
    a = dict(lib=s.int(), id=s.int(), kind=s.int(), may_relative=s.bool(),
             question=s.bool(), applies=s.bool(), exec=s.int(), function=s.string(),
             code=s.string(), argc=s.int())
    a['kinds'] = [s.int() for _ in range(s.count())]
    a['applies_to'] = s.int()
    a['relative'] = s.bool()
    a['texts'] = [s.string() for _ in range(s.count())]
    a['negate'] = s.bool()
    if not 0 <= a['argc'] <= 8 or len(a['kinds']) > 8 or len(a['texts']) > 8:
        raise Bad('%s: action with %d arguments, %d kinds, %d texts'
                  % (s.where, a['argc'], len(a['kinds']), len(a['texts'])))
    return a


def event(s):
    s.version(400)
    return [action(s) for _ in range(s.count())]


def timeline(s):
    s.version(500)
    return [(s.int(), event(s)) for _ in range(s.count())]


def obj(s):
    s.version(430)
    o = dict(sprite=s.int(), solid=s.bool(), visible=s.bool(), depth=s.int(),
             persistent=s.bool(), parent=s.int(), mask=s.int())
    last = s.int()
    if last > 11:
        raise Bad('%s: last event type %d' % (s.where, last))
    events = {}
    for t in range(last + 1):
        while True:
            n = s.int()
            if n < 0:
                break
            events[(t, n)] = event(s)
    o['events'] = events
    return o


def room(s):
    s.version(541)
    r = dict(caption=s.string(), width=s.int(), height=s.int(), speed=s.int(),
             persistent=s.bool(), color=s.int(), showcolor=s.bool(), code=s.string())
    if s.int() != 8:
        raise Bad('%s: not 8 background layers' % s.where)
    r['layers'] = [dict(visible=s.bool(), foreground=s.bool(), index=s.int(), x=s.int(),
                        y=s.int(), htiled=s.bool(), vtiled=s.bool(), hspeed=s.int(),
                        vspeed=s.int(), stretch=s.bool()) for _ in range(8)]
    r['views_enabled'] = s.bool()
    if s.int() != 8:
        raise Bad('%s: not 8 views' % s.where)
    keys = ('xview', 'yview', 'wview', 'hview', 'xport', 'yport', 'wport', 'hport',
            'hborder', 'vborder', 'hspeed', 'vspeed', 'object')
    r['views'] = []
    for _ in range(8):
        v = dict(visible=s.bool())
        v.update((k, s.int()) for k in keys)
        r['views'].append(v)
    r['instances'] = [dict(x=s.int(), y=s.int(), object=s.int(), id=s.int(), code=s.string())
                      for _ in range(s.count(20))]
    keys = ('x', 'y', 'background', 'left', 'top', 'width', 'height', 'depth', 'id')
    r['tiles'] = [dict((k, s.int()) for k in keys) for _ in range(s.count(36))]
    return r


def resource_list(s, name, body, version=800):
    s.version(version)
    items = []
    for i in range(s.count()):
        b = s.block('%s %d' % (name, i))
        if b.bool():
            item = dict(name=b.string())
            item.update(body(b))
            items.append(item)
        else:
            items.append(None)
        b.done()
    return items


def trigger(s):
    s.version(800)
    return dict(name=s.string(), condition=s.string(), moment=s.int(), constant=s.string())


def data_file(s):
    s.version(800)
    f = dict(name=s.string(), source=s.string(), available=s.bool(), size=s.int(),
             stored=s.bool())
    if f['available'] and f['stored']:
        f['bytes'] = len(s.raw())
    f.update(mode=s.int(), folder=s.string(), overwrite=s.bool(), free=s.bool(),
             remove=s.bool())
    return f


def unscramble(s):
    n, m = s.int(), s.int()
    s.take(4 * n) if n > 0 else None
    table = s.take(256)
    s.take(4 * m) if m > 0 else None
    inverse = [0] * 256
    for i in range(256):
        inverse[table[i]] = i
    if sorted(table) != list(range(256)):
        raise Bad('the substitution table is not a permutation')
    size = s.int()
    b = bytearray(s.take(size))
    for i in range(size - 1, 0, -1):
        b[i] = (inverse[b[i]] - b[i - 1] - i) % 256
    for i in range(size - 1, -1, -1):
        j = max(i - table[i % 256], 0)
        b[i], b[j] = b[j], b[i]
    return In(b, 'body')


def extension_table(seed):
    """The inverse byte table of the extension-package scrambling (divisor 250, offset 6,
    modulus 254, 10000 passes: the constants the package tool documents)."""
    m = abs(seed) % 250 * (1 if seed >= 0 else -1) + 6
    a = int(seed / 250)
    m += 256 if m < 0 else 0
    a += 256 if a < 0 else 0
    f = list(range(256))
    for p in range(1, 10001):
        j = (p * m + a) % 254 + 1
        if not 1 <= j <= 254:
            raise Bad('extension packages: invalid seed %d' % seed)
        f[j], f[j + 1] = f[j + 1], f[j]
    g = [0] * 256
    for i in range(1, 256):
        g[f[i]] = i
    return g


def extension_package(b, index):
    b.where = 'extension package %d' % index
    b.version(700)
    p = dict(name=b.string(), folder=b.string(), files=[])
    for _ in range(b.count(28)):
        b.version(700)
        f = dict(name=b.string(), kind=b.int(), init=b.string(), final=b.string(), functions=[], constants=[])
        for _ in range(b.count(24)):
            b.version(700)
            f['functions'].append(dict(name=b.string(), external=b.string(), call_type=b.int(), id=b.int(),
                                       arguments=b.int(), types=[b.int() for _ in range(17)], result=b.int()))
        for _ in range(b.count(12)):
            b.version(700)
            f['constants'].append((b.string(), b.string()))
        if f['kind'] not in (1, 2, 3, 4):
            raise Bad('%s: file kind %d' % (b.where, f['kind']))
        p['files'].append(f)
    content = bytearray(b.raw())
    c = In(b'', b.where + '/content')
    if len(content) >= 4:
        seed = struct.unpack('<i', content[:4])[0]
        g = extension_table(seed)
        # The stored bytes are scrambled from the second byte after the seed on.
        for i in range(5, len(content)):
            content[i] = g[content[i]]
        c = In(bytes(content[4:]), b.where + '/content')
    for f in p['files']:
        if f['kind'] != 3:
            f['size'] = len(c.block(f['name']).data)
    c.done()
    return p


def locate(f):
    """The offset of the game data: the first multiple of STEP holding the magic number."""
    size = f.seek(0, 2)
    at = 0
    while at + 4 <= size:
        f.seek(at)
        if struct.unpack('<i', f.read(4))[0] == MAGIC:
            return at
        at += STEP
    raise Bad('no game data found')


def read_game(f):
    at = locate(f)
    f.seek(at)
    data = f.read()
    s = In(data[4:], 'header')
    s.version(800)
    g = dict(offset=at, debug=s.bool(), settings=settings(s), library_name=s.string())
    g['library'] = len(s.block('library').data)
    b = unscramble(s)
    s.done()
    for _ in range(b.count()):
        b.int()
    g['reserved'] = b.bool()
    g['id'] = b.int()
    g['guid'] = b.take(16).hex()
    b.where = 'extension packages'
    b.version(700)
    g['extensions'] = [extension_package(b, i) for i in range(b.count(20))]
    b.where = 'triggers'
    b.version(800)
    g['triggers'] = []
    for i in range(b.count()):
        t = b.block('trigger %d' % i)
        g['triggers'].append(trigger(t) if t.bool() else None)
        t.done()
    b.where = 'constants'
    b.version(800)
    g['constants'] = [(b.string(), b.string()) for _ in range(b.count(8))]
    b.where = 'body'
    g['sounds'] = resource_list(b, 'sound', sound)
    g['sprites'] = resource_list(b, 'sprite', sprite)
    g['backgrounds'] = resource_list(b, 'background', background)
    g['paths'] = resource_list(b, 'path', path)
    g['scripts'] = resource_list(b, 'script', script)
    g['fonts'] = resource_list(b, 'font', font)
    g['timelines'] = resource_list(b, 'time line', timeline)
    g['objects'] = resource_list(b, 'object', obj)
    g['rooms'] = resource_list(b, 'room', room)
    g['last_instance_id'], g['last_tile_id'] = b.int(), b.int()
    b.where = 'included files'
    b.version(800)
    g['files'] = []
    for i in range(b.count()):
        f = b.block('file %d' % i)
        g['files'].append(data_file(f))
        f.done()
    b.where = 'game information'
    b.version(800)
    info = b.block('info')
    g['info'] = dict(color=info.int(), in_main_window=info.bool(), caption=info.string(),
                     left=info.int(), top=info.int(), width=info.int(), height=info.int(),
                     border=info.bool(), sizeable=info.bool(), on_top=info.bool(),
                     pause=info.bool(), text=len(info.raw()))
    info.done()
    b.where = 'library init code'
    b.version(500)
    g['init_code'] = [b.string() for _ in range(b.count())]
    b.where = 'room order'
    b.version(700)
    g['room_order'] = [b.int() for _ in range(b.count())]
    b.done()
    return g


def read_one(name, dump):
    """Reads one game and prints its line; False when it is bad."""
    try:
        with open(name, 'rb') as f:
            g = read_game(f)
    except (Bad, zlib.error) as e:
        print('bad: %s: %s' % (name, e))
        return False
    if dump:
        for k, v in g.items():
            print('%s: %r' % (k, v))
    counts = ' '.join('%s %d' % (k, len(g[k])) for k in (
        'triggers', 'constants', 'sounds', 'sprites', 'backgrounds', 'paths', 'scripts',
        'fonts', 'timelines', 'objects', 'rooms', 'files', 'init_code', 'room_order'))
    print('ok: %s' % counts)
    return True


def main(argv):
    # Several games in one run: starting the interpreter once per game costs more than
    # reading it.
    games = [a for a in argv[1:] if a != '--dump']
    if not games:
        raise SystemExit('usage: xread.py GAME... [--dump]')
    bad = [g for g in games if not read_one(g, '--dump' in argv)]
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
