#include "parse.h"

#include <cstddef>
#include <vector>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Characters that would chain, pipe or redirect in a real interpreter; this one runs
// nothing else, so a bare word holding one is refused rather than taken literally.
bool is_shell_syntax(char c) { return c == '&' || c == '|' || c == '<' || c == '>' || c == '"'; }

bool equals_ignoring_case(const std::string& word, const char* keyword) {
  std::size_t i = 0;
  for (; i < word.size() && keyword[i] != '\0'; ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != keyword[i]) return false;
  }
  return i == word.size() && keyword[i] == '\0';
}

struct Word {
  std::string text;
  bool quoted = false;
};

// Splits line into blank-separated words; a word that begins with '"' runs to the next
// '"', which must end it. False for an unterminated quote or a quote inside a word.
bool split_words(const std::string& line, std::vector<Word>* words) {
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) return true;
    Word word;
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return false;
      word.text = line.substr(i + 1, close - i - 1);
      word.quoted = true;
      i = close + 1;
      if (i < line.size() && !is_blank(line[i])) return false;
    } else {
      const std::size_t start = i;
      while (i < line.size() && !is_blank(line[i])) {
        if (line[i] == '"') return false;
        ++i;
      }
      word.text = line.substr(start, i - start);
    }
    words->push_back(word);
  }
}

// A FILESPEC or FILE word: not empty, and when bare free of shell syntax.
bool is_path_word(const Word& word) {
  if (word.text.empty()) return false;
  if (word.quoted) return true;
  for (char c : word.text)
    if (is_shell_syntax(c)) return false;
  return true;
}

}  // namespace

std::string join_arguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

bool parse_listing_command(const std::string& line, ListingCommand* command) {
  std::vector<Word> words;
  if (!split_words(line, &words) || words.size() != 6) return false;
  for (std::size_t i : {0u, 1u, 2u, 4u})
    if (words[i].quoted) return false;
  if (!equals_ignoring_case(words[0].text, "/C") || !equals_ignoring_case(words[1].text, "DIR") ||
      !equals_ignoring_case(words[2].text, "/B") || words[4].text != ">")
    return false;
  if (!is_path_word(words[3]) || !is_path_word(words[5])) return false;
  command->filespec = words[3].text;
  command->output = words[5].text;
  return true;
}

bool names_a_drive(const std::string& os2_path) {
  return os2_path.size() >= 2 && os2_path[1] == ':' &&
         ((os2_path[0] >= 'A' && os2_path[0] <= 'Z') || (os2_path[0] >= 'a' && os2_path[0] <= 'z'));
}

bool to_host_path(const std::string& os2_path, std::string* host_path) {
  if (names_a_drive(os2_path)) return false;
  *host_path = os2_path;
  for (char& c : *host_path)
    if (c == '\\') c = '/';
  return true;
}

ListingSource split_filespec(const std::string& filespec) {
  ListingSource source;
  const std::size_t last_separator = filespec.find_last_of("/\\");
  if (last_separator == std::string::npos) {
    source.directory = ".";
    source.pattern = filespec;
  } else {
    // A separator at the start names the root, and stays.
    source.directory = filespec.substr(0, last_separator == 0 ? 1 : last_separator);
    source.pattern = filespec.substr(last_separator + 1);
  }
  return source;
}
