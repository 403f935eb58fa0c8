// File names that would write to root's terminal: a C1 control sequence (CSI 2J clears the
// screen) in UTF-8 and as a raw byte, a right-to-left override or mark that reorders the
// line, a line separator that breaks it, and, for a terminal of an 8-bit character set, a
// UTF-8 letter whose second byte is CSI.
// Whoever may write the cleaned directory chooses such names. Printed on a terminal, every
// such character shows as '?', in each place where a name or path is printed; through a
// pipe every byte stays as it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "fault_env.h"

namespace {

struct HostileName {
  const char* what;
  std::string name;       // at most 12 bytes
  std::string shown;      // as a terminal must get it
  std::string control;    // the bytes that must not reach the terminal
  const char* locale;     // LC_ALL of the run: the terminal's character set
};

const HostileName hostile_names[] = {
    {"U+009B 2J", "x\xC2\x9B" "2J", "x?2J", "\xC2\x9B", "C.UTF-8"},
    {"a raw 0x9B 2J", "x\x9B" "2J", "x?2J", "\x9B", "C.UTF-8"},
    {"U+202E", "a\xE2\x80\xAE" "gpj.exe", "a?gpj.exe", "\xE2\x80\xAE", "C.UTF-8"},
    {"U+200F", "a\xE2\x80\x8F" "gpj.exe", "a?gpj.exe", "\xE2\x80\x8F", "C.UTF-8"},
    {"U+2028", "a\xE2\x80\xA8" "b.txt", "a?b.txt", "\xE2\x80\xA8", "C.UTF-8"},
    {"U+00DB 2J in the C locale", "x\xC3\x9B" "2J", "x\xC3?2J", "\x9B", "C"},
};

const std::string long_tail = "LONGTAIL.TXT";   // makes a name longer than 12 bytes
const std::string overlong_tail(256, 'T');      // makes a line longer than any name

// One place where a name or a path is printed: what the tool is run on, and the text of
// the line there, for the name as it stands and as a terminal shows it.
struct PrintingPlace {
  const char* what;
  bool checker;
  std::function<std::vector<std::string>(const HostileName&)> prepare;   // the arguments
  std::function<std::string(const HostileName&, bool shown)> line;
};

class TerminalNames : public FaultTest {
 protected:
  bool keeps_birth_times() {
    add_new("PROBE");
    struct statx info;
    const bool kept = statx(AT_FDCWD, in_d("PROBE").c_str(), 0, STATX_BTIME, &info) == 0 &&
                      (info.stx_mask & STATX_BTIME) != 0;
    unlink(in_d("PROBE").c_str());
    return kept;
  }

  // Through a pseudo-terminal: standard output and error are the terminal.
  std::string on_terminal(bool checker, const std::vector<std::string>& args) {
    PtyRun run(checker ? datechk2 : purgeold2, args, options);
    if (checker) {
      EXPECT_TRUE(run.wait_for("Press any key ...")) << run.screen();
      run.type("x");
    }
    run.finish();
    return run.screen();
  }

