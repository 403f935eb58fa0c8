// Text-mode line reading over raw reads: a CR LF pair reads as "\n", a lone CR stays
// a character, and a Ctrl-Z ends the data under the build's rule.
#ifndef FRAME_LINEREADER_H
#define FRAME_LINEREADER_H

#include "platform.h"

// Bytes taken from the file at a time: a listing of many names in few reads, in a block
// that the DOS build's small memory holds.
constexpr unsigned reader_block_size = 2048;

struct LineReader {
  int handle;
  CtrlZRule ctrl_z;
  char block[reader_block_size];
  unsigned position;   // next unread byte in block
  unsigned filled;     // bytes held in block
  bool data_ended;     // the file has no more bytes (or a Ctrl-Z ended its data)
  bool read_failed;
  bool at_eof;         // a read went past the end of the data, as feof tells
  int stored;          // characters the last reader_get_line stored, NUL bytes included
};

// Starts reading the file open at handle from where it stands, under the Ctrl-Z rule
// given; the caller keeps the handle open while it reads and closes it afterwards.
void reader_start(LineReader* reader, int handle, CtrlZRule ctrl_z);

// Reads like fgets: stores characters until it has stored a "\n", or limit - 1
// characters, or the data ends, then terminates the text. Returns false when it
// stored nothing (the data had ended) or the read failed.
bool reader_get_line(LineReader* reader, char* buffer, int limit);

// Tells whether a read went past the end of the data, as feof does.
bool reader_at_eof(const LineReader* reader);

// Tells whether a read failed: the data then ended there, before the file's end.
bool reader_failed(const LineReader* reader);

// Returns how many characters the last reader_get_line stored: a NUL byte read from the
// file ends the stored text early, so its length alone does not tell.
int reader_stored(const LineReader* reader);

#endif
