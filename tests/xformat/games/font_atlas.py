# A font carried in the game data (after an empty slot), with its glyph tables and a
# small atlas: text measured with string_width and string_height (characters outside the
# font's range measure as its first character when the space is not in the range either;
# the line height is the first character's cell height) and drawn, its pixels read back.
from xwrite import code

W, H = 16, 12
atlas = bytearray(W * H)
for y in range(11):
    atlas[y * W + 0] = 255   # "A": the first column of its cell
    atlas[y * W + 7] = 255   # "B": the last column of its cell, of which 9 rows are used

GAME = {
    'block_padding': 5,  # picture and atlas blocks longer than their content
    'id': 4711,
    'fonts': [
        None,
        {'name': 'fnt_small', 'font': 'Tiny Sans', 'size': 7, 'bold': True, 'italic': True,
         'first': 65, 'last': 70,
         'glyphs': {65: (0, 0, 3, 11, 5, 1), 66: (4, 0, 4, 9, 7, 0), 67: (9, 0, 2, 11, 9, 0),
                    32: (12, 0, 2, 11, 30, 0)},   # the space lies outside the range
         'atlas_width': W, 'atlas_height': H, 'atlas': atlas},
    ],
    'objects': [
        {'name': 'obj_text', 'events': {
            (0, 0): [code(
                'f = file_text_open_write("output.txt"); draw_set_font(fnt_small);'
                'file_text_write_string(f, "font " + string(fnt_small)); file_text_writeln(f);'
                'file_text_write_string(f, "width " + string(string_width("AB")) + " "'
                ' + string(string_width("AZ")) + " " + string(string_width("")) + " "'
                ' + string(string_width("CA C"))); file_text_writeln(f);'
                'file_text_write_string(f, "height " + string(string_height("A")) + " "'
                ' + string(string_height("A#B")) + " " + string(string_height("B")));'
                'file_text_writeln(f);')],
            (8, 0): [code(
                'draw_set_color(c_white); draw_text(100, 50, "AB");'
                'file_text_write_string(f, "A " + string(draw_getpixel(101, 50)) + " "'
                ' + string(draw_getpixel(101, 60)) + " " + string(draw_getpixel(101, 61)) + " "'
                ' + string(draw_getpixel(100, 50)) + " " + string(draw_getpixel(102, 50)));'
                'file_text_writeln(f);'
                'file_text_write_string(f, "B " + string(draw_getpixel(108, 50)) + " "'
                ' + string(draw_getpixel(107, 50)) + " " + string(draw_getpixel(108, 58)) + " "'
                ' + string(draw_getpixel(108, 59))); file_text_writeln(f);'
                'file_text_close(f); game_end();')],
        }},
    ],
    'rooms': [{'name': 'rm_text', 'color': 0,
               'instances': [{'x': 0, 'y': 0, 'object': 0, 'id': 100001}]}],
    'last_instance_id': 100001,
}
