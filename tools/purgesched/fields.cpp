/*
 * Turns the text of one configuration line into a PurgeLine in two steps: split_fields cuts it
 * into fields, then take_fields judges them and stores them. Both return false with a single
 * reason in *why, to which the caller adds the path and line number. A blank or comment line
 * splits into no fields and still returns true, so the caller has to test for that before
 * take_fields, which refuses an empty list.
 */
#include "fields.h"

#include <cstdio>

#include "cleaner_contract.h"

namespace {

// The cleaner's own limits on its arguments, in bytes.
constexpr size_t pathspec_max = cleaner_pathspec_max;
constexpr size_t pattern_max = cleaner_pattern_max;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there, fall
// below 0x20 and be refused as a control character.
bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string control_reason(char c) {
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
  return std::string("a control character (") + code + ") on the line";
}

// The cleaner reads maxdays up to its first non-digit and ignores the rest ("3O" is 3,
// "0x10" is 0); a configuration takes digits only, so no line deletes more than it says.
bool check_maxdays_field(const std::string& maxdays, std::string* why) {
  // The sign is looked for first so that "-5" gets its own reason; "" and "abc" fail the next
  // test, and "3O" only the last.
  if (maxdays.find('-') != std::string::npos) {
    *why = "maxdays " + quoted(maxdays) + " has a minus sign";
    return false;
  }
  if (maxdays.find_first_of("0123456789") == std::string::npos) {
    *why = "maxdays " + quoted(maxdays) + " is not a number of days";
    return false;
  }
  if (maxdays.find_first_not_of("0123456789") != std::string::npos) {
    *why = "maxdays " + quoted(maxdays) + " holds a character that is not a digit";
    return false;
  }
  return true;
}

bool check_directory_field(const std::string& directory, std::string* why) {
  if (directory.empty()) {
    *why = "the directory is empty";
    return false;
  }
  if (directory[0] != '/') {
    *why = "the directory " + quoted(directory) + " is not absolute";
    return false;
  }
  if (directory.size() > pathspec_max) {
    *why = "the directory " + quoted(directory) + " is longer than " +
           std::to_string(pathspec_max) + " bytes";
    return false;
  }
  return true;
}

bool check_pattern_field(const std::string& pattern, std::string* why) {
  if (pattern.empty()) {
    *why = "the pattern is empty (* names every file)";
    return false;
  }
  if (pattern.size() > pattern_max) {
    *why = "the pattern " + quoted(pattern) + " is longer than " + std::to_string(pattern_max) +
           " bytes";
    return false;
  }
  const size_t separator = pattern.find_first_of("\\/");
  if (separator != std::string::npos) {
    *why = "the pattern " + quoted(pattern) + " has a path part ('" + pattern[separator] + "')";
    return false;
  }
  return true;
}

}  // namespace

// Quotes only group, with no escape inside them: /srv/a "old *.log" 30 gives three fields, the
// second with its blank. On false, *fields may hold the fields before the bad one.
bool split_fields(const std::string& text, std::vector<std::string>* fields, std::string* why) {
  fields->clear();
  for (char c : text) {
    // The whole text is tested, comments included, so a line ending in CR LF is refused for its
    // 0x0D.
    if (c != '\t' && is_control(c)) {
      *why = control_reason(c);
      return false;
    }
  }
  size_t at = 0;
  while (true) {
    while (at < text.size() && is_blank(text[at])) ++at;
    // '#' opens a comment only where a field would start; a#b stays one field.
    if (at == text.size() || text[at] == '#') return true;
    std::string field;
    if (text[at] == '"') {
      const size_t close = text.find('"', at + 1);
      if (close == std::string::npos) {
        *why = "a double quote is not closed";
        return false;
      }
      field = text.substr(at + 1, close - at - 1);
      at = close + 1;
      if (at < text.size() && !is_blank(text[at])) {
        *why = "text follows the closing double quote of " + quoted(field);
        return false;
      }
    } else {
      const size_t end = text.find_first_of(" \t", at);
      field = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? text.size() : end;
      // The field began without a quote, so one found here is in its middle: a"b c" would
      // otherwise be cut at the blank.
      if (field.find('"') != std::string::npos) {
        *why = "a double quote inside a field (" + field + ")";
        return false;
      }
    }
    fields->push_back(field);
  }
}

// The two flags of *line must be false on entry, since a set one reads as a repeated word. On
// false they may already be changed, while directory, pattern and maxdays are stored only once
// everything has passed.
bool take_fields(const std::vector<std::string>& fields, PurgeLine* line, std::string* why) {
  constexpr size_t first_word = 3;   // after DIRECTORY PATTERN MAXDAYS
  constexpr size_t words_max = 2;
  if (fields.size() < first_word || fields.size() > first_word + words_max) {
    *why = std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
           ", not DIRECTORY PATTERN MAXDAYS [" + preview_word + "] [" + noatime_word + "]";
    return false;
  }
  if (!check_directory_field(fields[0], why) || !check_pattern_field(fields[1], why) ||
      !check_maxdays_field(fields[2], why))
    return false;
  for (size_t i = first_word; i < fields.size(); ++i) {
    // Pointing at the flag itself lets one test below catch a repeat of either word, and the two
    // may come in either order.
    bool* flag = fields[i] == preview_word   ? &line->preview
                 : fields[i] == noatime_word ? &line->noatime_meant
                                             : nullptr;
    if (flag == nullptr) {
      *why = "the field " + quoted(fields[i]) + " after maxdays is not " + quoted(preview_word) +
             " or " + quoted(noatime_word);
      return false;
    }
    if (*flag) {
      *why = quoted(fields[i]) + " is given twice";
      return false;
    }
    *flag = true;
  }
  line->directory = fields[0];
  line->pattern = fields[1];
  line->maxdays = fields[2];
  return true;
}
