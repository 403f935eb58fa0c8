// The listing step's read loop over arbitrary listing bytes. The platform serves the input
// as the listing file, in raw reads of a chosen size, perhaps failing at a chosen offset,
// under either Ctrl-Z rule. Every entry handed on must agree with a reference worked out
// here from the raw bytes: its name, at most entry_name_max characters, and its cut sign,
// set exactly when the name is not a whole listing line.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "buffer_limits.h"
#include "linereader.h"
#include "listing.h"
#include "platform.h"

namespace {

constexpr char listing_name[] = "__OLDWRK.DOC";
constexpr char path_prefix[] = "D\\";
constexpr char name_pattern[] = "*";
constexpr char expected_command[] = "DIR /b D\\* > __OLDWRK.DOC";
constexpr int listing_handle = 3;
constexpr size_t piece_max = read_limit - 1;
constexpr char ctrl_z = 26;

// The fake platform's state for one input.
struct Served {
  const uint8_t* bytes;
  size_t size = 0;
  size_t offset = 0;            // next byte a read gives
  size_t chunk = 512;           // most bytes one read gives
  size_t fail_at = SIZE_MAX;    // a read reaching past this offset fails
  size_t delivered_end = 0;     // where the data ended for the reader: the size, or a failed read's start
  CtrlZRule rule = CtrlZRule::last_byte_only;
  bool open = false;
  int commands = 0;
  int deletions = 0;
  bool read_failed = false;
  int failure_messages = 0;     // the tool's failure message
  int error_lines = 0;          // lines on standard error
};

Served served;

struct Entry {
  std::string name;
  bool cut;
  bool operator==(const Entry& other) const { return name == other.name && cut == other.cut; }
};

std::vector<Entry> handed_on;

[[noreturn]] void fail(const char* what) {
  fprintf(stderr, "listing fuzz: %s\n", what);
  abort();
}

// Input layout: one header byte (bit 0 the Ctrl-Z rule, bits 1-3 the read size, up to a
// whole block, bit 4 a failing read whose offset the next two bytes give), then the
// listing file's bytes.
void take_input(const uint8_t* data, size_t size) {
  static const size_t chunks[8] = {1, 2, 3, 7, 64, reader_block_size - 1, reader_block_size, SIZE_MAX};
  static const uint8_t nothing[1] = {0};
  served = Served{};
  served.bytes = nothing;
  if (size == 0) return;
  const uint8_t header = data[0];
  ++data;
  --size;
  served.rule = (header & 1) ? CtrlZRule::anywhere : CtrlZRule::last_byte_only;
  served.chunk = chunks[(header >> 1) & 7];
  if ((header & 0x10) && size >= 2) {
    served.fail_at = static_cast<size_t>(data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
  }
  served.bytes = data;
  served.size = size;
  served.delivered_end = size;
}

// What the loop must hand on, from the raw bytes alone.
std::vector<Entry> reference_entries() {
  const std::string raw(reinterpret_cast<const char*>(served.bytes), served.delivered_end);
  std::string data = raw;
  if (served.rule == CtrlZRule::anywhere) {
    const size_t z = data.find(ctrl_z);
    if (z != std::string::npos) data.resize(z);
  } else if (!data.empty() && data.back() == ctrl_z) {
    data.pop_back();
  }
  // Text mode: CR LF is one line end; a lone CR stays. A CR that is the last byte the
  // file gives makes the reader look past the end of the data (a Ctrl-Z after it is
  // still a byte to look at).
  std::string text;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
      text += '\n';
      ++i;
    } else {
      text += data[i];
    }
  }
  const bool ends_in_lone_cr = !raw.empty() && raw.back() == '\r' && data.size() == raw.size();

  std::vector<Entry> expected;
  bool at_line_start = true;
  size_t position = 0;
  while (position < text.size()) {
    size_t length = 0;
    while (length < piece_max && position + length < text.size()) {
      if (text[position + length++] == '\n') break;
    }
    const std::string piece = text.substr(position, length);
    position += length;
    const bool ends_line = piece.back() == '\n';
    const bool looked_past_end =
        position == text.size() && !ends_line && (length < piece_max || ends_in_lone_cr);
    if (looked_past_end) break;  // a last line without its line end
    const std::string content = ends_line ? piece.substr(0, piece.size() - 1) : piece;
    const std::string first = content.substr(0, std::min<size_t>(content.size(), entry_name_max));
    const std::string name = first.substr(0, first.find('\0'));
    const bool whole_line = at_line_start && ends_line && content.size() <= entry_name_max &&
                            content.find('\0') == std::string::npos;
    expected.push_back({name, !whole_line});
    at_line_start = ends_line;
  }
  return expected;
}

