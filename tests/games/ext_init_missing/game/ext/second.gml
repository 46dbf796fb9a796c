#define ext_second
show_message('never');
