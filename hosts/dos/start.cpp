// The start-up of a .COM program: DOS enters at 100h with CS = DS = ES = SS = the PSP.
#include <stdint.h>

#include "arguments.h"

// Set by the linker script (com.ld).
extern const uint8_t psp_command_tail[];   // length byte, then the tail, then CR

namespace {

char program_name[] = "PURGEOLD";
char argument_text[argument_text_size];

}  // namespace

char* argument_vector[argument_vector_size];

// Called once from com_entry, before main; returns the argument count.
extern "C" int build_argument_vector() {
  return split_command_tail(reinterpret_cast<const char*>(psp_command_tail + 1),
                            psp_command_tail[0], program_name, argument_text,
                            argument_vector);
}

// The version test comes first, then the processor test; both use 8086 instructions
// only, so that DOS 1 sees no output and an 8086 or a 286 no fault. From the stack move
// on the code needs a 386. main gets its two arguments both in registers and on the
// stack, whichever way the build passes them.
asm(R"(
    .pushsection .com_entry, "ax"
    .globl com_entry
com_entry:
    movb  $0x30, %ah          # DOS version: AL = major, 0 before 2.0
    int   $0x21
    cmpb  $2, %al
    jae   1f
    int   $0x20               # DOS 1: end at once
1:  pushfw                    # the flags as DOS handed them over
    pushfw                    # FLAGS bits 12-15: an 8086 keeps them all set,
    popw  %ax                 # a 286 in real mode keeps them all clear
    andw  $0x0fff, %ax
    pushw %ax
    popfw
    pushfw
    popw  %ax
    andw  $0xf000, %ax
    cmpw  $0xf000, %ax
    je    3f
    movw  $0x7000, %ax
    pushw %ax
    popfw
    pushfw
    popw  %ax
    testw $0x7000, %ax
    jz    3f
    popfw                     # a 386: the flags as they were
    cld
    movw  $memory_paragraphs, %bx
    movb  $0x4a, %ah          # resize our block (ES = PSP) to what we use
    int   $0x21
    jnc   2f
3:  movw  $0x4cff, %ax        # no 386, or too little memory to run in
    int   $0x21
2:  movl  $stack_top, %esp    # our stack, the upper half of ESP clear
    movw  $bss_start, %di
    movw  $bss_end, %cx
    subw  %di, %cx
    xorb  %al, %al
    rep stosb                 # DOS hands over memory uncleared
    call  build_argument_vector
    movl  $argument_vector, %edx
    pushl %edx
    pushl %eax
    call  main
    movb  $0x4c, %ah          # main came back: its result is the exit status
    int   $0x21
    .popsection
)");
