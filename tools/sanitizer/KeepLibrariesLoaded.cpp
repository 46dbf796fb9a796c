// Linked into every program of the sanitizer build, and only there.
//
// The leak checker names, at exit, the library each leaked block was allocated from. A
// library unloaded before then (the GL driver when the window system closes, the sound
// back-ends when a device closes) shows as "<unknown module>": its leaks can neither be
// told from ours nor suppressed by its name. In this build unloading therefore does
// nothing: every library stays mapped until the process ends, and
// scripts/lsan-suppressions.txt names the system libraries whose own leaks are known.
// (This definition takes the place of the C library's for the whole process.)
extern "C" int dlclose(void*) { return 0; }
