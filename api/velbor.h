/* The research interface of Velbor: boards of the maze-game arcade machine as
 * plain C objects, for learning agents and other programs that step a game a
 * frame at a time. Each board is independent of every other (boards may run
 * on as many threads as there are boards); one board is used by one thread at
 * a time. Nothing here exits or prints: every failure comes back as a status
 * code, with a message in words from velbor_last_error().
 *
 * A board is created for a game module ("pacman", "mspacman", ... as in
 * velbor_game_name) from a ROM folder, looked up with the program's rules, or
 * from ROM images in memory. velbor_reset powers it on, inserts a coin,
 * presses start and runs up to the first frame in which the player controls
 * the game; velbor_step runs frames with the joystick and buttons held as
 * given. The picture, the colour indices and the RAM are read in place. */
#ifndef VELBOR_API_VELBOR_H
#define VELBOR_API_VELBOR_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define VELBOR_API __attribute__((visibility("default")))
#else
#define VELBOR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct velbor_board velbor_board;
typedef struct velbor_state velbor_state;

typedef enum velbor_status {
    VELBOR_OK = 0,
    VELBOR_INVALID_ARGUMENT = 1, /* a null pointer, a bad count, a name not of the set */
    VELBOR_UNKNOWN_GAME = 2,     /* no game module of that name */
    VELBOR_MISSING_ROM_SET = 3,  /* the message names every file missing, one a line */
    VELBOR_NO_GAME_START = 4,    /* coin and start never led to play: not the game's ROMs */
    VELBOR_WRONG_STATE = 5,      /* a state of another game or ROM set */
    VELBOR_OUT_OF_MEMORY = 6,
    VELBOR_FAILED = 7 /* anything else, said in the message */
} velbor_status;

/* The input of a frame: the joystick and buttons held, one bit each, as the
 * two input ports see them (the joystick on both; bit n of the high byte is
 * bit n of port 1). The stick is 4-way; the games take one direction. */
#define VELBOR_UP 0x0001u
#define VELBOR_LEFT 0x0002u
#define VELBOR_RIGHT 0x0004u
#define VELBOR_DOWN 0x0008u
#define VELBOR_COIN 0x0020u   /* port 0 bit 5 */
#define VELBOR_START1 0x2000u /* port 1 bit 5 */
#define VELBOR_START2 0x4000u /* port 1 bit 6 */

#define VELBOR_WIDTH 224
#define VELBOR_HEIGHT 288
#define VELBOR_RAM_ADDRESS 0x4000
#define VELBOR_RAM_SIZE 4096 /* video RAM, colour RAM and work RAM */

/* One ROM file in memory, named as in the set (any letter case): the combined
 * file ("pacman.rom") or each single file ("pacman.6e", ...). */
typedef struct velbor_rom {
    const char* name;
    const uint8_t* data;
    size_t size;
} velbor_rom;

/* The message of this thread's last call that failed; "" before any. Valid
 * until the next call on this thread that fails. */
VELBOR_API const char* velbor_last_error(void);

/* The game modules a board can be made for, index 0 .. count - 1. */
VELBOR_API int velbor_game_count(void);
VELBOR_API const char* velbor_game_name(int index);

/* A board for the game, its ROM set taken from rom_dir alone, or, when
 * rom_dir is NULL, from the program's search path (the current folder,
 * $XDG_DATA_HOME/velbor/roms, ...). In each place the game's folder may be a
 * zip or 7z archive. The board is reset. */
VELBOR_API velbor_status velbor_create(const char* game, const char* rom_dir, velbor_board** board);
/* The same from ROM images in memory; they are not needed after the call. */
VELBOR_API velbor_status velbor_create_from_roms(const char* game, const velbor_rom* roms,
                                                 size_t count, velbor_board** board);
VELBOR_API void velbor_destroy(velbor_board* board);

/* Back to the first frame the player controls after power-on, coin and
 * start. The board is brought there once, when it is created, and its state
 * kept; a reset restores that state, which is the same as doing it again. */
VELBOR_API velbor_status velbor_reset(velbor_board* board);
/* frames frames (0 or more) with the input held. */
VELBOR_API velbor_status velbor_step(velbor_board* board, int frames, uint32_t input);

/* The picture as shown now: VELBOR_HEIGHT rows of VELBOR_WIDTH pixels of
 * red, green and blue bytes. The pointer stays valid for the board's life;
 * call again after a step or a restore (the rows drawn since are converted). */
VELBOR_API const uint8_t* velbor_rgb(velbor_board* board);
/* From now on the RGB picture is kept in buffer, VELBOR_WIDTH * VELBOR_HEIGHT
 * * 3 bytes of the caller's that stay valid while the board uses them (a
 * slot of a batch, say), and velbor_rgb returns buffer; NULL goes back to the
 * board's own. The whole picture is converted into it at once. */
VELBOR_API velbor_status velbor_keep_rgb_in(velbor_board* board, uint8_t* buffer);
/* The same picture as one byte a pixel, palette << 2 | colour index, and the
 * 256 colours those bytes stand for (0x00BBGGRR). Always current. */
VELBOR_API const uint8_t* velbor_indices(const velbor_board* board);
VELBOR_API const uint32_t* velbor_colours(const velbor_board* board);
/* The 4 KiB of RAM at VELBOR_RAM_ADDRESS as the CPU wrote it. Always current. */
VELBOR_API const uint8_t* velbor_ram(const velbor_board* board);

/* What the game's memory says: player 1's score, the lives left, whether the
 * game is over (play has ended since the reset), and frames since the reset. */
VELBOR_API uint32_t velbor_score(const velbor_board* board);
VELBOR_API int velbor_lives(const velbor_board* board);
VELBOR_API int velbor_game_over(const velbor_board* board);
VELBOR_API int64_t velbor_frame(const velbor_board* board);

/* The whole state in memory, restored into this board or another of the same
 * game and ROM set; the picture is drawn again from it. */
VELBOR_API velbor_status velbor_clone_state(const velbor_board* board, velbor_state** state);
VELBOR_API velbor_status velbor_restore_state(velbor_board* board, const velbor_state* state);
VELBOR_API void velbor_free_state(velbor_state* state);

#ifdef __cplusplus
}
#endif

#endif
