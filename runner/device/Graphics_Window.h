// The game window: its style (full screen, border, caption buttons, sizeable, stay on
// top), its client rectangle, caption, cursor and colour, and the drawing region (where in
// the client area each frame is presented, its size in region pixels and its scale). It
// keeps the view-mapping table that room drawing fills each frame and converts mouse
// positions between screen, window, region and room coordinates.
//
// Region scale: above 0 a fixed factor; 0 stretches the region over the client area;
// below 0 the largest factor that fits, keeping the aspect ratio.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Form;
struct InputMessage;
enum class SystemCursor;
}

namespace qv {

// Takes the game window over (a form made with an OpenGL window) and applies the style.
void InitGameWindow(platform::Form* form);
platform::Form* GetGameWindow();
// The number the window's events name it by, 0 without a game window.
uint32_t GetWindowId();
// Whether the game window has the keyboard focus.
bool GetWindowHasFocus();
// The game window's own messages repaint it and keep its place; other messages are
// ignored.
void HandleGameWindowMessage(const platform::InputMessage& message);

void SetWindowVisible(bool visible);
bool GetWindowVisible();
void SetWindowFullscreen(bool on);
bool GetWindowFullscreen();
void SetWindowShowBorder(bool on);
bool GetWindowShowBorder();
void SetWindowShowIcons(bool on);
bool GetWindowShowIcons();
void SetWindowSizeable(bool on);
bool GetWindowSizeable();
void SetWindowStayOnTop(bool on);
bool GetWindowStayOnTop();
void SetWindowCaption(const std::string& caption);
void GetWindowCaption(std::string& caption);
// Cursor numbers: 0 default, -1 none, other negative numbers the system cursors.
void SetWindowCursor(int32_t cursor);
int32_t GetWindowCursor();
// The shape that shows a cursor number (the arrow for numbers without a shape of their
// own).
platform::SystemCursor SystemCursorOf(int32_t cursor);
void SetWindowColor(int32_t color);
int32_t GetWindowColor();
void SetWindowPosition(int32_t x, int32_t y);
void SetWindowSize(int32_t width, int32_t height);
void SetWindowRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
void CenterWindow();
void ResetWindowToDefault();
// The style, remembered place, region, colour, cursor and view mappings back to their
// values at program start (the window stays; nothing is applied to it).
void ResetWindowState();
int32_t GetWindowX();
int32_t GetWindowY();
int32_t GetWindowWidth();
int32_t GetWindowHeight();

void SetWindowRegionSize(int32_t width, int32_t height, bool adapt);
void SetWindowRegionScale(double scale, bool adapt);
int32_t GetWindowRegionWidth();
int32_t GetWindowRegionHeight();
double GetWindowRegionScale();
void GetWindowRegionRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height);

// The mouse in screen pixels: where the automation seam put it in the client area, else
// the system's position.
void GetScreenMouse(int32_t& x, int32_t& y);
// Puts the mouse at screen position (x, y) (the automation seam's mouse too).
void SetScreenMouse(int32_t x, int32_t y);
int32_t GetWindowMouseX();
int32_t GetWindowMouseY();
void SetWindowMouse(int32_t x, int32_t y);
void SetRegionMouse(int32_t rx, int32_t ry);
int32_t GetWindowViewMouseX(int32_t view);
int32_t GetWindowViewMouseY(int32_t view);
void SetWindowViewMouse(int32_t view, double x, double y);
int32_t GetWindowViewsMouseX();
int32_t GetWindowViewsMouseY();
void SetWindowViewsMouse(double x, double y);

void RecordViewMapping(int32_t view, double xport, double yport, double wport, double hport, double xview,
                       double yview, double wview, double hview, double angle);
void ClearViewMapping(int32_t view);
void ClearViewMappings();
int32_t GetViewMappingCount();
void WindowToRegion(int32_t screenX, int32_t screenY, int32_t& rx, int32_t& ry);
void WindowToView(int32_t view, int32_t screenX, int32_t screenY, int32_t& x, int32_t& y);
void WindowToViews(int32_t screenX, int32_t screenY, int32_t& x, int32_t& y);
void MapRoomToPort(int32_t view, int32_t& px, int32_t& py, double x, double y);

}  // namespace qv
