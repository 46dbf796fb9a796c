#define ext_init_b
out("init b")
#define ext_final_b
out("final b")
#define ext_say
out("action says " + argument0 + " " + string(argument1))
