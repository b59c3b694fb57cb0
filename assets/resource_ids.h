// Numeric resource ids, shared by PKTN.rc and the code.
#pragma once

#define IDI_APP 1     // application icon: the executable's and the version dialog's
#define IDI_JUMPER 2  // icon of the jumper's window

#define IDB_SPRITE0 100  // run-up board
#define IDB_SPRITE1 101  // landing board
#define IDB_SPRITE2 102  // leaping
#define IDB_SPRITE3 103  // sliding on the belly
#define IDB_SPRITE4 104  // walk frame 1
#define IDB_SPRITE5 105  // walk frame 2
#define IDB_SPRITE6 106  // walk frame 3, the same picture as frame 1
#define IDB_SPRITE7 107  // walk frame 4
#define IDB_SPRITE8 108  // standing at the end of the walk
#define IDB_GAUGE 120    // the power gauge strip
