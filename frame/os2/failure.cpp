#include "failure.h"

#include "platform.h"
#include "text.h"

namespace {

// The host's words for a code, cut to fit: a sentence about a path at the most, such as
// why a directory on the way to the held one was refused.
constexpr int error_words_size = os2_path_size + 100;
constexpr int failure_reason_size = 32 + os2_path_size + error_words_size;
char failure_reason[failure_reason_size];
char output_failure_reason[failure_reason_size];

void set_reason(const char* first, const char* second) {
  failure_reason[0] = '\0';
  text_append_cut(failure_reason, failure_reason_size, first);
  text_append_cut(failure_reason, failure_reason_size, second);
}

// "WHAT SUBJECT: WORDS" into reason; with neither what nor subject, the words alone.
void compose_reason(char* reason, const char* what, const char* subject, APIRET code) {
  char words[error_words_size];
  if (DosQueryErrorText(code, words, sizeof words) != NO_ERROR) words[0] = '\0';
  reason[0] = '\0';
  text_append_cut(reason, failure_reason_size, what);
  text_append_cut(reason, failure_reason_size, subject);
  if (reason[0] != '\0') text_append_cut(reason, failure_reason_size, ": ");
  text_append_cut(reason, failure_reason_size, words);
}

}  // namespace

void explain_failure(const char* what, const char* subject, APIRET code) {
  compose_reason(failure_reason, what, subject, code);
}

void explain_as_given(const char* reason) {
  set_reason(reason, "");
}

void explain_end(const char* program, const RESULTCODES& result) {
  if (result.codeTerminate != TC_EXIT) {
    set_reason(program, " ended abnormally");
    return;
  }
  set_reason(program, " ended with status ");
  // text_append_decimal takes no size, so the room is a matter of sums: a path of 259 characters,
  // 19 of words and 10 digits make 288 of 372 bytes. The mask keeps the number from being
  // negative.
  text_append_decimal(failure_reason, static_cast<int32_t>(result.codeResult & 0x7FFFFFFF));
}

void explain_output_failure(APIRET code) {
  compose_reason(output_failure_reason, "cannot write standard output", "", code);
}

const char* platform_failure_reason() {
  return failure_reason;
}

const char* platform_output_failure_reason() {
  return output_failure_reason;
}
