#include "dosbox.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "run.h"

namespace {

constexpr int dosbox_time_limit_seconds = 60;
constexpr int status_recorded_max = 16;   // exit statuses told apart; above: 16
const char done_marker[] = "DONE.TXT";

std::string config(const std::string& drive_c, const std::vector<std::string>& autoexec) {
  std::string text =
      "[sdl]\noutput=surface\n"
      "[mixer]\nnosound=true\n"
      "[midi]\nmpu401=none\nmididevice=none\n"
      "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
      "[cpu]\ncycles=max\n"
      "[autoexec]\n";
  text += "mount c \"" + drive_c + "\"\nc:\n";
  for (const std::string& line : autoexec) text += line + "\n";
  text += std::string("echo done > C:\\") + done_marker + "\nexit\n";
  return text;
}

}  // namespace

DosMachine::DosMachine() : drive_c_(dir_ / "C") {
  if (mkdir(drive_c_.c_str(), 0755) != 0) throw std::runtime_error("mkdir " + drive_c_);
}

std::string DosMachine::host(const std::string& dos_path) const {
  std::string path = drive_c_ + "/" + dos_path;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

void DosMachine::make_directory(const std::string& dos_path) const {
  if (mkdir(host(dos_path).c_str(), 0755) != 0) throw std::runtime_error("mkdir " + dos_path);
}

void DosMachine::write(const std::string& dos_path, const std::string& content) const {
  const std::filesystem::path path = host(dos_path);
  std::filesystem::create_directories(path.parent_path());
  write_file(path, content);
}

void DosMachine::write_aged(const std::string& dos_path, time_t modification) const {
  write(dos_path, "content of " + dos_path + "\r\n");
  set_times(host(dos_path), modification, modification);
}

void DosMachine::copy_program(const std::string& host_file, const std::string& dos_path) const {
  write(dos_path, read_file(host_file));
}

bool DosMachine::exists(const std::string& dos_path) const { return ::exists(host(dos_path)); }

std::string DosMachine::read(const std::string& dos_path) const {
  return read_file(host(dos_path));
}

void DosMachine::line(const std::string& command) { autoexec_.push_back(command); }

void DosMachine::set(const std::string& name, const std::string& value) {
  line("set " + name + "=" + value);
}

void DosMachine::run(const std::string& command, const std::string& capture_name) {
  line(command + " > " + capture_name + ".TXT");
  // IF ERRORLEVEL n holds for a status of n or more, so the last SET that runs names the
  // status. (A redirection on an IF line would create its file even when the IF fails.)
  for (int level = 0; level <= status_recorded_max; ++level)
    line("if errorlevel " + std::to_string(level) + " set STATUS=" + std::to_string(level));
  line("echo %STATUS%> " + capture_name + ".ERR");
  line("set STATUS=");
}

void DosMachine::start(const std::string& host_tz) {
  const std::string config_file = dir_ / "dosbox.conf";
  write_file(config_file, config(drive_c_, autoexec_));
  RunOptions options;
  // HOME: DOSBox keeps its own settings there; each machine gets its own.
  options.set_env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "TZ=" + host_tz,
                     "HOME=" + dir_.path()};
  options.timeout_seconds = dosbox_time_limit_seconds;
  const RunResult result =
      run_program(DOSBOX_PATH, {DOSBOX_PATH, "-conf", config_file, "-noconsole"}, options);
  ASSERT_EQ(result.exit_status, 0) << "DOSBox did not end in time or failed:\n" << result.err;
  ASSERT_TRUE(exists(done_marker)) << "the autoexec did not run to its end:\n" << result.out;
}

std::string DosMachine::output(const std::string& capture_name) const {
  return read(capture_name + ".TXT");
}

int DosMachine::status(const std::string& capture_name) const {
  const std::string text = read(capture_name + ".ERR");
  return text.empty() ? -1 : std::stoi(text);
}


std::string dos_summary(int requested, int accessed, int deleted) {
  return crlf("\nSUMMATION:\n\n     " + std::to_string(requested) + " documents requested\n     " +
              std::to_string(accessed) + " documents accessed\n     " +
              std::to_string(deleted) + " documents deleted\n");
}

// The image goes behind a two-paragraph header whose initial CS and SS lie 10h paragraphs
// below the load module, at the PSP, so that it runs as it does as a .COM (offset 100h).
void write_exe_of_com(const std::string& com_file, const std::string& exe_file,
                      unsigned min_paragraphs) {
  const std::string image = read_file(com_file);
  const unsigned header_size = 32;
  const unsigned file_size = header_size + static_cast<unsigned>(image.size());
  std::string header(header_size, '\0');
  auto put = [&header](unsigned offset, unsigned value) {
    header[offset] = static_cast<char>(value & 0xFF);
    header[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  put(0x00, 'M' | 'Z' << 8);
  put(0x02, file_size % 512);
  put(0x04, (file_size + 511) / 512);
  put(0x06, 0);                  // no relocations
  put(0x08, header_size / 16);
  put(0x0A, min_paragraphs);
  put(0x0C, 0xFFFF);             // as much as there is
  put(0x0E, 0xFFF0);             // SS = PSP
  put(0x10, 0xFFFE);             // SP
  put(0x14, 0x0100);             // IP
  put(0x16, 0xFFF0);             // CS = PSP
  put(0x18, header_size);        // the (empty) relocation table
  write_file(exe_file, header + image);
}
