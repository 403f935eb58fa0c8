#include "report.h"

#include "console.h"
#include "localtime.h"
#include "platform.h"
#include "platform_key_version.h"

namespace {

const char discrepancies_exist[] = "***  Date Discrepancies EXIST!  ***";
const char no_discrepancies[] = "***  No Date Discrepancies Found  ***";
constexpr int32_t lines_per_page = 20;
// The name line, three date lines and the blank line that closes an entry.
constexpr int32_t lines_per_entry = 5;

bool found = false;          // a report entry has been printed
int32_t line_counter = 0;    // report lines since the last page pause
bool keyboard_missing = false;   // a key read found none: no later one waits

const char weekday_names[] = "SunMonTueWedThuFriSat";
const char month_names[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// Copies three letters without a terminator: index 2 of weekday_names takes characters 6 to 8,
// "Tue". The index is not checked against the table.
char* put_name(char* at, const char* names, int index) {
  for (int i = 0; i < 3; ++i) *at++ = names[3 * index + i];
  return at;
}

// Holds for 0 to 99: 7 with a blank lead gives " 7", with '0' it gives "07".
char* put_two_digits(char* at, int value, char lead) {
  *at++ = value < 10 ? lead : static_cast<char>('0' + value / 10);
  *at++ = static_cast<char>('0' + value % 10);
  return at;
}

// A stamp with no date to show is blank; false when that is because its conversion failed.
bool print_date_line(const char* label, int32_t calendar_seconds) {
  char text[date_text_size];
  if (format_date_text(calendar_seconds, text)) {
    con_printf_own("   %s:  %26s", label, text);
    return true;
  }
  // The newline is written here because a converted date brings its own as its last character.
  con_printf_own("   %s:  %26s\n", label, "");
  return !local_conversion_failed();
}

// False when a date of the entry could not be converted.
bool print_report_entry(const char* entry_name, const StampTriple& stamps) {
  if (!found) {
    con_printf_own("\n%s\n\n", discrepancies_exist);
    found = true;
  }
  con_printf("Filespec:  %-30s\n", entry_name);
  line_counter += lines_per_entry;
  // Each result is stored before they are combined, since && over the calls themselves would skip
  // the remaining lines after a failure.
  const bool access_shown = print_date_line("Date1", stamps.last_access);
  const bool creation_shown = print_date_line("Date2", stamps.creation);
  const bool write_shown = print_date_line("Date3", stamps.last_write);
  con_printf("\n");
  return access_shown && creation_shown && write_shown;
}

// The counter runs 5, 10, 15, 20, so the fourth reported entry pauses; the heading is not counted.
void pause_if_page_full() {
  if (line_counter < lines_per_page) return;
  line_counter = 0;
  con_printf("\nPress any key to continue ... ");
  wait_for_key();
}

}  // namespace

bool format_date_text(int32_t calendar_seconds, char* text) {
  LocalTime local;
  if (!calendar_to_local(calendar_seconds, &local)) return false;
  char* at = text;
  at = put_name(at, weekday_names, local.weekday);
  *at++ = ' ';
  // Months count from 1, the table from 0.
  at = put_name(at, month_names, local.month - 1);
  *at++ = ' ';
  at = put_two_digits(at, local.day, ' ');
  *at++ = ' ';
  at = put_two_digits(at, local.hours, '0');
  *at++ = ':';
  at = put_two_digits(at, local.minutes, '0');
  *at++ = ':';
  at = put_two_digits(at, local.seconds, '0');
  *at++ = ' ';
  at = put_two_digits(at, local.year / 100, '0');
  at = put_two_digits(at, local.year % 100, '0');
  *at++ = '\n';
  *at = '\0';
  return true;
}

bool stamps_all_differ(const StampTriple& stamps) {
  return stamps.last_access != stamps.creation && stamps.last_access != stamps.last_write &&
         stamps.creation != stamps.last_write;
}

// The checker keeps every entry name as the listing gave it, cut or not.
void check_entry(const Listing& listing, const char* entry_name, bool) {
  StampTriple stamps;
  bool deletable;   // the checker deletes nothing
  const int read = platform_read_stamps(listing.path_prefix, entry_name, &stamps, &deletable);
  if (read != 0) {
    con_printf("Cannot access information ...\n");
    if (read == stamps_unreadable) tell_entry_failure(listing, "cannot read the stamps of", entry_name);
    return;
  }
  if (!stamps_all_differ(stamps)) return;
  if (!print_report_entry(entry_name, stamps))
    con_error_line(listing.program_name, "a date of the entry above cannot be converted to local time");
  pause_if_page_full();
}

void print_checker_failure(const Listing&, const char* command) {
  con_printf("Error opening \"%s\"\n", command);
}

void print_verdict() {
  con_printf_own("\n%s\n", found ? discrepancies_exist : no_discrepancies);
}

void print_system_line(uint8_t major, uint8_t minor) {
  con_printf_own("\nThis directory information for system %u.%u in %s Mode.\nPress any key ...",
                 static_cast<unsigned>(major), static_cast<unsigned>(minor), "OS/2 Protected");
}

// What precedes a wait for a key is out before it. Without a keyboard no key is waited
// for, and the report goes on filling the console's buffer, out in large writes.
void wait_for_key() {
  if (!keyboard_missing) con_flush();
  unsigned char code;
  // no keyboard: go on as if a key was pressed
  if (platform_read_key(&code) == key_no_keyboard) keyboard_missing = true;
  con_printf("\n");
}
