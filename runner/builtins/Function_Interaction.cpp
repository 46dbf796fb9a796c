// Splashes and game information, keyboard, mouse and joysticks, high scores, messages and menus.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_Interaction.h"

#include <cstdint>

#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// name, handler, argument count (-1: any number). The order fixes the ids 564 to 660.
constexpr BuiltinTableEntry kInteractionFunctions[] = {
    // Splash and game information
    {"splash_set_caption", NotAvailable<"splash_set_caption">, 1},
    {"splash_set_fullscreen", NotAvailable<"splash_set_fullscreen">, 1},
    {"splash_set_main", NotAvailable<"splash_set_main">, 1},
    {"splash_set_scale", NotAvailable<"splash_set_scale">, 1},
    {"splash_set_cursor", NotAvailable<"splash_set_cursor">, 1},
    {"splash_set_color", NotAvailable<"splash_set_color">, 1},
    {"splash_set_border", NotAvailable<"splash_set_border">, 1},
    {"splash_set_size", NotAvailable<"splash_set_size">, 2},
    {"splash_set_position", NotAvailable<"splash_set_position">, 2},
    {"splash_set_adapt", NotAvailable<"splash_set_adapt">, 1},
    {"splash_set_top", NotAvailable<"splash_set_top">, 1},
    {"splash_set_interrupt", NotAvailable<"splash_set_interrupt">, 1},
    {"splash_set_stop_key", NotAvailable<"splash_set_stop_key">, 1},
    {"splash_set_stop_mouse", NotAvailable<"splash_set_stop_mouse">, 1},
    {"splash_set_close_button", NotAvailable<"splash_set_close_button">, 1},
    {"splash_show_video", NotAvailable<"splash_show_video">, 2},
    {"splash_show_image", NotAvailable<"splash_show_image">, 2},
    {"splash_show_text", NotAvailable<"splash_show_text">, 2},
    {"splash_show_web", NotAvailable<"splash_show_web">, 2},
    {"show_image", NotAvailable<"show_image">, 3},
    {"show_video", NotAvailable<"show_video">, 3},
    {"show_text", NotAvailable<"show_text">, 4},
    {"show_info", NotAvailable<"show_info">, 0},
    {"load_info", NotAvailable<"load_info">, 1},

    // Keyboard
    {"keyboard_check", NotAvailable<"keyboard_check">, 1},
    {"keyboard_check_pressed", NotAvailable<"keyboard_check_pressed">, 1},
    {"keyboard_check_released", NotAvailable<"keyboard_check_released">, 1},
    {"keyboard_check_direct", NotAvailable<"keyboard_check_direct">, 1},
    {"keyboard_get_numlock", NotAvailable<"keyboard_get_numlock">, 0},
    {"keyboard_set_numlock", NotAvailable<"keyboard_set_numlock">, 1},
    {"keyboard_key_press", NotAvailable<"keyboard_key_press">, 1},
    {"keyboard_key_release", NotAvailable<"keyboard_key_release">, 1},
    {"keyboard_set_map", NotAvailable<"keyboard_set_map">, 2},
    {"keyboard_get_map", NotAvailable<"keyboard_get_map">, 1},
    {"keyboard_unset_map", NotAvailable<"keyboard_unset_map">, 0},
    {"keyboard_clear", NotAvailable<"keyboard_clear">, 1},
    {"keyboard_wait", NotAvailable<"keyboard_wait">, 0},

    // Mouse
    {"mouse_check_button", NotAvailable<"mouse_check_button">, 1},
    {"mouse_check_button_pressed", NotAvailable<"mouse_check_button_pressed">, 1},
    {"mouse_check_button_released", NotAvailable<"mouse_check_button_released">, 1},
    {"mouse_wheel_up", NotAvailable<"mouse_wheel_up">, 0},
    {"mouse_wheel_down", NotAvailable<"mouse_wheel_down">, 0},
    {"mouse_clear", NotAvailable<"mouse_clear">, 1},
    {"mouse_wait", NotAvailable<"mouse_wait">, 0},

    // Input state
    {"io_clear", NotAvailable<"io_clear">, 0},
    {"io_handle", NotAvailable<"io_handle">, 0},

    // Joysticks
    {"joystick_exists", NotAvailable<"joystick_exists">, 1},
    {"joystick_name", NotAvailable<"joystick_name">, 1},
    {"joystick_axes", NotAvailable<"joystick_axes">, 1},
    {"joystick_buttons", NotAvailable<"joystick_buttons">, 1},
    {"joystick_has_pov", NotAvailable<"joystick_has_pov">, 1},
    {"joystick_direction", NotAvailable<"joystick_direction">, 1},
    {"joystick_check_button", NotAvailable<"joystick_check_button">, 2},
    {"joystick_xpos", NotAvailable<"joystick_xpos">, 1},
    {"joystick_ypos", NotAvailable<"joystick_ypos">, 1},
    {"joystick_zpos", NotAvailable<"joystick_zpos">, 1},
    {"joystick_rpos", NotAvailable<"joystick_rpos">, 1},
    {"joystick_upos", NotAvailable<"joystick_upos">, 1},
    {"joystick_vpos", NotAvailable<"joystick_vpos">, 1},
    {"joystick_pov", NotAvailable<"joystick_pov">, 1},

    // High scores
    {"highscore_show", NotAvailable<"highscore_show">, 1},
    {"highscore_show_ext", NotAvailable<"highscore_show_ext">, 7},
    {"highscore_set_background", NotAvailable<"highscore_set_background">, 1},
    {"highscore_set_border", NotAvailable<"highscore_set_border">, 1},
    {"highscore_set_font", NotAvailable<"highscore_set_font">, 3},
    {"highscore_set_strings", NotAvailable<"highscore_set_strings">, 3},
    {"highscore_set_colors", NotAvailable<"highscore_set_colors">, 3},
    {"highscore_clear", NotAvailable<"highscore_clear">, 0},
    {"highscore_add", NotAvailable<"highscore_add">, 2},
    {"highscore_add_current", NotAvailable<"highscore_add_current">, 0},
    {"highscore_value", NotAvailable<"highscore_value">, 1},
    {"highscore_name", NotAvailable<"highscore_name">, 1},
    {"draw_highscore", NotAvailable<"draw_highscore">, 4},

    // Messages, questions, input and menus
    {"show_message", NotAvailable<"show_message">, 1},
    {"show_question", NotAvailable<"show_question">, 1},
    {"show_message_ext", NotAvailable<"show_message_ext">, 4},
    {"show_error", NotAvailable<"show_error">, 2},
    {"message_background", NotAvailable<"message_background">, 1},
    {"message_button", NotAvailable<"message_button">, 1},
    {"message_alpha", NotAvailable<"message_alpha">, 1},
    {"message_text_font", NotAvailable<"message_text_font">, 4},
    {"message_button_font", NotAvailable<"message_button_font">, 4},
    {"message_input_font", NotAvailable<"message_input_font">, 4},
    {"message_mouse_color", NotAvailable<"message_mouse_color">, 1},
    {"message_input_color", NotAvailable<"message_input_color">, 1},
    {"message_position", NotAvailable<"message_position">, 2},
    {"message_size", NotAvailable<"message_size">, 2},
    {"message_caption", NotAvailable<"message_caption">, 2},
    {"show_menu", NotAvailable<"show_menu">, 2},
    {"show_menu_pos", NotAvailable<"show_menu_pos">, 4},
    {"get_integer", NotAvailable<"get_integer">, 2},
    {"get_string", NotAvailable<"get_string">, 2},
    {"get_color", NotAvailable<"get_color">, 1},
    {"get_open_filename", NotAvailable<"get_open_filename">, 2},
    {"get_save_filename", NotAvailable<"get_save_filename">, 2},
    {"get_directory", NotAvailable<"get_directory">, 1},
    {"get_directory_alt", NotAvailable<"get_directory_alt">, 2},
};

}  // namespace

void RegisterInteractionFunctions() {
  RegisterBuiltinTable(kInteractionFunctions);
}

}  // namespace qv
