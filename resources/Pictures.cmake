# The program's pictures (drawn by generate.py), by the name the program
# asks for them with: <name>.bmp or <name>.png, and <name>@2x for screens of
# twice the density. Each platform builds them into the program its own way.
set(TARNVEL_PICTURES_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TARNVEL_PICTURES
    hearts.bmp diamonds.bmp clubs.bmp spades.bmp keycaps.bmp book.png
    hearts@2x.bmp diamonds@2x.bmp clubs@2x.bmp spades@2x.bmp keycaps@2x.bmp book@2x.png
)
