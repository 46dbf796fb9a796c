# Two extension packages: a script file whose functions run at game start and end and
# from the create event (one called by a name stored with blanks around it), a file of
# no content between two stored ones, an other file that the game reads from the temp
# folder, a DLL file whose library cannot be loaded (its function gives 0), constants
# used by the game's own constant, and the scrambling seed of each package its own.
from xwrite import code

OUT = 'file_text_write_string(global.f, %s); file_text_writeln(global.f);'

SCRIPT = ('#define x_init\r'
          'global.f = file_text_open_write("output.txt");\r'
          + OUT % '"init, limit " + string(X_LIMIT)' + '\r'
          '#define x_mul\r'
          'return argument0 * argument1;\r'
          '#define x_final\r'
          + OUT % '"final"' + '\r'
          'file_text_close(global.f);\r').encode('latin-1')

GAME = {
    'id': 2116,
    'settings': {'DisplayErrors': False},
    'extensions': [
        {'name': 'Numbers', 'folder': 'x_numbers', 'seed': 987654, 'files': [
            {'name': 'numbers.qvs', 'kind': 2, 'init': 'x_init', 'final': 'x_final', 'content': SCRIPT,
             'functions': [
                 {'name': 'x_init', 'id': 0},
                 {'name': ' multiply ', 'external': 'x_mul', 'id': 1, 'arguments': 2},
                 {'name': 'x_final', 'id': 2},
             ],
             'constants': [('X_LIMIT', '40 + 2')]},
            {'name': 'nothing', 'kind': 3},
            {'name': 'notes.txt', 'kind': 4, 'content': b'stored note\r\n'},
        ]},
        {'name': 'Native', 'folder': 'x_native', 'seed': 31337, 'files': [
            {'name': 'native.dll', 'kind': 1, 'content': b'MZ not a library here',
             'functions': [{'name': 'native_call', 'external': 'entry', 'id': 5, 'arguments': 1,
                            'call_type': 0}]},
        ]},
    ],
    'constants': [('DOUBLE_LIMIT', 'X_LIMIT * 2')],
    'objects': [
        {'name': 'obj_main', 'events': {
            (0, 0): [
                code(OUT % '"multiply " + string(multiply(6, 7))'),
                code(OUT % '"double limit " + string(DOUBLE_LIMIT)'),
                code(OUT % '"native " + string(native_call(1))'),
                code('var h; h = file_text_open_read(temp_directory + "\\x_numbers\\notes.txt");'
                     + OUT % 'file_text_read_string(h)' + ' file_text_close(h);'),
                code(OUT % '"nothing written " + string(file_exists(temp_directory + "/x_numbers/nothing"))'),
                code('game_end();'),
            ],
        }},
    ],
    'rooms': [{'name': 'rm_main', 'instances': [{'x': 0, 'y': 0, 'object': 0, 'id': 100001}]}],
}
