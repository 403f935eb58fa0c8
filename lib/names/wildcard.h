// Name matching under the OS/2 wildcard rules.
#ifndef OS2NAMES_WILDCARD_H
#define OS2NAMES_WILDCARD_H

// Tells whether name matches pattern: '*' matches any run of characters, '?' exactly one
// character (one UTF-8 sequence counts as one), other characters match themselves with
// ASCII letter case ignored. A trailing ".*" also matches a name's end, so "*.*" matches
// every name and "README.*" matches README, as on OS/2.
bool wildcard_matches(const char* pattern, const char* name);

#endif
