// A DOS machine for one test: DOSBox, headless, with a fresh host directory as drive C:.
// A test lays out files, adds the lines of the autoexec and starts the machine once; the
// autoexec then runs to its end and DOSBox quits.
#ifndef TESTS_DOS_DOSBOX_H
#define TESTS_DOS_DOSBOX_H

#include <ctime>
#include <string>
#include <vector>

#include "files.h"

class DosMachine {
 public:
  DosMachine();

  // The host path of a DOS path on drive C: ("WORK\\OLD.TXT").
  std::string host(const std::string& dos_path) const;
  void make_directory(const std::string& dos_path) const;
  // Writes a file, making the directories on its way as needed.
  void write(const std::string& dos_path, const std::string& content) const;
  void write_aged(const std::string& dos_path, time_t modification) const;
  void copy_program(const std::string& host_file, const std::string& dos_path) const;
  bool exists(const std::string& dos_path) const;
  std::string read(const std::string& dos_path) const;

  // A line of the autoexec, as typed at the prompt.
  void line(const std::string& command);
  // SET name=value; an empty value removes the variable.
  void set(const std::string& name, const std::string& value);
  // The command with its standard output in capture_name.TXT and its exit status
  // in capture_name.ERR, read back by output() and status().
  void run(const std::string& command, const std::string& capture_name);

  // Starts DOSBox with the host zone host_tz, which DOSBox's clock and its mapping of the
  // host's file stamps follow; fails the test when DOSBox does not finish in time.
  void start(const std::string& host_tz = "UTC");

  std::string output(const std::string& capture_name) const;
  int status(const std::string& capture_name) const;   // -1 when it was not recorded

 private:
  TempDir dir_;
  std::string drive_c_;
  std::vector<std::string> autoexec_;
};

// The cleaner's summary, as PURGEOLD.COM prints it.
std::string dos_summary(int requested, int accessed, int deleted);

// One of our .COM programs made into an .EXE that asks DOS for min_paragraphs of memory
// beyond its image.
void write_exe_of_com(const std::string& com_file, const std::string& exe_file,
                      unsigned min_paragraphs);

#endif
