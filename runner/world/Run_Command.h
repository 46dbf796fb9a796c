// Engine commands run on behalf of the game: the room and game requests that the main
// loop acts on between steps, and the saved-game file.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

class CStream;

// ---- Room and game requests ----------------------------------------------------------
// None of these changes the room itself: they set RoomRequest, and the main loop acts
// on it after the running event phase. A later request overwrites an earlier one.

// RoomRequest := room and TransitionKind := transition; a room that does not exist is
// the fatal error "Unexisting room number: <room>" and leaves the request at -400.
void GotoRoom(int32_t room, int32_t transition);
// The room before or after the running room in the room order. In the first (last)
// room of the order this is the fatal error "Moving to previous room before the first
// room." ("Moving to next room after the last room."); a running room outside the order
// has no neighbour, so that ends in the fatal "Unexisting room number: -1".
void GotoPreviousRoom(int32_t transition);
void GotoNextRoom(int32_t transition);
// The running room again.
void RestartRoom(int32_t transition);
void EndGame();      // RoomRequest := -100
void RestartGame();  // RoomRequest := -200
// Asks the main loop to load the saved game of that name between steps (-300).
void RequestLoadGame(const std::string& name);

// ---- Saved games ---------------------------------------------------------------------
// The file: version 540, the game id, the running room's index, the transition kind,
// score, lives, health, the cursor sprite, the step counter, the automatic-draw flag,
// the global variables, every room state by room index (a presence flag, then the
// state), the last instance and tile ids. After them comes the table of the user
// variable names of the run that wrote it (a tag, a count and the names in id order),
// so that a later run, which may have numbered the names otherwise, gives every
// variable its own value; a file without the table keeps its ids as they stand.
// Last comes a checksum trailer: a tag and the CRC-32 of every byte before the CRC. A
// file whose trailer does not match is refused as damaged before anything is read from
// it; a file without the trailer is read as before.
constexpr int32_t SAVED_GAME_VERSION = 540;
constexpr int32_t SAVED_NAMES_TAG = 1540;
constexpr int32_t SAVED_CHECKSUM_TAG = 1541;

// The running room is CurrentRoom; its RoomStates entry is empty while it runs.
// The file is built in memory and written to a new file beside the old one, which then
// replaces it, so that a kill during the save leaves the previous save whole. In secure mode a name holding "\"
// or "/" is refused with the secure-mode message; a failed write reports
// "Failed to save game to file <name>". Neither is fatal.
void SaveGame(const std::string& name);
// The whole file content, as SaveGame writes it.
void WriteSavedGame(CStream& stream);

// Reads the file back and makes it the running game: the counters, the global
// variables, every room state (the running room among them), the last ids; then the
// window is fitted to the room. No room start, creation code or event runs. A missing
// file does nothing. The whole file is read and checked before anything of the running
// game changes, so a file that is refused leaves the game exactly as it was:
//   cannot be read, cut short, damaged, or without the running room's state:
//     "Failed to load game from file <name>"
//   another version (of the file or of a room state in it):
//     "Cannot load game saved with other version."
//   another game's id: "This is a save file for a different game!"
// all non-fatal. The main loop calls it for the request -300; F6 calls it at once.
void LoadGame(const std::string& name);
// The same from the file's bytes; false when refused (the message was reported).
bool ReadSavedGame(CStream& stream, const std::string& name);

// ---- Instances and collisions --------------------------------------------------------
// Searches and changes of the instances of the running room (CurrentRoom); with no room
// running every search finds nothing and every change does nothing.
//
// A designator names the instances to look at: -3 all active instances in list order,
// a value of 100000 or more the active instance with that id, any other value the
// object list of that index (the object and its descendants; empty for an index that
// names no object, so -1, -2 and -4 find nothing here: the built-ins resolve self and
// other themselves). Destroyed instances are never found; deactivated ones are not in
// the lists at all.
constexpr int32_t DESIGNATOR_ALL = -3;
constexpr int32_t DESIGNATOR_NOONE = -4;
constexpr int32_t FIRST_INSTANCE_ID = 100000;

class CInstance;

// The first instance whose shape meets the point, rectangle, ellipse (inscribed in the
// rectangle) or segment; self is skipped when notSelf is set.
CInstance* FindCollisionPoint(CInstance* self, int32_t designator, double x, double y, bool precise, bool notSelf);
CInstance* FindCollisionRectangle(CInstance* self, int32_t designator, double x1, double y1, double x2, double y2,
                                  bool precise, bool notSelf);
CInstance* FindCollisionEllipse(CInstance* self, int32_t designator, double x1, double y1, double x2, double y2,
                                bool precise, bool notSelf);
CInstance* FindCollisionLine(CInstance* self, int32_t designator, double x1, double y1, double x2, double y2,
                             bool precise, bool notSelf);
