// One routine per INT 21h service, each headed by what it stands for. The only other
// assembler of the build is the start-up (start.cpp).
#include "int21.h"

namespace {

// The one way a carry-reporting service turns into a result: 0, or the error code in AX.
inline int dos_result(bool carry, uint16_t ax) { return carry ? ax : 0; }

}  // namespace

// void dos_set_dta(FindData* dta): AH = 1Ah, DS:DX = dta
void dos_set_dta(FindData* dta) {
  asm volatile("int $0x21" : : "a"(uint16_t{0x1A00}), "d"(dta) : "memory");
}

// uint8_t dos_current_drive(): AH = 19h; AL = drive, 0 is A:
uint8_t dos_current_drive() {
  uint16_t ax = 0x1900;
  asm volatile("int $0x21" : "+a"(ax));
  return static_cast<uint8_t>(ax);
}

// void dos_get_date(DosDate* date): AH = 2Ah; CX = year, DH = month, DL = day
void dos_get_date(DosDate* date) {
  uint16_t ax = 0x2A00, cx, dx;
  asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx));
  date->year = cx;
  date->month = static_cast<uint8_t>(dx >> 8);
  date->day = static_cast<uint8_t>(dx);
}

// void dos_get_time(DosTime* time): AH = 2Ch; CH = hours, CL = minutes, DH = seconds
void dos_get_time(DosTime* time) {
  uint16_t ax = 0x2C00, cx, dx;
  asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx));
  time->hours = static_cast<uint8_t>(cx >> 8);
  time->minutes = static_cast<uint8_t>(cx);
  time->seconds = static_cast<uint8_t>(dx >> 8);
}

// int dos_change_directory(const char* path): AH = 3Bh, DS:DX = path
int dos_change_directory(const char* path) {
  bool carry;
  uint16_t ax = 0x3B00;
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax) : "d"(path) : "memory");
  return dos_result(carry, ax);
}

// int dos_create(const char* path, uint16_t* handle): AH = 3Ch, CX = 0 (plain file)
int dos_create(const char* path, uint16_t* handle) {
  bool carry;
  uint16_t ax = 0x3C00;
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax) : "c"(uint16_t{0}), "d"(path) : "memory");
  *handle = ax;
  return dos_result(carry, ax);
}

// int dos_open(const char* path, uint8_t mode, uint16_t* handle): AH = 3Dh, AL = mode
int dos_open(const char* path, uint8_t mode, uint16_t* handle) {
  bool carry;
  uint16_t ax = static_cast<uint16_t>(0x3D00 | mode);
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax) : "d"(path) : "memory");
  *handle = ax;
  return dos_result(carry, ax);
}

// int dos_close(uint16_t handle): AH = 3Eh, BX = handle
int dos_close(uint16_t handle) {
  bool carry;
  uint16_t ax = 0x3E00;
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax) : "b"(handle) : "memory");
  return dos_result(carry, ax);
}

// int dos_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* got):
// AH = 3Fh, BX = handle, CX = count, DS:DX = buffer; AX = bytes read
int dos_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* got) {
  bool carry;
  uint16_t ax = 0x3F00;
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax)
               : "b"(handle), "c"(count), "d"(buffer) : "memory");
  *got = carry ? 0 : ax;
  return dos_result(carry, ax);
}

// int dos_write(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written):
// AH = 40h, BX = handle, CX = count, DS:DX = bytes; AX = bytes written
int dos_write(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written) {
  bool carry;
  uint16_t ax = 0x4000;
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax)
               : "b"(handle), "c"(count), "d"(bytes) : "memory");
  *written = carry ? 0 : ax;
  return dos_result(carry, ax);
}

// int dos_delete(const char* path): AH = 41h, DS:DX = path
int dos_delete(const char* path) {
  bool carry;
  uint16_t ax = 0x4100;
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax) : "d"(path) : "memory");
  return dos_result(carry, ax);
}

// int dos_seek_end(uint16_t handle): AX = 4202h, BX = handle, CX:DX = 0
int dos_seek_end(uint16_t handle) {
  bool carry;
  uint16_t ax = 0x4202, dx = 0;
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax), "+d"(dx)
               : "b"(handle), "c"(uint16_t{0}) : "memory");
  return dos_result(carry, ax);
}

// int dos_current_directory(uint8_t drive, char* path): AH = 47h, DL = drive (1 is A:),
// DS:SI = 64 bytes; the path comes without drive and leading backslash
int dos_current_directory(uint8_t drive, char* path) {
  bool carry;
  uint16_t ax = 0x4700;
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax) : "d"(uint16_t{drive}), "S"(path)
               : "memory");
  return dos_result(carry, ax);
}

namespace {

// What load-and-execute leaves for us. DOS 2.x returns from it with every register but
// CS:IP destroyed, so the stack is found again through CS (which is DS and SS in a .COM).
uint32_t exec_saved_esp;
uint16_t exec_ax;
uint8_t exec_carry;

}  // namespace

// int dos_exec(const char* program, const ExecBlock* block): AX = 4B00h,
// DS:DX = program, ES:BX = block
int dos_exec(const char* program, const ExecBlock* block) {
  asm volatile(
      "pushal\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "mov %%esp, %%cs:%[saved_esp]\n\t"
      "int $0x21\n\t"
      "mov %%cs, %%bp\n\t"                // a move changes no flag: the carry survives
      "mov %%bp, %%ss\n\t"                // and no interrupt comes before the next move
      "mov %%cs:%[saved_esp], %%esp\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "mov %%ax, %[ax]\n\t"
      "setc %[carry]\n\t"
      "popal"
      : [saved_esp] "=m"(exec_saved_esp), [ax] "=m"(exec_ax), [carry] "=m"(exec_carry)
      : "a"(uint16_t{0x4B00}), "d"(program), "b"(block)
      : "memory", "cc");
  return dos_result(exec_carry != 0, exec_ax);
}

// void dos_exit(uint8_t status): AH = 4Ch, AL = status
void dos_exit(uint8_t status) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | status)));
  __builtin_unreachable();
}

// uint16_t dos_return_code(): AH = 4Dh; AH = termination type, AL = exit code
uint16_t dos_return_code() {
  uint16_t ax = 0x4D00;
  asm volatile("int $0x21" : "+a"(ax));
  return ax;
}

// int dos_find_first(const char* path, uint16_t attributes): AH = 4Eh, CX = attributes,
// DS:DX = path; the entry goes to the disk transfer area
int dos_find_first(const char* path, uint16_t attributes) {
  bool carry;
  uint16_t ax = 0x4E00;
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax) : "c"(attributes), "d"(path)
               : "memory");
  return dos_result(carry, ax);
}

// uint8_t far_byte(uint16_t segment, uint16_t offset): the byte at segment:offset
uint8_t far_byte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("mov %1, %%fs\n\t"
               "movb %%fs:(%2), %0"
               : "=q"(value) : "r"(segment), "b"(offset));
  return value;
}

// uint16_t own_segment(): CS, which is DS, ES and SS as well
uint16_t own_segment() {
  uint16_t segment;
  asm("mov %%cs, %0" : "=r"(segment));
  return segment;
}
