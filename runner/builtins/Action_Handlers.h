// The handlers of the action library's families, declared for the library's one
// registration table (Function_Action). Each family's unit holds its handlers; they act
// on self, the instance that the action runner chose, and read ArgumentRelative where
// their actions may be relative.
#pragma once

#include "runner/builtins/Builtin_Handler.h"

namespace qv::actions {

// (x, y) moved by self's position while the running action is relative.
void RelativePlace(const CInstance* self, double& x, double& y);

// ---- Motion and paths (Action_Motion)
QV_BUILTIN(action_move);
QV_BUILTIN(action_set_motion);
QV_BUILTIN(action_set_hspeed);
QV_BUILTIN(action_set_vspeed);
QV_BUILTIN(action_set_gravity);
QV_BUILTIN(action_set_friction);
QV_BUILTIN(action_move_point);
QV_BUILTIN(action_move_to);
QV_BUILTIN(action_move_start);
QV_BUILTIN(action_move_random);
QV_BUILTIN(action_snap);
QV_BUILTIN(action_wrap);
QV_BUILTIN(action_reverse_xdir);
QV_BUILTIN(action_reverse_ydir);
QV_BUILTIN(action_move_contact);
QV_BUILTIN(action_bounce);
QV_BUILTIN(action_path);
QV_BUILTIN(action_path_end);
QV_BUILTIN(action_path_position);
QV_BUILTIN(action_path_speed);
QV_BUILTIN(action_linear_step);
QV_BUILTIN(action_potential_step);

// ---- Instances, objects and sprites (Action_Instance)
QV_BUILTIN(action_kill_object);
QV_BUILTIN(action_create_object);
QV_BUILTIN(action_create_object_motion);
QV_BUILTIN(action_create_object_random);
QV_BUILTIN(action_change_object);
QV_BUILTIN(action_kill_position);
QV_BUILTIN(action_set_sprite);
QV_BUILTIN(action_sprite_set);
QV_BUILTIN(action_sprite_transform);
QV_BUILTIN(action_sprite_color);

// ---- Rooms, timing, time lines and the game (Action_Game)
QV_BUILTIN(action_another_room);
QV_BUILTIN(action_current_room);
QV_BUILTIN(action_previous_room);
QV_BUILTIN(action_next_room);
QV_BUILTIN(action_if_previous_room);
QV_BUILTIN(action_if_next_room);
QV_BUILTIN(action_set_alarm);
QV_BUILTIN(action_sleep);
QV_BUILTIN(action_set_timeline);
QV_BUILTIN(action_timeline_set);
QV_BUILTIN(action_timeline_start);
QV_BUILTIN(action_timeline_pause);
QV_BUILTIN(action_timeline_stop);
QV_BUILTIN(action_set_timeline_position);
QV_BUILTIN(action_set_timeline_speed);
QV_BUILTIN(action_end_game);
QV_BUILTIN(action_restart_game);
QV_BUILTIN(action_save_game);
QV_BUILTIN(action_load_game);
QV_BUILTIN(action_replace_sprite);
QV_BUILTIN(action_replace_background);

// ---- Questions, scripts and variables (Action_Control)
QV_BUILTIN(action_if_empty);
QV_BUILTIN(action_if_collision);
QV_BUILTIN(action_if);
QV_BUILTIN(action_if_number);
QV_BUILTIN(action_if_object);
QV_BUILTIN(action_if_dice);
QV_BUILTIN(action_if_mouse);
QV_BUILTIN(action_if_aligned);
QV_BUILTIN(action_if_variable);
QV_BUILTIN(action_execute_script);
QV_BUILTIN(action_inherited);

// ---- Score, lives, health, caption and drawing (Action_Draw)
QV_BUILTIN(action_set_score);
QV_BUILTIN(action_if_score);
QV_BUILTIN(action_draw_score);
QV_BUILTIN(action_set_life);
QV_BUILTIN(action_if_life);
QV_BUILTIN(action_draw_life);
QV_BUILTIN(action_draw_life_images);
QV_BUILTIN(action_set_health);
QV_BUILTIN(action_if_health);
QV_BUILTIN(action_draw_health);
QV_BUILTIN(action_set_caption);
QV_BUILTIN(action_draw_variable);
QV_BUILTIN(action_draw_sprite);
QV_BUILTIN(action_draw_background);
QV_BUILTIN(action_draw_text);
QV_BUILTIN(action_draw_text_transformed);
QV_BUILTIN(action_draw_rectangle);
QV_BUILTIN(action_draw_gradient_hor);
QV_BUILTIN(action_draw_gradient_vert);
QV_BUILTIN(action_draw_ellipse);
QV_BUILTIN(action_draw_ellipse_gradient);
QV_BUILTIN(action_draw_line);
QV_BUILTIN(action_draw_arrow);
QV_BUILTIN(action_color);
QV_BUILTIN(action_font);

// ---- CD, cursor, web page, window and screenshots (Action_Other)
QV_BUILTIN(action_cd_play);
QV_BUILTIN(action_cd_stop);
QV_BUILTIN(action_cd_pause);
QV_BUILTIN(action_cd_resume);
QV_BUILTIN(action_cd_present);
QV_BUILTIN(action_cd_playing);
QV_BUILTIN(action_set_cursor);
QV_BUILTIN(action_webpage);
QV_BUILTIN(action_fullscreen);
QV_BUILTIN(action_snapshot);

// ---- Messages, questions, game information, splashes and high scores (Action_Dialog)
QV_BUILTIN(action_message);
QV_BUILTIN(action_if_question);
QV_BUILTIN(action_show_info);
QV_BUILTIN(action_show_video);
QV_BUILTIN(action_splash_video);
QV_BUILTIN(action_splash_text);
QV_BUILTIN(action_splash_image);
QV_BUILTIN(action_splash_web);
QV_BUILTIN(action_splash_settings);
QV_BUILTIN(action_highscore_show);
QV_BUILTIN(action_highscore_clear);

}  // namespace qv::actions
