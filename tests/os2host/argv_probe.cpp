// Started by the DosExecPgm tests: writes its argument vector, one element a line, to
// the file that ARGV_OUT names, and ends with the status given in EXIT_WITH.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* out_path = std::getenv("ARGV_OUT");
  if (out_path == nullptr) return 120;
  std::FILE* out = std::fopen(out_path, "w");
  if (out == nullptr) return 121;
  for (int i = 0; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  std::fclose(out);
  const char* status = std::getenv("EXIT_WITH");
  return status ? std::atoi(status) : 0;
}
