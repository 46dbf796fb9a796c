// Events, DLL calls, code execution, the program, variables by name, the clipboard, date and time.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_Misc.h"

#include <cstdint>

#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// name, handler, argument count (-1: any number). The order fixes the ids 690 to 784.
constexpr BuiltinTableEntry kMiscFunctions[] = {
    // Events
    {"event_inherited", NotAvailable<"event_inherited">, 0},
    {"event_perform", NotAvailable<"event_perform">, 2},
    {"event_user", NotAvailable<"event_user">, 1},
    {"event_perform_object", NotAvailable<"event_perform_object">, 3},

    // DLL calls
    {"external_define", NotAvailable<"external_define">, -1},
    {"external_call", NotAvailable<"external_call">, -1},
    {"external_free", NotAvailable<"external_free">, 1},
    {"external_define0", NotAvailable<"external_define0">, 3},
    {"external_call0", NotAvailable<"external_call0">, 1},
    {"external_define1", NotAvailable<"external_define1">, 4},
    {"external_call1", NotAvailable<"external_call1">, 2},
    {"external_define2", NotAvailable<"external_define2">, 5},
    {"external_call2", NotAvailable<"external_call2">, 3},
    {"external_define3", NotAvailable<"external_define3">, 6},
    {"external_call3", NotAvailable<"external_call3">, 4},
    {"external_define4", NotAvailable<"external_define4">, 7},
    {"external_call4", NotAvailable<"external_call4">, 5},
    {"external_define5", NotAvailable<"external_define5">, 3},
    {"external_call5", NotAvailable<"external_call5">, 6},
    {"external_define6", NotAvailable<"external_define6">, 3},
    {"external_call6", NotAvailable<"external_call6">, 7},
    {"external_define7", NotAvailable<"external_define7">, 3},
    {"external_call7", NotAvailable<"external_call7">, 8},
    {"external_define8", NotAvailable<"external_define8">, 3},
    {"external_call8", NotAvailable<"external_call8">, 9},

    // Code execution and the program
    {"execute_string", NotAvailable<"execute_string">, -1},
    {"execute_file", NotAvailable<"execute_file">, -1},
    {"window_handle", NotAvailable<"window_handle">, 0},
    {"show_debug_message", NotAvailable<"show_debug_message">, 1},
    {"set_program_priority", NotAvailable<"set_program_priority">, 1},
    {"set_application_title", NotAvailable<"set_application_title">, 1},

    // Variables by name
    {"variable_global_exists", NotAvailable<"variable_global_exists">, 1},
    {"variable_global_get", NotAvailable<"variable_global_get">, 1},
    {"variable_global_array_get", NotAvailable<"variable_global_array_get">, 2},
    {"variable_global_array2_get", NotAvailable<"variable_global_array2_get">, 3},
    {"variable_global_set", NotAvailable<"variable_global_set">, 2},
    {"variable_global_array_set", NotAvailable<"variable_global_array_set">, 3},
    {"variable_global_array2_set", NotAvailable<"variable_global_array2_set">, 4},
    {"variable_local_exists", NotAvailable<"variable_local_exists">, 1},
    {"variable_local_get", NotAvailable<"variable_local_get">, 1},
    {"variable_local_array_get", NotAvailable<"variable_local_array_get">, 2},
    {"variable_local_array2_get", NotAvailable<"variable_local_array2_get">, 3},
    {"variable_local_set", NotAvailable<"variable_local_set">, 2},
    {"variable_local_array_set", NotAvailable<"variable_local_array_set">, 3},
    {"variable_local_array2_set", NotAvailable<"variable_local_array2_set">, 4},

    // Clipboard
    {"clipboard_has_text", NotAvailable<"clipboard_has_text">, 0},
    {"clipboard_set_text", NotAvailable<"clipboard_set_text">, 1},
    {"clipboard_get_text", NotAvailable<"clipboard_get_text">, 0},

    // Date and time
    {"date_current_datetime", NotAvailable<"date_current_datetime">, 0},
    {"date_current_date", NotAvailable<"date_current_date">, 0},
    {"date_current_time", NotAvailable<"date_current_time">, 0},
    {"date_create_datetime", NotAvailable<"date_create_datetime">, 6},
    {"date_create_date", NotAvailable<"date_create_date">, 3},
    {"date_create_time", NotAvailable<"date_create_time">, 3},
    {"date_valid_datetime", NotAvailable<"date_valid_datetime">, 6},
    {"date_valid_date", NotAvailable<"date_valid_date">, 3},
    {"date_valid_time", NotAvailable<"date_valid_time">, 3},
    {"date_inc_year", NotAvailable<"date_inc_year">, 2},
    {"date_inc_month", NotAvailable<"date_inc_month">, 2},
    {"date_inc_week", NotAvailable<"date_inc_week">, 2},
    {"date_inc_day", NotAvailable<"date_inc_day">, 2},
    {"date_inc_hour", NotAvailable<"date_inc_hour">, 2},
    {"date_inc_minute", NotAvailable<"date_inc_minute">, 2},
    {"date_inc_second", NotAvailable<"date_inc_second">, 2},
    {"date_get_year", NotAvailable<"date_get_year">, 1},
    {"date_get_month", NotAvailable<"date_get_month">, 1},
    {"date_get_week", NotAvailable<"date_get_week">, 1},
    {"date_get_day", NotAvailable<"date_get_day">, 1},
    {"date_get_hour", NotAvailable<"date_get_hour">, 1},
    {"date_get_minute", NotAvailable<"date_get_minute">, 1},
    {"date_get_second", NotAvailable<"date_get_second">, 1},
    {"date_get_weekday", NotAvailable<"date_get_weekday">, 1},
    {"date_get_day_of_year", NotAvailable<"date_get_day_of_year">, 1},
    {"date_get_hour_of_year", NotAvailable<"date_get_hour_of_year">, 1},
    {"date_get_minute_of_year", NotAvailable<"date_get_minute_of_year">, 1},
    {"date_get_second_of_year", NotAvailable<"date_get_second_of_year">, 1},
    {"date_year_span", NotAvailable<"date_year_span">, 2},
    {"date_month_span", NotAvailable<"date_month_span">, 2},
    {"date_week_span", NotAvailable<"date_week_span">, 2},
    {"date_day_span", NotAvailable<"date_day_span">, 2},
    {"date_hour_span", NotAvailable<"date_hour_span">, 2},
    {"date_minute_span", NotAvailable<"date_minute_span">, 2},
    {"date_second_span", NotAvailable<"date_second_span">, 2},
    {"date_compare_datetime", NotAvailable<"date_compare_datetime">, 2},
    {"date_compare_date", NotAvailable<"date_compare_date">, 2},
    {"date_compare_time", NotAvailable<"date_compare_time">, 2},
    {"date_date_of", NotAvailable<"date_date_of">, 1},
    {"date_time_of", NotAvailable<"date_time_of">, 1},
    {"date_datetime_string", NotAvailable<"date_datetime_string">, 1},
    {"date_date_string", NotAvailable<"date_date_string">, 1},
    {"date_time_string", NotAvailable<"date_time_string">, 1},
    {"date_days_in_month", NotAvailable<"date_days_in_month">, 1},
    {"date_days_in_year", NotAvailable<"date_days_in_year">, 1},
    {"date_leap_year", NotAvailable<"date_leap_year">, 1},
    {"date_is_today", NotAvailable<"date_is_today">, 1},
};

}  // namespace

void RegisterMiscFunctions() {
  RegisterBuiltinTable(kMiscFunctions);
}

}  // namespace qv
