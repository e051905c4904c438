// Identifiers of the Windows program's resources, shared by Tarnvel.rc and
// the code that loads them.
#ifndef TARNVEL_RESOURCE_H
#define TARNVEL_RESOURCE_H

// The program's icon has the lowest number: Explorer shows the first icon
// group of an executable, and the window class takes it for the taskbar.
#define IDI_BOOK 1
// The window's title-bar (small) icon.
#define IDI_KEYCAPS 2

// The suit pictures at the head of the rows, and the same at twice the size.
#define IDB_HEARTS 101
#define IDB_DIAMONDS 102
#define IDB_CLUBS 103
#define IDB_SPADES 104
#define IDB_HEARTS_2X 111
#define IDB_DIAMONDS_2X 112
#define IDB_CLUBS_2X 113
#define IDB_SPADES_2X 114

#endif
