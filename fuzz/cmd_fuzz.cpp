// cmd's command parser, wildcard matcher and name order. The first byte picks which: the
// parser gets the rest split at NUL bytes as its argument vector and must accept exactly
// the lines that a plain recogniser of "/c DIR /b SPEC > FILE" written here accepts, with
// the same SPEC and FILE; the matcher gets a pattern and a name (split at the first NUL)
// and must agree with a plain memoised matcher written here; the sort gets names (split at
// NUL bytes, each also behind the first one, so that many are alike for long) and must put
// them in the order of a plain comparison written here.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "name_list.h"
#include "parse.h"
#include "wildcard.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& a, const std::string& b) {
  fprintf(stderr, "cmd fuzz: %s\n  [%s]\n  [%s]\n", what, a.c_str(), b.c_str());
  abort();
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// --- the command line -------------------------------------------------------------------

class Recogniser {
 public:
  explicit Recogniser(const std::string& line) : s_(line) {}

  bool listing_command(std::string* spec, std::string* file) {
    blanks();
    return keyword("/C") && blanks() > 0 && keyword("DIR") && blanks() > 0 && keyword("/B") &&
           blanks() > 0 && path(spec) && blanks() > 0 && keyword(">") && blanks() > 0 &&
           path(file) && (blanks(), i_ == s_.size());
  }

 private:
  bool is_blank(char c) const { return c == ' ' || c == '\t'; }

  size_t blanks() {
    const size_t start = i_;
    while (i_ < s_.size() && is_blank(s_[i_])) ++i_;
    return i_ - start;
  }

  bool keyword(const char* word) {
    for (; *word != '\0'; ++word, ++i_)
      if (i_ == s_.size() || upper(s_[i_]) != *word) return false;
    return true;
  }

  // "text" with no quote inside and at least one character, or a bare run of characters
  // that are neither blanks nor any of " & | < >.
  bool path(std::string* out) {
    if (i_ < s_.size() && s_[i_] == '"') {
      const size_t close = s_.find('"', i_ + 1);
      if (close == std::string::npos || close == i_ + 1) return false;
      *out = s_.substr(i_ + 1, close - i_ - 1);
      i_ = close + 1;
      return true;
    }
    const size_t start = i_;
    while (i_ < s_.size() && !is_blank(s_[i_]) && strchr("\"&|<>", s_[i_]) == nullptr) ++i_;
    *out = s_.substr(start, i_ - start);
    return i_ > start && (i_ == s_.size() || is_blank(s_[i_]));
  }

  const std::string& s_;
  size_t i_ = 0;
};

// The input's pieces between NUL bytes, empty ones too.
std::vector<std::string> pieces_of(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces;
  for (size_t start = 0; start <= input.size();) {
    const size_t nul = std::min(input.find('\0', start), input.size());
    pieces.push_back(input.substr(start, nul - start));
    start = nul + 1;
  }
  return pieces;
}

void check_parser(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1, "cmd");
  for (const std::string& piece : pieces_of(data, size)) words.push_back(piece);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  const std::string line = join_arguments(static_cast<int>(argv.size()), argv.data());

  ListingCommand command;
  const bool accepted = parse_listing_command(line, &command);
  std::string spec, file;
  const bool expected = Recogniser(line).listing_command(&spec, &file);
  if (accepted != expected) fail(accepted ? "accepted a line" : "refused a line", line, "");
  if (!accepted) return;
  if (command.filespec != spec) fail("file specification", command.filespec, spec);
  if (command.output != file) fail("listing file", command.output, file);

  std::string host_spec;
  if (to_host_path(command.filespec, &host_spec)) {
    if (host_spec.find('\\') != std::string::npos) fail("backslash left in a host path", host_spec, "");
    const ListingSource source = split_filespec(command.filespec);
    if (source.directory.empty() || source.pattern.find_first_of("/\\") != std::string::npos)
      fail("split", source.directory, source.pattern);
  }
}

// --- the wildcard matcher ---------------------------------------------------------------

