# One object whose create event runs its actions in a room of one instance: code actions,
# set-variable actions (plain and relative), a code question with its else, a negated
# question, and game_end called as a function action. The settings block carries changed
# values, no loading bar and a loading picture; the game data sits two steps past the
# runner's end; booleans are stored as 3 and -1, empty strings with the length -5, and
# the room's caption holds 8-bit characters.
from xwrite import code, function, set_variable, plain

OPEN = 'global.f = file_text_open_write("output.txt");'


def line(expr):
    return code('file_text_write_string(global.f, %s); file_text_writeln(global.f);' % expr)


def question(text, negate=False):
    # A question whose code sits in the record's code field (kind normal, run code).
    return dict(lib=1, id=605, kind=0, question=True, applies=True, exec=2, code=text,
                negate=negate, args=[])


GAME = {
    'id': 424242,
    'extra_steps': 2,
    'booleans': (3, -1),
    'empty_string_length': -5,
    'settings': {
        'ShowLoadingBar': False,
        'LoadingImage': [[0xFF0000, 0x00FF00], [0x0000FF, 0xFFFFFF]],
        'LoadingAlpha': 200,
        'UnsetVariablesAsZero': True,
        'DisplayErrors': False,
        'WriteErrorLog': True,
        'EscEndsGame': False,
        'ScalingPercent': 100,
        'OutsideColor': 0,
    },
    'objects': [
        {'name': 'obj_main', 'depth': -7, 'last_type': 11, 'events': {
            (0, 0): [
                code(OPEN),
                line('"create " + string(id) + " at " + string(x) + "," + string(y)'),
                line('"caption " + room_caption'),
                line('"game " + string(game_id) + " depth " + string(depth)'),
                line('"unset " + string(never_set)'),
                # Errors go to the log only: not shown, not stopping the game.
                code('bad = "text" + x;'),
                code('var h; h = file_text_open_read("game_errors.log");'
                     ' global.logged = h >= 0; if (h >= 0) file_text_close(h);'),
                line('"error " + string(error_occurred) + " logged " + string(global.logged)'),
                set_variable('count', '5'),
                set_variable('count', '2', relative=True),
                line('"count " + string(count)'),
                code('global.hits = 0; global.seen = "";'),
                code('global.hits += 1; global.seen += "," + string(id);', applies_to=1),
                line('"applied to obj_other " + string(global.hits) + global.seen'),
                # Without the applies-to option the stored object does not count: self runs it.
                dict(code('global.seen = " self " + string(id);', applies_to=1), applies=False),
                line('"no applies-to option:" + global.seen'),
                question('return count > 6'),
                line('"more than 6"'),
                plain(3),
                line('"not more than 6"'),
                question('return count > 6', negate=True),
                plain(1),
                line('"negated: true"'),
                plain(2),
                plain(3),
                line('"negated: false"'),
                line('"event " + string(event_type) + " " + string(event_number) + " " + string(event_action)'),
                code('file_text_close(global.f);'),
                function('game_end'),
                line('"after game_end"'),
            ],
            (7, 4): [line('"room start"')],
        }},
        {'name': 'obj_other'},
    ],
    'rooms': [
        {'name': 'rm_main', 'caption': 'Caf\xe9 \xff', 'width': 320, 'height': 240,
         'instances': [{'x': 1, 'y': 1, 'object': 1, 'id': 100003},
                       {'x': 2, 'y': 2, 'object': 1, 'id': 100005},
                       {'x': 40, 'y': 50, 'object': 0, 'id': 100007}]},
    ],
    'last_instance_id': 100007,
}
