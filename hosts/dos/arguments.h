// The argument vector of a DOS program, split from its command tail (PSP:80h).
#ifndef DOSHOST_ARGUMENTS_H
#define DOSHOST_ARGUMENTS_H

constexpr int received_tail_max = 127;   // PSP:81h to PSP:FFh, after the length byte
constexpr int argument_words_max = (received_tail_max + 1) / 2;
constexpr int argument_vector_size = 1 + argument_words_max + 1;   // argv[0], words, null
constexpr int argument_text_size = received_tail_max + 1;

// Splits the tail (length bytes, or fewer when a CR comes first) into words at blanks and
// tabs; a stretch in double quotes belongs to its word, quotes removed, so "" is an empty
// word. Wildcards are not expanded. The words go to text, one after another and each
// terminated; vector gets program_name, the words and a null pointer. Returns the count.
int split_command_tail(const char* tail, int length, char* program_name, char* text,
                       char** vector);

#endif
