/*
 * Checks shortcut matching against a table of key and modifier states, then takes a form through
 * show, redraw and hide while counting calls to its face callback.
 */
#include "platform/ui/ToolForm.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

// A modifier held but not named defeats the match just as a missing one does: "Delete" with Ctrl
// down is expected to be false.
TEST(ToolFormShortcuts, MatchTheKeyAndExactlyTheModifiersNamed) {
  struct Case {
    const char* shortcut;
    int key;
    bool ctrl, alt, shift;
    bool matches;
  } cases[] = {
      {"Ctrl+Alt+R", SDLK_r, true, true, false, true},
      {"Ctrl+Alt+R", SDLK_r, true, false, false, false},  // Ctrl+R is not Ctrl+Alt+R
      {"Ctrl+A", SDLK_a, true, false, false, true},
      {"Ctrl+A", SDLK_a, true, true, false, false},
      {"Ctrl+A", SDLK_b, true, false, false, false},
      {"Delete", SDLK_DELETE, false, false, false, true},
      {"Delete", SDLK_DELETE, true, false, false, false},
      {"Alt+F4", SDLK_F4, false, true, false, true},
      {"Alt+F4", SDLK_F5, false, true, false, false},
      {"", SDLK_a, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortcutMatches(c.shortcut, c.key, c.ctrl, c.alt, c.shift), c.matches) << c.shortcut;
  }
}

TEST(ToolForm, HeadlessItIsShownWithoutAWindowAndDrawsNothing) {
  // Declared before the form, whose callback holds it by reference.
  int faces = 0;
  ToolForm form(RToolWindowPlace{}, [&] {
    ++faces;
    return RToolFace{};
  }, RToolHandlers{});
  form.Show();
  EXPECT_TRUE(form.Visible());
  // Asked for while the form is visible, so hiding cannot explain the zero count.
  form.Redraw();
  EXPECT_EQ(faces, 0);
  form.Hide();
  EXPECT_FALSE(form.Visible());
}

}  // namespace
}  // namespace platform
