// Room drawing: the running room (CurrentRoom) drawn into the back buffer once per frame,
// view by view, from back to front, and the window caption with score, lives and health.
//
// The view table that mouse conversions read is the view mapping of the game window
// (RecordViewMapping / ClearViewMapping in Graphics_Window.h): UpdateViews fills it
// every frame, from the views as they stand after following their instances, and it
// serves every mouse conversion until the next frame. With views off every mapping is
// cleared and mouse positions are region positions.
//
// Drawing depths (the z of SetDrawDepth, which matters only in 3D mode): background
// layers 12000, tiles, instances and particle systems their own depth but at most
// 11000, foreground layers -12000, the cursor sprite -13000.
//
// CurrentView holds the view being drawn while draw events run, and is 0 otherwise.
// GUI thread only; draw events of instances run inside DrawRoom.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

class CRoom;

// The frame: UpdateViews, the depth sorts of the room's instance list (in place, so
// later steps follow the sorted order) and tile list, every visible view (or the whole
// room with views off), then the caption. The main loop calls it after each step, then
// presents with EndFrame. Nothing without a current room.
void DrawRoom();

// Moves the visible views after the instances they follow (borders, room edges, speed
// limits) and records the view mappings. With views off the mappings are cleared and
// nothing moves.
void UpdateViews();

// Draws what lies in the room rectangle (left, top, right, bottom) into the current
// viewport under the current projection: background colour, background layers, tiles,
// instances (draw events, else the sprite) and particle systems merged by depth, then
// the foreground layers and the cursor sprite.
void DrawView(int32_t left, int32_t top, int32_t right, int32_t bottom);

// Sizes the drawing region, the window and the drawing area to the room: the union of
// the visible view ports (at least 8 x 8) with views on, the room size with views off,
// at most the display size. Nothing when the region already has that size. Called at
// room start before the room is first drawn.
void FitWindowToRoom();

// The caption DrawRoom gives the window for room: its caption, then the score (when
// shown and set or above 0), lives and health (rounded) with their captions.
std::string RoomCaption(const CRoom& room);

}  // namespace qv
