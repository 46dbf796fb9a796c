# A room with everything a definition holds: caption and settings, a stretched background
# layer and a foreground layer, views, instances with creation codes, tiles and the room's
# own creation code. Sprites with separate masks whose stored boxes differ from what the
# pixels would give (the instances' bounding boxes come from them), one with a shared
# mask, one with no subimage and an empty slot; two backgrounds. The codes log what they
# read, the stored mask cells are tested with position_meeting; the draw event of the room
# start reads the pixels back and ends the game.
from xwrite import code

RED, BLUE = 0xFFFF0000, 0xFF0000FF


def mask(box, cells):
    return {'box': box, 'cells': cells}


def log(expr):
    return code('scr_log(%s);' % expr)


def s(*exprs):
    return ' + " " + '.join('string(%s)' % e for e in exprs)


GAME = {
    'block_padding': 12,  # picture and atlas blocks longer than their content
    'id': 31337,
    'init_code': ['global.f = file_text_open_write("output.txt");'],
    'scripts': [{'name': 'scr_log',
                 'source': 'file_text_write_string(global.f, argument0); file_text_writeln(global.f);'}],
    'sprites': [
        {'name': 'spr_block', 'xorig': 1, 'yorig': 1, 'separate': True,
         'images': [[[RED] * 4] * 3, [[BLUE] * 4] * 3],
         'masks': [
             mask((1, 0, 2, 1), [[0, 1, 1, 0], [0, 0, 1, 0], [0, 0, 0, 0]]),
             mask((2, 1, 3, 2), [[0, 0, 0, 0], [0, 0, 1, 1], [0, 0, 0, 1]]),
         ]},
        None,
        {'name': 'spr_empty', 'images': [], 'separate': False},
        {'name': 'spr_shared', 'images': [[[RED, 0], [0, RED]]],
         'masks': [mask((0, 1, 1, 1), [[1, 0], [0, 1]])]},
    ],
    'backgrounds': [
        {'name': 'bg_tiles', 'image': [[0xFF000000 | (y * 8 + x) for x in range(8)] for y in range(4)]},
        {'name': 'bg_wide', 'image': [[0xFF00FF00] * 16] * 2},
        {'name': 'bg_none', 'image': []},  # no pixels, so no pixel block
    ],
    'objects': [
        {'name': 'obj_block', 'sprite': 0, 'solid': True, 'depth': 3,
         'events': {(0, 0): [log('"block create " + string(id)')]}},
        # Its create event is stored without actions: the parent's runs instead.
        {'name': 'obj_child', 'sprite': 0, 'parent': 0, 'mask': 3, 'persistent': True,
         'events': {(0, 0): []}},
        {'name': 'obj_main', 'depth': -1000, 'events': {
            (0, 0): [log('"main create"')],
            (7, 2): [log('"game start"')],
            (7, 4): [
                log('"room " + room_caption + " " + ' + s('room_width', 'room_height', 'room_speed',
                    'room_persistent', 'background_color', 'background_showcolor')),
                code('global.n = 0; with (obj_block) global.n += 1;'),
                log('"obj_block with children " + string(global.n)'),
                log('"names " + ' + s('spr_block', 'spr_empty', 'spr_shared', 'bg_tiles', 'bg_wide', 'bg_none')),
                log('"layer0 " + ' + s('background_visible[0]', 'background_foreground[0]',
                    'background_index[0]', 'background_x[0]', 'background_y[0]',
                    'background_htiled[0]', 'background_vtiled[0]', 'background_hspeed[0]',
                    'background_vspeed[0]', 'background_xscale[0]', 'background_yscale[0]',
                    'background_blend[0]', 'background_alpha[0]')),
                log('"layer1 " + ' + s('background_visible[1]', 'background_foreground[1]',
                    'background_index[1]', 'background_xscale[1]', 'background_yscale[1]',
                    'background_index[2]')),
                log('"views " + ' + s('view_enabled', 'view_visible[0]', 'view_xview[0]', 'view_yview[0]',
                    'view_wview[0]', 'view_hview[0]', 'view_xport[0]', 'view_yport[0]',
                    'view_wport[0]', 'view_hport[0]', 'view_hborder[0]', 'view_vborder[0]',
                    'view_hspeed[0]', 'view_vspeed[0]', 'view_object[0]', 'view_angle[0]')),
                log('"view1 " + ' + s('view_visible[1]', 'view_object[1]', 'view_wview[2]')),
                log('"sprite " + ' + s('sprite_get_width(spr_block)', 'sprite_get_height(spr_block)',
                    'sprite_get_number(spr_block)', 'sprite_get_xoffset(spr_block)',
                    'sprite_get_yoffset(spr_block)', 'sprite_get_bbox_left(spr_block)',
                    'sprite_get_bbox_top(spr_block)', 'sprite_get_bbox_right(spr_block)',
                    'sprite_get_bbox_bottom(spr_block)')),
                log('"empty " + ' + s('sprite_get_width(spr_empty)', 'sprite_get_number(spr_empty)',
                    'sprite_exists(1)')),
                log('"shared " + ' + s('sprite_get_bbox_left(spr_shared)', 'sprite_get_bbox_top(spr_shared)',
                    'sprite_get_bbox_right(spr_shared)', 'sprite_get_bbox_bottom(spr_shared)')),
                log('"background " + ' + s('background_get_width(bg_tiles)', 'background_get_height(bg_tiles)',
                    'background_get_width(bg_wide)', 'background_get_height(bg_wide)',
                    'background_get_width(bg_none)', 'background_get_height(bg_none)')),
                log('"tile " + ' + s('tile_get_x(10000001)', 'tile_get_y(10000001)',
                    'tile_get_left(10000001)', 'tile_get_top(10000001)', 'tile_get_width(10000001)',
                    'tile_get_height(10000001)', 'tile_get_depth(10000001)',
                    'tile_get_background(10000001)', 'tile_get_visible(10000001)',
                    'tile_get_xscale(10000001)', 'tile_get_blend(10000001)',
                    'tile_get_alpha(10000001)', 'tile_get_depth(10000005)')),
                log('"find " + ' + s('tile_find(17, 33, false)', 'tile_find(41, 49, true)',
                    'tile_find(20, 33, false)')),
                # New ids continue from the last ids stored after the rooms.
                log('"added tile " + ' + s('tile_add(bg_tiles, 0, 0, 1, 1, 0, 0, 7)')),
                log('"new instance " + ' + s('instance_create(5, 5, obj_block)')),
                # The stored mask cells, not the (fully opaque) pixels, decide; the child
                # counts as its parent and tests the mask of its mask sprite inside the box.
                log('"meeting " + ' + s('position_meeting(100, 49, obj_block)',
                    'position_meeting(100, 50, obj_block)', 'position_meeting(101, 50, obj_block)',
                    'position_meeting(102, 49, obj_block)', 'position_meeting(131, 110, obj_block)',
                    'position_meeting(131, 109, obj_block)', 'position_meeting(61, 71, obj_block)',
                    'position_meeting(60, 70, obj_block)')),
            ],
            # Drawn last (nearest): the pixels of the layer, the tiles and the sprites, read
            # back in room coordinates through view 0, which shows the room at scale 2.
            (8, 0): [
                code('draw_sprite(spr_shared, 0, 150, 100); draw_sprite(spr_empty, 0, 150, 90);'
                     ' draw_background(bg_none, 12, 90);'),
                log('"layer " + ' + s('draw_getpixel(50, 133)', 'draw_getpixel(50, 134)',
                    'draw_getpixel(12, 90)')),
                log('"tile a " + ' + s('draw_getpixel(16, 32)', 'draw_getpixel(19, 34)',
                    'draw_getpixel(20, 32)', 'draw_getpixel(16, 35)')),
                log('"tile b " + ' + s('draw_getpixel(40, 48)', 'draw_getpixel(47, 51)')),
                log('"block 0 " + ' + s('draw_getpixel(99, 49)', 'draw_getpixel(102, 51)',
                    'draw_getpixel(103, 51)')),
                log('"block 1 " + ' + s('draw_getpixel(129, 109)', 'draw_getpixel(128, 109)')),
                log('"shared " + ' + s('draw_getpixel(150, 100)', 'draw_getpixel(151, 100)',
                    'draw_getpixel(151, 101)', 'draw_getpixel(150, 90)')),
                code('file_text_close(global.f); game_end();'),
            ],
        }},
    ],
    'rooms': [
        None,
        {'name': 'rm_things', 'caption': 'Room of things', 'width': 320, 'height': 240,
         'speed': 45, 'color': 0x00FF8040, 'showcolor': True,
         'code': 'scr_log("room code");',
         'layers': [
             {'visible': True, 'index': 1, 'x': 5, 'y': -106, 'vtiled': False, 'hspeed': 2,
              'vspeed': -1, 'stretch': True},
             {'foreground': True, 'index': 0},
         ],
         'views_enabled': True,
         'views': [
             {'visible': True, 'xview': 10, 'yview': 20, 'wview': 160, 'hview': 120,
              'wport': 320, 'hport': 240, 'hborder': 8, 'vborder': 9, 'hspeed': 3, 'vspeed': 4},
             {'object': 0},
         ],
         'instances': [
             {'x': 100, 'y': 50, 'object': 0, 'id': 100010,
              'code': 'image_speed = 0; scr_log("code " + ' + s('id', 'depth', 'sprite_index', 'solid', 'visible',
                                               'bbox_left', 'bbox_top', 'bbox_right', 'bbox_bottom') + ');'},
             {'x': 130, 'y': 110, 'object': 0, 'id': 100011,
              'code': 'image_index = 1; image_speed = 0; scr_log("code " + ' + s('id', 'image_index') + ');'},
             {'x': 60, 'y': 70, 'object': 1, 'id': 100013,
              'code': 'scr_log("child " + ' + s('id', 'object_index', 'mask_index', 'persistent',
                                                'bbox_left', 'bbox_top', 'bbox_right', 'bbox_bottom') + ');'},
             {'x': 0, 'y': 0, 'object': 2, 'id': 100012, 'code': 'scr_log("code " + string(id));'},
         ],
         'tiles': [
             {'x': 16, 'y': 32, 'background': 0, 'left': 2, 'top': 1, 'width': 4, 'height': 3,
              'depth': 1000, 'id': 10000001},
             {'x': 40, 'y': 48, 'background': 0, 'left': 0, 'top': 0, 'width': 8, 'height': 4,
              'depth': -5, 'id': 10000005},
         ]},
    ],
    'room_order': [1],
    'last_instance_id': 100020,
    'last_tile_id': 10000005,
}
