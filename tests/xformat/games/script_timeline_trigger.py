# Scripts (with an empty slot between them), user constants that use each other and a
# resource name, a time line run by an instance, a trigger tested at the end of the step
# (after an empty trigger slot), library initialization code, included files exported to
# each kind of place, a game information block and a room order that starts with the
# second room; in debug mode. The instance logs each step until the trigger fires and
# ends the game.
from xwrite import code, function


def log(expr):
    return code('scr_log(%s);' % expr)


GAME = {
    'id': 9001,
    'debug': True,
    'constants': [('BASE', '40'), ('TWICE', 'BASE * 2'), ('GREETING', '"hi"'),
                  ('LOGGER', 'scr_log')],
    'scripts': [
        # Lines end in CR LF, as the authoring program stores them.
        {'name': 'scr_add',
         'source': '// adds its two arguments\r\nvar s;\r\ns = argument0 + argument1; /* the sum\r\n */\r\nreturn s;\r\n'},
        None,
        {'name': 'scr_log',
         'source': 'file_text_write_string(global.f, argument0); file_text_writeln(global.f);'},
    ],
    'triggers': [
        None,
        {'name': 'Enough steps', 'condition': 'return global.ticks >= 3;', 'moment': 2,
         'constant': 'trg_enough'},
    ],
    'timelines': [
        None,
        {'name': 'tl_main', 'moments': [
            (0, [log('"moment 0 at tick " + string(global.ticks)')]),
            (2, [function('scr_log', '"moment 2 at tick " + string(global.ticks)')]),
            (9, [log('"moment 9"')]),
        ]},
    ],
    'init_code': ['', 'global.init = "init ran";'],
    'files': [
        {'name': 'greeting.txt', 'data': b'hello from the data\r\n', 'mode': 2},
        {'name': 'ghost.txt', 'available': False, 'stored': False, 'mode': 2},
        {'name': 'in_temp.txt', 'data': b'temp data', 'mode': 1, 'free': False},
        {'name': 'deep.txt', 'data': b'deep data', 'mode': 3, 'folder': 'sub\\dir',
         'overwrite': True},
    ],
    'info': {'caption': 'About', 'in_main_window': True, 'left': 10, 'top': 20,
             'width': 300, 'height': 200, 'border': False, 'pause': False,
             'text': b'{\\rtf1\\ansi Some help.\\par}'},
    'objects': [
        {'name': 'obj_ctl', 'events': {
            (0, 0): [
                code('global.f = file_text_open_write("output.txt"); global.ticks = 0;'),
                log('global.init'),
                log('"constants " + string(BASE) + " " + string(TWICE) + " " + GREETING'
                    ' + " " + string(LOGGER) + " " + string(trg_enough)'),
                log('"scr_add " + string(scr_add(2, 3)) + " " + string(script_exists(1))'
                    ' + " " + script_get_name(2)'),
                code('var h; h = file_text_open_read("greeting.txt");'
                     ' scr_log("included: " + file_text_read_string(h)); file_text_close(h);'),
                log('"ghost opened: " + string(file_text_open_read("ghost.txt") >= 0)'),
                code('var h; h = file_text_open_read(temp_directory + "/in_temp.txt");'
                     ' scr_log("in temp: " + file_text_read_string(h)); file_text_close(h);'
                     ' h = file_text_open_read("sub/dir/deep.txt");'
                     ' scr_log("in folder: " + file_text_read_string(h)); file_text_close(h);'),
                log('"debug " + string(debug_mode) + " rooms " + string(room) + " "'
                    ' + string(room_first) + " " + string(room_last) + " " + string(room_next(1))'
                    ' + " " + string(room_previous(0)) + " " + string(room_next(0))'),
                log('"time line " + string(tl_main) + " " + timeline_get_name(tl_main)'),
                code('timeline_index = tl_main; timeline_running = 1;'),
            ],
            (3, 0): [code('global.ticks += 1;'), log('"step " + string(global.ticks)')],
            (11, 1): [log('"trigger " + string(event_number) + " at tick " + string(global.ticks)'),
                      code('file_text_close(global.f); game_end();')],
        }},
    ],
    'rooms': [{'name': 'rm_unused'}, {'name': 'rm_main', 'instances': [{'x': 0, 'y': 0, 'object': 0, 'id': 100001}]}],
    'room_order': [1, 0],
    'last_instance_id': 100001,
}
