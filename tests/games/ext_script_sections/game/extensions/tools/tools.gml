// Skipped: everything up to the first line that starts with the word.
 #define first
return 'never';
#define first


return 'first body';
#define shared
return 'one body';
#define dup
return 'old';
#define    spaced   
return 'spaced';
#definejoined
return 'joined';
#define dup
return 'new';
#define ext_rec
if (argument0 <= 0) return '';
return string(argument0) + ext_rec(argument0 - 1) + string(argument0);
#define ext_via
var s;
s = scr_echo(argument1 * 10, 'y');
return s + ' then ' + argument0 + string(argument1) + string(argument2);
#define ext_args
return string(argument0) + ',' + argument1 + ',' + string(argument2) + ',' + string(argument15);
#define ext_lead


return lead_missing;
#define ext_gap
var a;

a = 1;
return gap_missing;
