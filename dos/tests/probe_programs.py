"""Small .COM programs the DOS tests run beside the program, written out byte by byte (8086
code, each ending with RET to the PSP's int 20h): what they do is given beside each instruction.
"""

import os

# Writes the size of the memory block DOS gave it, in paragraphs of 16 bytes, as two bytes to
# standard output. Named as long as OBCAPP.COM, so that DOS's copy of the environment, which
# ends with the program's path, takes as much memory for each.
BLOCK = "OBCMEM.COM"
BLOCK_CODE = bytes([
    0xA1, 0x02, 0x00,  # mov ax, [2]      the segment past the block, from the PSP
    0x8C, 0xCB,        # mov bx, cs       the PSP's own segment
    0x29, 0xD8,        # sub ax, bx
    0xA3, 0x80, 0x00,  # mov [80h], ax    over the command line's tail
    0xB4, 0x40,        # mov ah, 40h      write
    0xBB, 0x01, 0x00,  # mov bx, 1        to standard output
    0xB9, 0x02, 0x00,  # mov cx, 2        two bytes
    0xBA, 0x80, 0x00,  # mov dx, 80h      from there
    0xCD, 0x21,        # int 21h
    0xC3,              # ret
])

# Loads the ROM's 8-line font into the text mode: the 80 by 50 text mode of a VGA.
FIFTY_ROWS = "FIFTY.COM"
FIFTY_ROWS_CODE = bytes([
    0xB8, 0x12, 0x11,  # mov ax, 1112h    load the ROM's 8 by 8 font, rows set from it
    0xB3, 0x00,        # mov bl, 0        into font block 0
    0xCD, 0x10,        # int 10h
    0xC3,              # ret
])

# Writes the video mode, the number of the last row (0040:0084) and the height of the font's
# characters (0040:0085) as three bytes to standard output.
TEXT_MODE = "TEXTMODE.COM"
TEXT_MODE_CODE = bytes([
    0xB4, 0x0F,              # mov ah, 0Fh      the video mode, in AL
    0xCD, 0x10,              # int 10h
    0xA2, 0x80, 0x00,        # mov [80h], al
    0xBB, 0x40, 0x00,        # mov bx, 40h      the BIOS data area
    0x8E, 0xC3,              # mov es, bx
    0x26, 0xA0, 0x84, 0x00,  # mov al, es:[84h]
    0xA2, 0x81, 0x00,        # mov [81h], al
    0x26, 0xA0, 0x85, 0x00,  # mov al, es:[85h]
    0xA2, 0x82, 0x00,        # mov [82h], al
    0xB4, 0x40,              # mov ah, 40h      write
    0xBB, 0x01, 0x00,        # mov bx, 1        to standard output
    0xB9, 0x03, 0x00,        # mov cx, 3        three bytes
    0xBA, 0x80, 0x00,        # mov dx, 80h      from there
    0xCD, 0x21,              # int 21h
    0xC3,                    # ret
])

PROGRAMS = {BLOCK: BLOCK_CODE, FIFTY_ROWS: FIFTY_ROWS_CODE, TEXT_MODE: TEXT_MODE_CODE}
NAMES = list(PROGRAMS)


def write_all(drive):
    for name, code in PROGRAMS.items():
        with open(os.path.join(drive, name), "wb") as program:
            program.write(code)


def block_paragraphs(output):
    return int.from_bytes(output, "little")
