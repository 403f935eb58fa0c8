// The OS/2 naming rules that a listing follows: which names an OS/2 or DOS volume can hold,
// and which of them a DIR lists for a name pattern. Our cmd lists by these rules, and the
// cleaner takes from a listing only the names that they would have listed.
#ifndef OS2NAMES_OS2NAMES_H
#define OS2NAMES_OS2NAMES_H

// Tells whether an OS/2 listing may hold name: false for "." and "..", hidden names (a
// leading '.'), and names that an OS/2 or DOS volume cannot hold: a control character
// (codes below 32, and 127) or any of \ / : * ? " < > |. So no listing line can stand for
// another file or part of one.
bool os2_listable_name(const char* name);

// Tells whether DIR lists name for pattern: true for a listable name that matches the
// pattern under the OS/2 wildcard rules (wildcard.h); an empty pattern matches every
// listable name.
bool os2_dir_lists(const char* pattern, const char* name);

#endif
