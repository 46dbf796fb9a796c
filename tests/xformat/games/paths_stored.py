# Paths as the game data stores them, with an empty slot among them: a straight open
# path with a slower last point, a smooth closed one whose precision is stored beyond
# the editor's range and kept as read, and one of an unknown kind, kept too and followed
# as straight. An instance follows the first path for six steps, slowing on its last
# segment.
from xwrite import code


def line(expr):
    return code('file_text_write_string(global.f, %s); file_text_writeln(global.f);' % expr)


GAME = {
    'id': 9117,
    'paths': [
        {'name': 'pth_a', 'kind': 0, 'closed': False, 'precision': 4,
         'points': [(0, 0, 100), (64, 0, 100), (64, 64, 50)]},
        None,
        {'name': 'pth_b', 'kind': 1, 'closed': True, 'precision': 9,
         'points': [(0, 0, 100), (32, 0, 100), (32, 32, 100)]},
        {'name': 'pth_c', 'kind': 7, 'closed': True, 'precision': 4,
         'points': [(0, 0, 100), (10, 0, 100)]},
    ],
    'objects': [
        {'name': 'obj_walker', 'events': {
            (0, 0): [
                code('global.f = file_text_open_write("output.txt"); trace = ""; steps = 0;'),
                line('string(path_exists(1)) + " " + path_get_name(pth_a) + " " + string(pth_b) + " "'
                     ' + string(path_get_length(pth_a)) + " " + string(path_get_closed(pth_a)) + " "'
                     ' + string(path_get_point_speed(pth_a, 2))'),
                line('string(path_get_kind(pth_b)) + " " + string(path_get_precision(pth_b)) + " "'
                     ' + string(path_get_closed(pth_b)) + " " + string(path_get_number(pth_b)) + " "'
                     ' + string(path_get_length(pth_b) > 0)'),
                line('string(path_get_kind(pth_c)) + " " + string(path_get_length(pth_c))'),
                code('path_start(pth_a, 16, 0, true);'),
            ],
            (3, 2): [
                code('trace += string(x) + "," + string(y) + " "; steps += 1;'),
                code('if (steps == 6) { file_text_write_string(global.f, trace); file_text_writeln(global.f);'
                     ' file_text_close(global.f); game_end(); }'),
            ],
        }},
    ],
    'rooms': [{'name': 'rm_main', 'instances': [{'x': 100, 'y': 100, 'object': 0, 'id': 100001}]}],
    'last_instance_id': 100001,
}