// The n-th live instance of the designator, counting from 0 (an id: itself for n = 0).
CInstance* FindNthInstance(int32_t designator, int32_t n);
// Live instances of the designator (0 or 1 for an id).
int32_t CountInstances(int32_t designator);
// The first instance holding the point, precise; whether there is one.
CInstance* FindInstanceAtPosition(int32_t designator, double x, double y);
bool IsPositionMeeting(int32_t designator, double x, double y);
// By squared distance of the position (x, y) to the point: nearest below 1e10, furthest
// above -1; a tie keeps the earlier instance. An id designator finds nothing.
CInstance* FindNearestInstance(int32_t designator, double x, double y);
CInstance* FindFurthestInstance(int32_t designator, double x, double y);
// The first instance that self would meet (precise) standing at (x, y); self is put
// back where it was. Self never meets itself.
CInstance* FindInstancePlace(CInstance* self, int32_t designator, double x, double y);
bool IsPlaceMeeting(CInstance* self, int32_t designator, double x, double y);
// Whether self at (x, y) meets no other instance (empty) or no solid one (free).
bool IsPlaceEmpty(CInstance* self, double x, double y);
bool IsPlaceFree(CInstance* self, double x, double y);
// A new instance of object at (x, y), appended with the next id, after its create event
// ran; a missing object reports "Creating instance for non-existing object: <object>"
// (not fatal) and makes none.
CInstance* CreateInstance(int32_t object, double x, double y);
// A new instance of self's object with every field and variable of self but a new id;
// with performEvent its create event runs.
CInstance* CopyInstance(CInstance* self, bool performEvent);
// The destroy event, then the destroyed flag; the room frees it at its next purge.
void DestroyInstance(CInstance* instance);
// Replaces instance by a new one of object that keeps its id and every field, with the
// object's sprite, mask, depth and flags; with performEvents the old one's destroy
// event runs first and the new one's create event last. A missing object reports
// "Asking to change into non-existing object: <object>" (not fatal) and changes nothing.
void ChangeInstance(CInstance* instance, int32_t object, bool performEvents);
// Every active instance holding the point (precise), walked over the instances there
// when it began, is destroyed or changed.
void DestroyInstancesAtPosition(double x, double y);
void ChangeInstancesAtPosition(int32_t object, bool performEvents, double x, double y);
// A missing sprite reports "Setting instance to non-existing sprite: <sprite>".
void SetInstanceSprite(CInstance* instance, int32_t sprite);

// ---- Motion of one instance ------------------------------------------------------------
// The motion commands move self (of the running room) through CInstance::SetPosition and
// its speed setters. Directions are degrees, 0 right and 90 up, y growing downwards; a
// pixel in direction d is (cos d, -sin d). The flag all makes every instance an obstacle
// instead of only the solid ones. With no instance nothing happens.

// With hsnap (vsnap) above 0, x (y) goes to the nearest multiple (halves to even).
void MoveSnap(CInstance* self, double hsnap, double vsnap);
// The grid's value nearest v for a snap above 0 (the quotient rounded in 64 bits: a
// small snap makes it large); v itself for a snap of 0 or less.
double SnapToGrid(double v, double snap);
// Whether v lies within 0.001 of the grid (always for a snap of 0 or less).
bool OnGrid(double v, double snap);
// Moving left past the left edge (or right past the right one) the instance goes round
// to the other side, by the room's size plus its sprite's scaled width; likewise
// vertically. An instance standing still is never wrapped.
void MoveWrap(CInstance* self, bool horizontal, bool vertical);
// Aims the motion at the point with the given speed.
void MoveTowardsPoint(CInstance* self, double x, double y, double speed);
// IsPlaceEmpty when all is set, else IsPlaceFree.
bool IsPlaceFreeOrEmpty(CInstance* self, bool all, double x, double y);
// Pixel by pixel in the direction while the next place is free, at most maxdist pixels
// (nearest; 1000 when maxdist is 0 or less). An instance whose place is not free does
// not move.
void MoveContact(CInstance* self, bool all, double direction, double maxdist);
// Pixel by pixel in the direction until the place is free, at most maxdist pixels as
// above. An instance whose place is free does not move.
void MoveOutside(CInstance* self, bool all, double direction, double maxdist);
// Reverses the motion against what blocks it: a blocked instance first goes back to its
// previous position. Precise: the free directions nearest to either side of the motion
// (in steps of 10 degrees) decide the new direction, the speed is kept. Otherwise the
// horizontal and vertical speeds change sign by which of the three places one step
// ahead (horizontally, vertically, diagonally) are blocked.
void MoveBounce(CInstance* self, bool precise, bool all);

// ---- Screenshots ------------------------------------------------------------------------
// The current screen image (the drawing area, or the part of it given, clipped to it)
// written to a file: a name ending in ".png" (letter case ignored) gets a PNG whose
// pixels are all opaque, any other name a Windows bitmap (BMP) whatever its extension.
// An empty name is the non-fatal error "Trying to save screen to empty image file
// name."; a failed capture or write is silent.
void SaveScreenshot(const std::string& name);
void SaveScreenshotPart(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace qv
