/* The block the extender's 16-bit part and the 32-bit program share: it lies in the 16-bit
   part's segment (conventional memory, mapped at its own address), and the program is handed
   its linear address at entry. The offsets are read by the assembly of both parts (stub.S,
   kernel.S) and checked against the C++ layout in real_mode.h. */
#ifndef MX_DOS32_SHARED_BLOCK_H
#define MX_DOS32_SHARED_BLOCK_H

/* Selectors of the extender's descriptor table. */
#define SEL_CODE32 0x08  /* flat 32-bit code, base 0, 4 GB */
#define SEL_DATA32 0x10  /* flat 32-bit data, base 0, 4 GB */
#define SEL_CODE16 0x18  /* 16-bit code, base = the 16-bit part's segment, 64 KB: the way back */
#define SEL_DATA16 0x20  /* 16-bit data at the same base */
#define SEL_TSS_MAIN 0x28   /* the program's own task: its ring 0 stack */
#define SEL_TSS_FAULT 0x30  /* the double fault's task */
#define SEL_UCODE32 0x3B    /* the program's flat 32-bit code, ring 3 */
#define SEL_UDATA32 0x43    /* the program's flat 32-bit data, ring 3 (also the kernel's DS) */
#define GDT_ENTRIES 9
#define KERNEL_CALL 0x30    /* the interrupt through which the program asks for OP_* */

/* Mode switches nest (a real-mode call, an interrupt in real mode run in protected mode, a
   reflection from there...): each level has a real-mode stack and a protected-mode stack. */
#define MAX_DEPTH 8
#define RM_SLOT 1024      /* bytes of real-mode stack per level */
#define PM_SLOT 8192      /* bytes of protected-mode stack per level, for interrupts taken in real mode */

/* What a switch down to real mode does (SB_OP). */
#define OP_CALL 1         /* a real-mode interrupt with the register block SB_REGS */
#define OP_REFLECT 2      /* a hardware interrupt, vector SB_VECTOR, to its real-mode handler */
#define OP_RETURN 3       /* back from a real-mode interrupt that ran in protected mode */
#define OP_EXIT 4         /* give everything back and end with SB_EXIT_CODE */
#define OP_PAUSE 5        /* not a switch: wait for the next interrupt (HLT is ring 0's) */

/* The shared block's fields. */
#define SB_MAGIC 0x00          /* dword "MXSB" */
#define SB_SEGMENT 0x04        /* word: the 16-bit part's segment */
#define SB_PSP 0x06            /* word: the program segment prefix */
#define SB_DEPTH 0x08          /* word: switches in progress */
#define SB_OP 0x0A             /* word: OP_* of the switch down under way */
#define SB_VECTOR 0x0C         /* byte: the vector to reflect */
#define SB_FLAGS 0x0D          /* byte: SBF_* */
#define SB_EXIT_CODE 0x0E      /* byte */
#define SB_BREAK 0x0F          /* byte: set by the Ctrl-C and Ctrl-Break handlers */
#define SB_DOWN 0x10           /* 6 bytes: far pointer (offset32, selector) to the way down */
#define SB_HOOKED 0x16         /* 8 bytes: IRQ 0-7 have a protected-mode routine */
#define SB_TRANSFER_SEG 0x1E   /* word: the transfer buffer's segment */
#define SB_TRANSFER_SIZE 0x20  /* dword: its size in bytes */
#define SB_EXT_BASE 0x24       /* dword: physical address of the extended memory taken */
#define SB_EXT_BYTES 0x28      /* dword: its size */
#define SB_PAGE_DIR 0x2C       /* dword: physical (= linear) address of the page directory */
#define SB_GDT 0x30            /* dword: linear address of the descriptor table */
#define SB_IDT 0x34            /* dword: linear address of the interrupt descriptor table */
#define SB_MEMORY_KIND 0x38    /* byte: 1 XMS, 2 INT 15h */
#define SB_MESSAGE_LEN 0x3A    /* word: bytes of the exit message in the transfer buffer */
#define SB_PM_ESP 0x3C         /* MAX_DEPTH dwords: protected-mode ESP of each level gone down */
#define SB_RM_SSSP (SB_PM_ESP + 4 * MAX_DEPTH)  /* MAX_DEPTH dwords: real-mode SP, SS of each level come up */
#define SB_REGS (SB_RM_SSSP + 4 * MAX_DEPTH)   /* 50 bytes: the register block of OP_CALL */
#define SB_CALLBACK_IRQ (SB_REGS + 50)         /* byte: the IRQ a real-mode interrupt came up for */
#define SB_VERSION_DOS (SB_REGS + 51)          /* byte: DOS major version */
#define SB_ENV 0xB0            /* word: environment segment */
#define SB_STUB_BYTES 0xB2     /* word: bytes of the 16-bit part in the file */
#define SB_SCRATCH_TABLE 0xB4  /* dword: physical address of a page table all of whose pages are SB_SCRATCH_PAGE */
#define SB_SCRATCH_PAGE 0xB8   /* dword: physical address of a page nobody uses */
#define SB_REGION_TABLES 0xBC  /* dword: page tables of the image's region, from PDE 1 */
#define SB_SIZE 0xC0

/* SB_FLAGS */
#define SBF_TEXT_MODE 0x01     /* set the text mode before the exit message */

/* The register block of a real-mode call. */
#define RB_EDI 0x00
#define RB_ESI 0x04
#define RB_EBP 0x08
#define RB_EBX 0x10
#define RB_EDX 0x14
#define RB_ECX 0x18
#define RB_EAX 0x1C
#define RB_FLAGS 0x20
#define RB_ES 0x22
#define RB_DS 0x24
#define RB_FS 0x26
#define RB_GS 0x28
#define RB_INT 0x2A            /* the vector of the call (where a far call would keep IP) */

/* The 32-bit image's header, at its first byte in the file and in memory. */
#define IMAGE_BASE 0x00400000  /* linear address of the image: the second 4 MB */
#define IH_MAGIC 0x00          /* dword "MX32" */
#define IH_FILE_BYTES 0x04     /* dword: bytes of the image in the file */
#define IH_MEMORY_BYTES 0x08   /* dword: bytes from IMAGE_BASE to the start of the heap */
#define IH_ENTRY 0x0C          /* dword: the program's first instruction */
#define IH_UP 0x10             /* dword: where a return from real mode arrives */
#define IH_CALLBACK 0x14       /* dword: where an interrupt taken in real mode arrives */
#define IH_GUARD 0x18          /* dword: offset of the page below the stack, left unmapped */
#define IH_SIZE 0x20

/* Linear addresses below the image: the region's page tables, readable and writable, from
   TABLE_WINDOW (table j of PDE 1 + j at TABLE_WINDOW + 4 KB j); page 0 again at LOW_PAGE_ALIAS. */
#define TABLE_WINDOW 0x00300000
#define TABLE_WINDOW_PAGES 255
#define LOW_PAGE_ALIAS 0x003FF000
#define GUARD_PAGES 16         /* pages left unmapped below the stack */
/* Display memory's 64 KB at A0000h mapped three times in a row from VIDEO_WINDOW - 64 KB: an
   offset of the window at VIDEO_WINDOW + offset, and a run that passes either end of the 64 KB
   goes on at the other end, as it does in the real-mode segment. */
#define VIDEO_WINDOW 0x00210000

#endif
