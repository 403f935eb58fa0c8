// Letter case as OS/2 and DOS ignore it in names: ASCII letters only.
#ifndef OS2NAMES_LETTERS_H
#define OS2NAMES_LETTERS_H

// Returns the byte with an ASCII lower-case letter taken to its capital; every other byte
// as it is.
inline unsigned char fold_letter_case(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

#endif
