// Functions of the package.
#define ext_shout
return EXT_NAME + argument0;
