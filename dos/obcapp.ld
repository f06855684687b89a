/* The .COM image: loaded at offset 100h of its segment, code first with the start-up at the
   very beginning, then the constant data, the constructors' list and the data; .bss and the heap
   follow the image in memory and take no room in the file. The link makes an ELF file, from
   which objcopy takes the image: the ELF linker alone resolves the library's COMDAT groups. */
ENTRY(_start)
/* Code and data in program headers of their own, each with only the access it needs; the .COM
   image takes no notice of them (objcopy copies the sections by their addresses). */
PHDRS
{
    code PT_LOAD FLAGS(5);
    data PT_LOAD FLAGS(6);
}
SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.text.start)) *(.text .text.*) } :code
    .rodata : { *(.rodata .rodata.*) } :code
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    } :data
    .data : { *(.data .data.*) }
    . = ALIGN(4);
    __bss_start = .;
    .bss : { *(.bss .bss.*) *(COMMON) }
    . = ALIGN(4);
    __bss_end = .;
    __heap_start = .;
    /* The least memory a run needs, from the segment's start, in whole KB: the image and its
       data, a heap of 16 KB (a whole run takes some 13 KB) and the stack (a run takes some
       1.6 KB). The start-up refuses to run in less. */
    __stack_size = 4096;
    __room_needed = ALIGN(__heap_start + 16384 + __stack_size, 1024);
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
    ASSERT(__room_needed <= 0x10000, "OBCAPP.COM leaves too little of its segment for stack and heap")
}
