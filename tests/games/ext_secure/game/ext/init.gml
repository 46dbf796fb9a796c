#define ext_init
show_message("init ran")
