#define ext_start
var f;
f = file_text_open_write('output.txt');
file_text_write_string(f, 'first file started');
file_text_writeln(f);
file_text_close(f);
#define ext_other_start
show_message('never');
