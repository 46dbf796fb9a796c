#!/usr/bin/env python3
"""Gives the primary output of a virtual X server more modes and reads its current one,
through libXrandr (ctypes, no headers needed).

A mode added by a client lives only as long as that client's connection, so this runs as
a helper process beside the test: it reads commands on standard input and answers each on
one line of standard output:

    add WIDTH HEIGHT HZ   adds a mode of that size refreshed HZ times a second -> "ok"
    query                 -> "WIDTH HEIGHT HZ SCREEN_WIDTH SCREEN_HEIGHT" of the output's
                             CRTC and of the root window (HZ 0 for a mode with no clock)

It ends, and its modes go, when its standard input closes. DISPLAY names the server."""
import ctypes
import ctypes.util
import sys

xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xrandr = ctypes.CDLL(ctypes.util.find_library("Xrandr") or "libXrandr.so.2")
XID = ctypes.c_ulong


class ModeInfo(ctypes.Structure):
    _fields_ = [("id", XID), ("width", ctypes.c_uint), ("height", ctypes.c_uint), ("dotClock", ctypes.c_ulong),
                ("hSyncStart", ctypes.c_uint), ("hSyncEnd", ctypes.c_uint), ("hTotal", ctypes.c_uint),
                ("hSkew", ctypes.c_uint), ("vSyncStart", ctypes.c_uint), ("vSyncEnd", ctypes.c_uint),
                ("vTotal", ctypes.c_uint), ("name", ctypes.c_char_p), ("nameLength", ctypes.c_uint),
                ("modeFlags", ctypes.c_ulong)]


class ScreenResources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("configTimestamp", ctypes.c_ulong), ("ncrtc", ctypes.c_int),
                ("crtcs", ctypes.POINTER(XID)), ("noutput", ctypes.c_int), ("outputs", ctypes.POINTER(XID)),
                ("nmode", ctypes.c_int), ("modes", ctypes.POINTER(ModeInfo))]


class OutputInfo(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("crtc", XID)]  # the fields read here come first


class CrtcInfo(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_uint), ("height", ctypes.c_uint), ("mode", XID)]


xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = XID
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XGetGeometry.argtypes = [ctypes.c_void_p, XID, ctypes.POINTER(XID)] + [ctypes.POINTER(ctypes.c_int)] * 2 + \
    [ctypes.POINTER(ctypes.c_uint)] * 4
xrandr.XRRGetScreenResourcesCurrent.restype = ctypes.POINTER(ScreenResources)
xrandr.XRRGetScreenResourcesCurrent.argtypes = [ctypes.c_void_p, XID]
xrandr.XRRFreeScreenResources.argtypes = [ctypes.POINTER(ScreenResources)]
xrandr.XRRGetOutputPrimary.restype = XID
xrandr.XRRGetOutputPrimary.argtypes = [ctypes.c_void_p, XID]
xrandr.XRRGetOutputInfo.restype = ctypes.POINTER(OutputInfo)
xrandr.XRRGetOutputInfo.argtypes = [ctypes.c_void_p, ctypes.POINTER(ScreenResources), XID]
xrandr.XRRFreeOutputInfo.argtypes = [ctypes.POINTER(OutputInfo)]
xrandr.XRRGetCrtcInfo.restype = ctypes.POINTER(CrtcInfo)
xrandr.XRRGetCrtcInfo.argtypes = [ctypes.c_void_p, ctypes.POINTER(ScreenResources), XID]
xrandr.XRRFreeCrtcInfo.argtypes = [ctypes.POINTER(CrtcInfo)]
xrandr.XRRCreateMode.restype = XID
xrandr.XRRCreateMode.argtypes = [ctypes.c_void_p, XID, ctypes.POINTER(ModeInfo)]
xrandr.XRRAddOutputMode.argtypes = [ctypes.c_void_p, XID, XID]


def main():
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the X display")
    root = xlib.XDefaultRootWindow(display)

    def primary(res):
        output = xrandr.XRRGetOutputPrimary(display, root)
        return output if output else res.contents.outputs[0]

    for line in sys.stdin:
        words = line.split()
        res = xrandr.XRRGetScreenResourcesCurrent(display, root)
        if words and words[0] == "add":
            width, height, hz = (int(w) for w in words[1:4])
            h_total, v_total = width + 160, height + 30
            name = b"%dx%d_%d" % (width, height, hz)
            info = ModeInfo(0, width, height, hz * h_total * v_total, width + 16, width + 96, h_total, 0,
                            height + 3, height + 7, v_total, name, len(name), 0)
            mode = xrandr.XRRCreateMode(display, root, ctypes.byref(info))
            xrandr.XRRAddOutputMode(display, primary(res), mode)
            xlib.XSync(display, 0)
            print("ok", flush=True)
        elif words and words[0] == "query":
            out = xrandr.XRRGetOutputInfo(display, res, primary(res))
            crtc = xrandr.XRRGetCrtcInfo(display, res, out.contents.crtc)
            c = crtc.contents
            hz = 0
            for i in range(res.contents.nmode):
                m = res.contents.modes[i]
                if m.id == c.mode and m.hTotal and m.vTotal:
                    hz = round(m.dotClock / (m.hTotal * m.vTotal))
            ignored, pos = XID(), ctypes.c_int()
            sw, sh, other = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
            xlib.XGetGeometry(display, root, ctypes.byref(ignored), ctypes.byref(pos), ctypes.byref(pos),
                              ctypes.byref(sw), ctypes.byref(sh), ctypes.byref(other), ctypes.byref(other))
            print(c.width, c.height, hz, sw.value, sh.value, flush=True)
            xrandr.XRRFreeCrtcInfo(crtc)
            xrandr.XRRFreeOutputInfo(out)
        else:
            print("unknown command", flush=True)
        xrandr.XRRFreeScreenResources(res)


if __name__ == "__main__":
    main()
