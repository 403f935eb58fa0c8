// The DOS services the runtime uses, one routine each (int21.cpp). A routine that DOS
// answers through the carry flag returns 0 for success, else the DOS error code.
// Pointers are offsets in our one segment: a .COM program runs with CS = DS = ES = SS.
#ifndef DOSHOST_INT21_H
#define DOSHOST_INT21_H

#include <stdint.h>

// DOS error codes that the runtime tells apart.
constexpr int dos_file_not_found = 2;
constexpr int dos_path_not_found = 3;

struct DosDate {
  uint16_t year;    // 1980 to 2099
  uint8_t month;    // 1 to 12
  uint8_t day;      // 1 to 31
};

struct DosTime {
  uint8_t hours, minutes, seconds;   // hundredths are dropped
};

// Find-first fills the disk transfer area as DOS lays it out; the runtime reads the
// last-write time and date words only.
struct FindData {
  uint8_t reserved[21];
  uint8_t attributes;
  uint16_t packed_time;
  uint16_t packed_date;
  uint32_t size;
  char name[13];
} __attribute__((packed));
static_assert(sizeof(FindData) == 43, "the disk transfer area of find-first");

// What load-and-execute needs: the command tail and two file control blocks, all
// addressed as far pointers (segment:offset).
struct FarPointer {
  uint16_t offset;
  uint16_t segment;
} __attribute__((packed));

struct ExecBlock {
  uint16_t environment_segment;   // 0: a copy of ours
  FarPointer command_tail;
  FarPointer first_fcb;
  FarPointer second_fcb;
} __attribute__((packed));
static_assert(sizeof(ExecBlock) == 14, "the load-and-execute parameter block");

void dos_set_dta(FindData* dta);                                   // 1Ah
uint8_t dos_current_drive();                                       // 19h, 0 is A:
void dos_get_date(DosDate* date);                                  // 2Ah
void dos_get_time(DosTime* time);                                  // 2Ch
int dos_change_directory(const char* path);                        // 3Bh
int dos_create(const char* path, uint16_t* handle);                // 3Ch
int dos_open(const char* path, uint8_t mode, uint16_t* handle);    // 3Dh
int dos_close(uint16_t handle);                                    // 3Eh
int dos_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* got);            // 3Fh
int dos_write(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written);  // 40h
int dos_delete(const char* path);                                  // 41h
int dos_seek_end(uint16_t handle);                                 // 42h, AL = 2
int dos_current_directory(uint8_t drive, char* path);              // 47h, 1 is A:, path 64
int dos_exec(const char* program, const ExecBlock* block);         // 4Bh, AL = 0
[[noreturn]] void dos_exit(uint8_t status);                        // 4Ch
uint16_t dos_return_code();                                        // 4Dh: type << 8 | code
int dos_find_first(const char* path, uint16_t attributes);         // 4Eh

// Not a DOS service: one byte from another segment (the environment block).
uint8_t far_byte(uint16_t segment, uint16_t offset);

// Our own segment, for the far pointers that DOS asks for.
uint16_t own_segment();

#endif
