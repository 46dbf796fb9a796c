#define ext_init_p2
out("init second package")
#define ext_final_p2
out("final second package");
file_text_close(global.log_file);