void print_entries(const char* title, const std::vector<Entry>& entries) {
  fprintf(stderr, "%s:\n", title);
  for (const Entry& entry : entries) {
    fprintf(stderr, "  %s \"", entry.cut ? "cut  " : "whole");
    for (char c : entry.name) fprintf(stderr, (c >= 32 && c < 127) ? "%c" : "\\x%02x", c & 0xFF);
    fprintf(stderr, "\"\n");
  }
}

void record_entry(const Listing& listing, const char* entry_name, bool name_untrusted) {
  const size_t length = strlen(entry_name);
  if (length > entry_name_max) fail("entry name longer than the longest name");
  handed_on.push_back({std::string(entry_name, length), name_untrusted});
  const std::string expected_path = std::string(path_prefix) + entry_name;
  if (expected_path != form_full_path(listing, entry_name)) fail("full path");
}

void record_failure(const Listing&, const char*) { ++served.failure_messages; }

}  // namespace

// The console of a listing that fails only where a read of its file fails.
void con_flush() {}
void con_error_line(const char*, const char*) { ++served.error_lines; }
void con_notice_line(const char*, const char*) {}

int platform_open_read(const char* path, int* handle) {
  if (strcmp(path, listing_name) != 0) fail("opened another file");
  served.open = true;
  *handle = listing_handle;
  return 0;
}

int platform_read(int handle, char* buffer, unsigned count, unsigned* got) {
  if (handle != listing_handle || !served.open) fail("read on a handle not open");
  const size_t take = std::min({served.size - served.offset, static_cast<size_t>(count), served.chunk});
  if (served.offset + take > served.fail_at) {
    served.delivered_end = std::min(served.delivered_end, served.offset);
    served.read_failed = true;
    *got = 0;
    return 1;
  }
  memcpy(buffer, served.bytes + served.offset, take);
  served.offset += take;
  *got = static_cast<unsigned>(take);
  return 0;
}

int platform_close(int handle) {
  if (handle != listing_handle || !served.open) fail("close of a handle not open");
  served.open = false;
  return 0;
}

int platform_delete(const char* path) {
  if (strcmp(path, listing_name) != 0) fail("deleted another file");
  ++served.deletions;
  return 0;
}

void platform_guard_listing_file(const char*, void (*)()) {}
void platform_hold_ending() {}
void platform_release_ending() {}
int platform_lock_current_directory(uint32_t) { return 0; }
void platform_unlock_current_directory() {}
int platform_write_error(const char*, unsigned) { return 0; }
const char* platform_failure_reason() { return ""; }
const char* platform_output_failure_reason() { return ""; }
int platform_hold_directory(const char*) { return 0; }

int32_t platform_run_listing_command(const char* command) {
  if (strcmp(command, expected_command) != 0) fail("listing command");
  ++served.commands;
  return 0;
}

CtrlZRule platform_ctrl_z_rule() { return served.rule; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  take_input(data, size);
  handed_on.clear();
  // Exactly the size that the pattern asks for, on the heap, so that a write past it is caught.
  constexpr int buffer_size = command_buffer_size(sizeof name_pattern - 1);
  std::unique_ptr<char[]> command_buffer(new char[buffer_size]);
  Listing listing = {};
  listing.program_name = "fuzz";
  listing.path_prefix = path_prefix;
  listing.name_pattern = name_pattern;
  listing.listing_name = listing_name;
  listing.command_buffer = command_buffer.get();
  listing.command_size = buffer_size;
  listing.steps = {record_failure, record_entry};
  const bool listed = run_listing(listing);

  if (served.commands != 1 || served.deletions != 1) fail("one command, one deletion");
  // A read that failed is a failed listing, told once; no other listing fails.
  const int told = served.read_failed ? 1 : 0;
  if (listed == served.read_failed || served.failure_messages != told || served.error_lines != told)
    fail(served.read_failed ? "a failed read not told as a failed listing" : "a good listing told as failed");
  if (served.open) fail("listing file left open");
  const std::vector<Entry> expected = reference_entries();
  if (handed_on != expected) {
    print_entries("handed on", handed_on);
    print_entries("reference", expected);
    fail("entries differ from the reference");
  }
  return 0;
}
