// The key decoder from a table, and KbdCharIn on a real pseudo-terminal.
#include <string>

#include <gtest/gtest.h>

#include "keydecode.h"
#include "run.h"

namespace {

// Tests the key decoder on byte strings and then KbdCharIn in a probe process on a
// pseudo-terminal. The decoder half feeds growing prefixes and expects a complete key, an
// unrecognised sequence or a wish for more bytes. The terminal half types the same kinds of
// sequences and compares the records that the probe prints, along with the echo and line-mode
// flags, which must be restored after each read.
struct KeyCase {
  std::string bytes;
  UCHAR character;
  UCHAR scan;
  bool extended;
};

// Feeds the bytes one at a time, as the terminal reader does.
KeyDecode feed(const std::string& bytes, KBDKEYINFO* key) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // Each call sees the whole prefix so far, not just the new byte. Anything but incomplete ends
  // the feeding, so a sequence decoded too early is returned with the key of its prefix.
  for (size_t count = 1; count < bytes.size(); ++count) {
    const KeyDecode early = decode_key(data, count, key);
    if (early != KeyDecode::incomplete) return early;
  }
  return decode_key(data, bytes.size(), key);
}

TEST(KeyDecoder, KnownKeys) {
  // These are the character values that go with an extended scan code: "\x1b[A" gives 0xE0 with
  // 0x48. A plain character may have the same value, so fbStatus is checked as well to tell them
  // apart.
  const UCHAR cursor = 0xE0, function = 0x00;
  const KeyCase cases[] = {
      {"a", 'a', 0, false},          {"\r", 0x0D, 0, false},
      {"\x7f", 0x7F, 0, false},      {"\xff", 0xFF, 0, false},
      {"\x80", 0x80, 0, false},      {"\xc3\xa4", 0xC3, 0, false},
      {"\xe2\x82\xac", 0xE2, 0, false}, {"\xf0\x9f\x98\x80", 0xF0, 0, false},
      {"\x1b[A", cursor, 0x48, true}, {"\x1b[B", cursor, 0x50, true},
      {"\x1b[C", cursor, 0x4D, true}, {"\x1b[D", cursor, 0x4B, true},
      {"\x1b[H", cursor, 0x47, true}, {"\x1b[F", cursor, 0x4F, true},
      {"\x1bOA", cursor, 0x48, true}, {"\x1bOD", cursor, 0x4B, true},
      {"\x1bOH", cursor, 0x47, true}, {"\x1bOF", cursor, 0x4F, true},
      {"\x1bOP", function, 0x3B, true}, {"\x1bOQ", function, 0x3C, true},
      {"\x1bOR", function, 0x3D, true}, {"\x1bOS", function, 0x3E, true},
      {"\x1b[1~", cursor, 0x47, true}, {"\x1b[7~", cursor, 0x47, true},
      {"\x1b[2~", cursor, 0x52, true}, {"\x1b[3~", cursor, 0x53, true},
      {"\x1b[4~", cursor, 0x4F, true}, {"\x1b[8~", cursor, 0x4F, true},
      {"\x1b[5~", cursor, 0x49, true}, {"\x1b[6~", cursor, 0x51, true},
      {"\x1b[11~", function, 0x3B, true}, {"\x1b[15~", function, 0x3F, true},
      {"\x1b[17~", function, 0x40, true}, {"\x1b[21~", function, 0x44, true},
      {"\x1b[23~", function, 0x85, true}, {"\x1b[24~", function, 0x86, true},
      {"\x1b[[A", function, 0x3B, true}, {"\x1b[[E", function, 0x3F, true},
      // modifiers are passed over
      {"\x1b[1;5A", cursor, 0x48, true}, {"\x1b[3;2~", cursor, 0x53, true},
      {"\x1b[1;2P", function, 0x3B, true}, {"\x1b[24;5~", function, 0x86, true},
  };
  for (const auto& c : cases) {
    KBDKEYINFO key = {};
    // Stops the test here, because the key's fields mean something only after a complete decode.
    ASSERT_EQ(feed(c.bytes, &key), KeyDecode::complete) << testing::PrintToString(c.bytes);
    EXPECT_EQ(key.chChar, c.character) << testing::PrintToString(c.bytes);
    EXPECT_EQ(key.chScan, c.scan) << testing::PrintToString(c.bytes);
    EXPECT_EQ(key.fbStatus, c.extended ? KBDTRF_EXTENDED_CODE : 0) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, UnknownSequencesEndIncompleteOnesWait) {
  // The split literals keep a letter out of the hex escape before it: "\xc3A" would be read as one
  // escape. In both, the last byte cannot continue the UTF-8 character begun.
  const char* unrecognised[] = {"\x1b[Z", "\x1b[16~", "\x1b[99~", "\x1b[200~", "\x1bx",
                                "\x1bOz", "\x1b\x1b", "\x1b[[Z", "\x1b[1$A", "\x1b[1\x01",
                                "\xc3" "A", "\xe2\x82" "Z"};
  for (const char* bytes : unrecognised) {
    KBDKEYINFO key = {};
    EXPECT_EQ(feed(bytes, &key), KeyDecode::unrecognised) << testing::PrintToString(bytes);
  }
  const char* incomplete[] = {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[24", "\x1b[[",
                              "\xc3", "\xe2\x82", "\xe4"};
  for (const char* bytes : incomplete) {
    KBDKEYINFO key = {};
    EXPECT_EQ(feed(bytes, &key), KeyDecode::incomplete) << testing::PrintToString(bytes);
  }
  KBDKEYINFO key = {};
  // ESC alone is incomplete to the decoder, as shown above; this makes a plain key of that one
  // byte.
  first_byte_key(0x1B, &key);
  EXPECT_EQ(key.chChar, 0x1B);
  EXPECT_EQ(key.chScan, 0);
  EXPECT_EQ(key.fbStatus, 0);
}

// The probe reads one key per line it prints; the terminal's echo and line mode are
// back after each read. An exact screen also shows that no key was echoed.
TEST(KbdCharIn, ReadsKeysFromTheTerminalWithoutEcho) {
  // The count must equal the number of presses below, or the probe would end early or wait for a
  // key that never comes.
  PtyRun run(KBD_PROBE_PATH, {"7"});
  ASSERT_TRUE(run.wait_for("ready\r\n"));
  const struct {
    std::string keys, record;
  } presses[] = {
      {"a", "rc=0 key=61,00,00"},
      {"\x1b[A", "rc=0 key=e0,48,02"},
      {"\x1bOP", "rc=0 key=00,3b,02"},
      {"\x1b", "rc=0 key=1b,00,00"},
      {"\x1b[6;5~", "rc=0 key=e0,51,02"},
      {"\xc3\xa4", "rc=0 key=c3,00,00"},   // one key, though two bytes in UTF-8
      {"\xe4", "rc=0 key=e4,00,00"},       // the same from a Latin-1 terminal
  };
  std::string expected = "ready\r\n";
  for (const auto& press : presses) {
    EXPECT_TRUE(run.stays_waiting(0.2));   // waiting in the read, the terminal set for it
    run.type(press.keys);
    // The expected text grows by one line a key and is matched whole, so an echoed key or a
    // doubled record shows at once. A lone "\xe4" is incomplete to the decoder, yet has to arrive
    // as a key when nothing follows it.
    expected += press.record + " echo=1 icanon=1\r\n";
    EXPECT_TRUE(run.wait_for(expected, 5)) << run.screen();
  }
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.screen(), expected);
}

TEST(KbdCharIn, CtrlCDuringTheReadLeavesTheTerminalAsItWas) {
  PtyRun run(KBD_PROBE_PATH, {"interrupt"});
  ASSERT_TRUE(run.wait_for("ready\r\n"));
  // The parent prints "ready" without knowing how far its child is, so this wait also gives the
  // child time to reach the read.
  ASSERT_TRUE(run.stays_waiting(0.3));
  // The terminal turns this byte into SIGINT, number 2. It ends the child, while the parent
  // ignores it and lives to print the flags.
  run.type("\x03");
  EXPECT_TRUE(run.wait_for("signal=2 echo=1 icanon=1\r\n", 5)) << run.screen();
  EXPECT_EQ(run.finish(), 0);
}

TEST(KbdCharIn, FailsAtOnceWithoutATerminal) {
  RunOptions options;
  // A read that waited in spite of having no terminal would be cut off here instead of holding up
  // the tests.
  options.timeout_seconds = 5;
  const RunResult run = run_program(KBD_PROBE_PATH, {"1"}, options);
  EXPECT_EQ(run.exit_status, 0);
  // The probe ends with 0 even when the read fails, so the failure shows only in the printed rc.
  // The key keeps its initial zeros.
  EXPECT_EQ(run.out, "ready\nrc=376 key=00,00,00 no-terminal\n");
}

}  // namespace
