// text before the first section is skipped
#define ext_init_a
global.log_file = file_text_open_write("output.txt");
out("init a: seven is " + string(EXT_SEVEN));
#define ext_twice

return argument0 * 2 + argument2;
#define ext_args
return string(argument0) + "," + string(argument1) + "," + string(argument2) + "," + string(argument15);
#define ext_abs
return "extension abs " + string(argument0);
#define ext_shadowed
return "the extension";
#define ext_fail
return undefined_in_ext;

#define ext_final_a
out("final a")