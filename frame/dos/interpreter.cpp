// Running the listing command: COMSPEC's program, else COMMAND.COM from the current
// directory and then along PATH, started with load-and-execute.
#include "environment.h"
#include "int21.h"
#include "platform.h"
#include "text.h"

namespace {

constexpr char tail_lead[] = " /c ";
constexpr int tail_lead_length = sizeof tail_lead - 1;
// The longest tail handed to the interpreter, its closing CR not counted; a program
// receives at most 127 bytes after the length byte (arguments.h), the CR among them.
constexpr int passed_tail_max = 125;
constexpr int listing_command_max = passed_tail_max - tail_lead_length;
static_assert(listing_command_max == 121, "the longest listing command DOS can pass on");

constexpr int path_searched_max = 127;       // only this much of PATH is searched
constexpr int comspec_max = 127;             // a longer COMSPEC names no file DOS can load
constexpr int program_name_size = path_searched_max + 1 + 12 + 1;   // dir, "\", name, end
constexpr int fcb_size = 37;
constexpr int32_t nothing_ran = -1;

char command_tail[1 + passed_tail_max + 1];   // length byte, text, CR
char program_name[program_name_size];
char comspec[comspec_max + 1];
char path_list[path_searched_max + 1];
char blank_fcb[fcb_size];                      // drive 0, a blank name
ExecBlock exec_block;

bool not_found(int error) { return error == dos_file_not_found || error == dos_path_not_found; }

// The command tail that DOS copies to the interpreter's PSP: " /c " and the command.
void build_exec_block(const char* command) {
  command_tail[1] = '\0';
  text_append(command_tail + 1, tail_lead);
  text_append(command_tail + 1, command);
  const int length = text_length(command_tail + 1);
  command_tail[0] = static_cast<char>(length);
  command_tail[1 + length] = '\r';

  blank_fcb[0] = 0;
  for (int i = 1; i <= 11; ++i) blank_fcb[i] = ' ';
  const uint16_t segment = own_segment();
  exec_block.environment_segment = 0;
  exec_block.command_tail = {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(command_tail)),
                             segment};
  exec_block.first_fcb = {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(blank_fcb)),
                          segment};
  exec_block.second_fcb = exec_block.first_fcb;
}

// Runs the program and waits for it: 0 and its result, or DOS's reason for not starting it.
int start(const char* program, int32_t* result) {
  const int error = dos_exec(program, &exec_block);
  if (error == 0) *result = dos_return_code();   // termination type << 8 | exit code
  return error;
}

int start_with_extension(const char* name, const char* extension, int32_t* result) {
  program_name[0] = '\0';
  text_append(program_name, name);
  text_append(program_name, extension);
  return start(program_name, result);
}

// A name whose last part holds no dot is tried as a .COM, and only if that is not
// found as an .EXE.
int start_comspec(int32_t* result) {
  const char* last_part = comspec;
  for (const char* p = comspec; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/') last_part = p + 1;
  if (text_holds(last_part, '.')) return start(comspec, result);
  const int error = start_with_extension(comspec, ".com", result);
  if (!not_found(error)) return error;
  return start_with_extension(comspec, ".exe", result);
}

// COMMAND.COM from the current directory, then from each directory of PATH in turn,
// until one starts or a start fails for another reason than not finding it.
int start_command_com(int32_t* result) {
  int error = start("command.com", result);
  if (!not_found(error)) return error;
  environment_value("PATH", path_list, sizeof path_list);
  const char* directory = path_list;
  while (*directory != '\0') {
    int length = 0;
    while (directory[length] != '\0' && directory[length] != ';') ++length;
    if (length > 0) {
      text_copy_cut(program_name, directory, length);
      const char last = directory[length - 1];
      text_append(program_name, last == '\\' || last == '/' ? "command.com" : "\\command.com");
      error = start(program_name, result);
      if (!not_found(error)) return error;
    }
    directory += length;
    if (*directory == ';') ++directory;
  }
  return error;
}

}  // namespace

int32_t platform_run_listing_command(const char* command) {
  if (text_length(command) > listing_command_max) return nothing_ran;
  build_exec_block(command);
  int32_t result = nothing_ran;
  int error = dos_file_not_found;
  const int comspec_length = environment_value("COMSPEC", comspec, sizeof comspec);
  if (comspec_length >= 0 && comspec_length <= comspec_max) error = start_comspec(&result);
  if (not_found(error)) error = start_command_com(&result);
  return error == 0 ? result : nothing_ran;
}