  void reset() {
    std::filesystem::remove_all(d);
    std::filesystem::create_directory(d);
  }
};

TEST_F(TerminalNames, EveryControlOfANameShowsAsQuestionMarkOnATerminalAndStaysInAPipe) {
  if (!keeps_birth_times()) GTEST_SKIP() << "this file system keeps no birth time";
  const PrintingPlace places[] = {
      {"the checker's Filespec line", true,
       [this](const HostileName& h) {
         add_file(in_d(h.name), now - 10 * day);
         set_times(in_d(h.name), now - 10 * day, now - 20 * day);
         return std::vector<std::string>{d, "*"};
       },
       [](const HostileName& h, bool shown) { return "Filespec:  " + (shown ? h.shown : h.name); }},
      {"the preview's Would delete line", false,
       [this](const HostileName& h) {
         add_old(h.name);
         options.set_env.push_back("DIRKEEP_PREVIEW=1");
         return std::vector<std::string>{d, "*", "30"};
       },
       [this](const HostileName& h, bool shown) {
         return "Would delete \"" + d + "/" + (shown ? h.shown : h.name) + "\"";
       }},
      {"the verbose Deleted line of a name longer than 12 bytes", false,
       [this](const HostileName& h) {
         add_old(h.name + long_tail);
         return std::vector<std::string>{"--verbose", d, "*", "30"};
       },
       [this](const HostileName& h, bool shown) {
         return "Deleted \"" + d + "/" + (shown ? h.shown : h.name) + long_tail + "\"";
       }},
      {"the access error of a line longer than any name", false,
       [this](const HostileName& h) {
         use_interpreter(h.name + overlong_tail + "\r\n");
         return std::vector<std::string>{d, "*", "30"};
       },
       [this](const HostileName& h, bool shown) {
         return "Error accessing \"" + d + "\\" + (shown ? h.shown : h.name) +
                overlong_tail.substr(0, 255 - h.name.size()) + "\"";
       }},
      {"the listing failure message", false,
       [this](const HostileName& h) { return std::vector<std::string>{d + "/" + h.name, "*", "30"}; },
       [this](const HostileName& h, bool shown) {
         return "Error executing \"DIR /b " + d + "/" + (shown ? h.shown : h.name) + "\\* >";
       }},
      {"cmd's message on standard error", false,
       [this](const HostileName& h) { return std::vector<std::string>{d + "/" + h.name, "*", "30"}; },
       [this](const HostileName& h, bool shown) {
         return "cmd: cannot read directory " + d + "/" + (shown ? h.shown : h.name);
       }},
      {"cmd's refusal of an ambiguous name on standard error", false,
       [this](const HostileName& h) { return std::vector<std::string>{d + "/" + h.name + "\\..\\x", "*", "30"}; },
       [](const HostileName& h, bool shown) {
         return ": \"" + (shown ? h.shown : h.name) + "\\..\\x\" holds \"..\" where '\\' separates names";
       }},
      // The tool's own lines on standard error follow the rule in a pipe too.
      {"the reason a directory could not be held, on standard error", false,
       [this](const HostileName& h) {
         use_interpreter("OLD.TMP\r\n");
         return std::vector<std::string>{d + "/" + h.name + "\\..\\x", "*", "30"};
       },
       [this](const HostileName& h, bool) {
         const std::string name = h.shown;
         return "purgeold2: cannot hold the directory " + d + "/" + name + "/../x/: \"" + name +
                "\\..\\x\" holds \"..\"";
       }},
      {"the checker's reason a directory could not be held, on standard error", true,
       [this](const HostileName& h) {
         use_interpreter("OLD.TMP\r\n");
         return std::vector<std::string>{d + "/" + h.name + "\\..\\x", "*"};
       },
       [this](const HostileName& h, bool) {
         return "datechk2: cannot hold the directory " + d + "/" + h.shown + "/../x/: \"" + h.shown +
                "\\..\\x\" holds \"..\"";
       }},
  };
  for (const auto& place : places) {
    for (const auto& hostile : hostile_names) {
      SCOPED_TRACE(std::string(place.what) + ", " + hostile.what);
      const bool on_stderr = std::string(place.what).find("standard error") != std::string::npos;
      options.set_env = {"TZ=UTC0", std::string("LC_ALL=") + hostile.locale};
      options.unset_env = {"COMSPEC"};
      reset();
      const std::vector<std::string> args = place.prepare(hostile);
      const std::string screen = on_terminal(place.checker, args);
      EXPECT_NE(screen.find(place.line(hostile, true)), std::string::npos) << screen;
      EXPECT_EQ(screen.find(hostile.control), std::string::npos) << screen;

      reset();
      place.prepare(hostile);
      const RunResult piped = run_program(place.checker ? datechk2 : purgeold2, args, options);
      const std::string& stream = on_stderr ? piped.err : piped.out;
      EXPECT_NE(stream.find(place.line(hostile, false)), std::string::npos) << stream;
      if (HasFailure()) return;
    }
  }
}

}  // namespace
