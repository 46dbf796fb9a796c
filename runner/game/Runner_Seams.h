// The seams: where a lower layer reaches a higher one, it holds a narrow interface (a
// routine, a table of routines or an object) that a higher layer installs. InstallSeams
// installs every one of them, in this order:
//   1. the language's questions to the engine: the registry of built-in functions
//      (filled by the function library) and the resource-name resolver;
//   2. the device's question to the units that make things on it: the release of the
//      surfaces and textures that its reset and its end perform; and the model's
//      question to the device: the textures that sprites, backgrounds and fonts make of
//      their images, free and draw;
//   3. the model's answers to the language (and to the event unit), InstallModelSeams
//      (model/Model_Seams.h): the instances' resources (the sprite and path lists), the
//      names of an error's place (events, objects, time lines), the time-line moments
//      the event unit performs, the trigger names of trigger events, the input the error
//      reporter forgets, the instance world of the interpreter (the running room's
//      instances);
//   4. the engine's and windows' answers: the sound engine's samples that sounds make,
//      what the player sees of an error (the error window and log), the debugger's
//      commands (the main loop), the windows that can cover the game window (game
//      information, splash).
// The order is for the reader (lowest question first): no installer reads another
// seam, so none depends on it.
//
// The built-in variables are not a seam: they change the language itself (x, speed and
// the rest are no longer user variables), so BindLanguageToEngine adds them where game
// code is compiled (RunnerMain; the packer registers their names alone), and the tests
// of the bare language run without them.
//
// The program calls it once, before anything uses a seam (RunnerMain, the tests' main;
// the packer installs the model's answers alone); calling it again installs the same
// seams again, which is how a test that installed a stand-in of its own gives the real
// one back. docs/ARCHITECTURE.md lists the seams with the headers that declare them.
#pragma once

namespace qv {

void InstallSeams();

}  // namespace qv
