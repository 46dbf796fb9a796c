# Extension packages holding what the packer never stores: files of the kinds 0 and 5
# (their content blocks are read and passed by, nothing is written, their functions do
# nothing), two functions of one id in two files (the later one's code runs for both),
# a name that the first package gives to a function of no id (the lookup then goes on
# to the next package), a "#define" name with blanks and a tab around it, a function of
# the argument count -7 (any number), and a constant whose name has blanks around it.
from xwrite import code

OUT = 'file_text_write_string(global.f, %s); file_text_writeln(global.f);'

FIRST = ("#define  shared_one \t\r"
         "return 'first';\r"
         "#define pad_args\r"
         "return string(argument0) + '|' + string(argument1);\r").encode('latin-1')
SECOND = ("#define sec\r"
          "return 'second';\r").encode('latin-1')
TWO = ("#define two_dup\r"
       "return 'package two';\r").encode('latin-1')

GAME = {
    'id': 2124,
    'settings': {'DisplayErrors': False},
    'extensions': [
        {'name': 'Odd', 'folder': 'x_odd', 'seed': 987654, 'files': [
            {'name': 'odd0.bin', 'kind': 0, 'content': b'zero kind',
             'functions': [{'name': 'k0_fn', 'id': 0, 'arguments': 1}]},
            {'name': 'odd5.bin', 'kind': 5, 'content': b'five kind',
             'functions': [{'name': 'k5_fn', 'id': 1}]},
            {'name': 'after.txt', 'kind': 4, 'content': b'after the odd kinds\r\n'},
            {'name': 'first.qvs', 'kind': 2, 'content': FIRST,
             'functions': [
                 {'name': 'from_first', 'external': 'shared_one', 'id': 3},
                 {'name': 'pad', 'external': 'pad_args', 'id': 4, 'arguments': -7},
                 {'name': 'dup_in_package', 'external': 'shared_one', 'id': -1},
             ],
             'constants': [(' X_PAD ', '5')]},
            {'name': 'second.qvs', 'kind': 2, 'content': SECOND,
             'functions': [
                 {'name': 'from_second', 'external': 'sec', 'id': 3},
                 {'name': 'dup_in_package', 'external': 'sec', 'id': 9},
             ]},
        ]},
        {'name': 'Two', 'folder': 'x_two', 'seed': 31337, 'files': [
            {'name': 'two.qvs', 'kind': 2, 'content': TWO,
             'functions': [{'name': 'dup_in_package', 'external': 'two_dup', 'id': 20}]},
        ]},
    ],
    'objects': [
        {'name': 'obj_main', 'events': {
            (0, 0): [
                code('global.f = file_text_open_write("output.txt");'),
                code(OUT % '"kinds 0 and 5: " + string(k0_fn(1)) + " " + string(k5_fn())'),
                code(OUT % '"written: " + string(file_exists(temp_directory + "/x_odd/odd0.bin"))'
                     ' + string(file_exists(temp_directory + "/x_odd/odd5.bin"))'),
                code('var h; h = file_text_open_read(temp_directory + "/x_odd/after.txt");'
                     + OUT % 'file_text_read_string(h)' + ' file_text_close(h);'),
                code(OUT % '"one id in two files: " + from_first() + " " + from_second()'),
                code(OUT % '"any number: " + pad(1) + " " + pad(1, 2, 3)'),
                code(OUT % '"a name of no id first: " + dup_in_package()'),
                code(OUT % '"padded constant name: " + string(X_PAD)'),
                code('file_text_close(global.f); game_end();'),
            ],
        }},
    ],
    'rooms': [{'name': 'rm_main', 'instances': [{'x': 0, 'y': 0, 'object': 0, 'id': 100001}]}],
}