// Bytes of the character that begins at text[at]: a well-formed UTF-8 sequence is one
// character, any other byte a character of its own. Pattern and name alike are read as
// such characters, and a character of the pattern matches the same one of the name.
// Well-formed as the Unicode standard's table of byte sequences has it: the second byte's
// range depends on the lead, which rules out the longer forms, the surrogates and what
// lies past U+10FFFF.
size_t character_bytes(const std::string& text, size_t at) {
  struct Form { unsigned char lead_low, lead_high, second_low, second_high; size_t length; };
  static const Form forms[] = {
      {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
      {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
      {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
  };
  const auto byte_at = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (const Form& form : forms) {
    if (byte_at(at) < form.lead_low || byte_at(at) > form.lead_high) continue;
    if (at + form.length > text.size()) return 1;
    if (byte_at(at + 1) < form.second_low || byte_at(at + 1) > form.second_high) return 1;
    for (size_t i = 2; i < form.length; ++i)
      if (byte_at(at + i) < 0x80 || byte_at(at + i) > 0xBF) return 1;
    return form.length;
  }
  return 1;
}

// Once the name is used up, what is left of the pattern matches nothing at all: stars,
// then at most one ".*" that the OS/2 rules let match a name's end, then stars.
bool rest_matches_nothing(const std::string& pattern, size_t at) {
  while (at < pattern.size() && pattern[at] == '*') ++at;
  if (at + 1 < pattern.size() && pattern[at] == '.' && pattern[at + 1] == '*') {
    ++at;
    while (at < pattern.size() && pattern[at] == '*') ++at;
  }
  return at == pattern.size();
}

class Matcher {
 public:
  Matcher(const std::string& pattern, const std::string& name)
      : p_(pattern), n_(name), memo_((p_.size() + 1) * (n_.size() + 1), unknown) {}

  bool matches() { return at(0, 0); }

 private:
  static constexpr signed char unknown = -1;

  bool at(size_t p, size_t n) {
    signed char& slot = memo_[p * (n_.size() + 1) + n];
    if (slot == unknown) slot = decide(p, n) ? 1 : 0;
    return slot == 1;
  }

  bool decide(size_t p, size_t n) {
    if (n == n_.size()) return rest_matches_nothing(p_, p);
    if (p == p_.size()) return false;
    if (p_[p] == '*') return at(p + 1, n) || at(p, n + character_bytes(n_, n));
    if (p_[p] == '?') return at(p + 1, n + character_bytes(n_, n));
    const size_t length = character_bytes(n_, n);
    if (character_bytes(p_, p) != length) return false;
    for (size_t i = 0; i < length; ++i)
      if (upper(p_[p + i]) != upper(n_[n + i])) return false;
    return at(p + length, n + length);
  }

  const std::string& p_;
  const std::string& n_;
  std::vector<signed char> memo_;
};

void check_matcher(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string pattern = input.substr(0, nul);
  const std::string name = nul == std::string::npos ? "" : input.substr(nul + 1);
  if (name.find('\0') != std::string::npos) return;  // no C string holds it
  const bool got = wildcard_matches(pattern.c_str(), name.c_str());
  if (got != Matcher(pattern, name).matches())
    fail(got ? "matched against the reference" : "missed a match", pattern, name);
}

// --- the order of the names -------------------------------------------------------------

// ASCII letters as capitals, then the bytes as they are.
bool listed_before(const std::string& a, const std::string& b) {
  std::string folded_a = a, folded_b = b;
  for (char& c : folded_a) c = upper(c);
  for (char& c : folded_b) c = upper(c);
  return folded_a != folded_b ? folded_a < folded_b : a < b;
}

void check_order(const uint8_t* data, size_t size) {
  const std::vector<std::string> pieces = pieces_of(data, size);
  std::vector<std::string> names;
  for (size_t i = 1; i < pieces.size(); ++i)
    for (const std::string& name : {pieces[i], pieces[0] + pieces[i]})
      if (!name.empty()) names.push_back(name);
  NameList list;
  for (const std::string& name : names)
    if (!list.add(name.c_str(), name.size())) return;
  list.sort_by_name();
  std::sort(names.begin(), names.end(), listed_before);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] != list.name(i)) fail("order against the reference", list.name(i), names[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    check_matcher(data + 1, size - 1);
  else if (data[0] & 2)
    check_order(data + 1, size - 1);
  else
    check_parser(data + 1, size - 1);
  return 0;
}
