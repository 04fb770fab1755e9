; All 0xFF: RST 38 forever, pushing return addresses down through all memory.
    org 0
    ds 0xa010, 0xff          ; longer than either layout lists
